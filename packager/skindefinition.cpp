// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/skindefinition.h"

#include "packager/filecopy.h"
#include "packager/lumptext.h"
#include "packager/stagingfolder.h"
#include "skin/messagetext.h"

#include <QDir>

bool SkinDefinition::hasMugshot(const SkinInput& input)
{
    return !input.mugshotSpriteName.isEmpty() && !input.mugshotPath.isEmpty();
}

QString SkinDefinition::skinInfoText(const SkinInput& input)
{
    // Name and class are written in quotes, while sprite and gender go in bare: for display name
    // Ann and sprite PLAY the lines are name = "Ann" and sprite = PLAY.
    QStringList lines{
        "{",
        "name = \"" + input.displayName + '"',
        "sprite = " + input.spriteName,
        "class = \"" + input.className + '"',
        "gender = " + input.genderWord,
    };
    // The crouchsprite line depends on the same test SpriteExport uses before it writes crouching
    // frames.
    if (!input.crouchSpriteName.isEmpty())
        lines << "crouchsprite = " + input.crouchSpriteName;
    // This is the same test writeMugshot uses, so a face line appears only when TEXTURES.txt
    // defines the graphics it names.
    if (hasMugshot(input))
        lines << "face = " + input.mugshotSpriteName;
    lines << "}";
    return LumpText::join(lines, false);
}

QString SkinDefinition::texturesText(const QString& mugshotSpriteName, const QString& mugshotPath)
{
    // The patch is the stem of the copied image: for sprite name ABC and image /x/face.png the
    // first line is graphic ABCST00,32,32{XScale 4.0 YScale 4.0 Patch face,0,0}.
    const QString patch = skinproject::stemOf(mugshotPath);
    QStringList lines;
    for (const char* suffix : {"ST00", "ST01", "ST02", "GOD0", "DEAD0", "QUAD"})
        lines << "graphic " + mugshotSpriteName + suffix + ",32,32{XScale 4.0 YScale 4.0 Patch "
                     + patch + ",0,0}";
    return LumpText::join(lines, true);
}

QString SkinDefinition::readmeText(const QString& authorName)
{
    return LumpText::join({"Skin author: " + authorName, "Skin generated using Morvadel.",
                           "Find more info here: " + QStringLiteral(MORVADEL_PROJECT_URL)},
                          true);
}

bool SkinDefinition::writeMugshot(const SkinInput& input, const QString& stagingPath,
                                  QString* error)
{
    if (!hasMugshot(input))
        return true;
    const QString folder = stagingPath + "/graphics";
    if (!StagingFolder::makeFolder(folder, error))
        return false;
    // Because of the && order, TEXTURES.txt is written only after the image copy succeeded, and
    // *error holds the first failure.
    return FileCopy::copy(input.mugshotPath,
                          folder + '/' + skinproject::fileNameOf(input.mugshotPath), error)
           && LumpText::write(stagingPath + "/TEXTURES.txt",
                              texturesText(input.mugshotSpriteName, input.mugshotPath), error);
}

bool SkinDefinition::writeDefinition(const SkinInput& input, const QString& stagingPath,
                                     QString* error)
{
    // Each file is written only when the one before it succeeded, so *error names the first file
    // that failed.
    return LumpText::write(stagingPath + "/SKININFO.txt", skinInfoText(input), error)
           && LumpText::write(stagingPath + "/README.txt", readmeText(input.authorName), error);
}
