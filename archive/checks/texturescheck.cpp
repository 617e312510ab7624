// SPDX-License-Identifier: GPL-3.0-or-later
// Judges the root TEXTURES lumps in the game's reading order, and notes
// those the game does not read.
#include "archive/checks/texturescheck.h"

#include "archive/checks/checksupport.h"

#include <QSet>

#include <climits>

using namespace checksupport;
using Lump = GameLumps::Lump;

namespace {

// Lumps named `name` inside a folder, which the game reads at the root only:
// what they define (`lost`) does not exist.
void noteOutsideRoot(const CheckContext& c, const QString& name, int rule, const QString& lost,
                     QList<Finding>* out)
{
    for (const Lump& lump : c.lumps.lumps())
        if (lump.named && !lump.space.isEmpty() && lump.shortName == name)
            add(out, c.entryName(lump), Severity::Note, rule,
                QStringLiteral("A %1 lump in the folder %2/.").arg(name, lump.space),
                QStringLiteral("The game reads %1 at the root only; %2").arg(name, lost));
}

// Rules 26 and 46: a definition's name and size, and a face's scale.
// `faces` are the skins' faces as the game cuts them.
void checkDefinition(const QString& entry, const TexturesReader::Definition& d,
                     const QSet<QString>& faces, QList<Finding>* out)
{
    const QString texture = d.name.left(8).toUpper();
    if (d.name.size() > 8)
        add(out, entry, Severity::Note, 26,
            QStringLiteral("Line %1: The name %2 has more than 8 characters.")
                .arg(d.line)
                .arg(d.name),
            QStringLiteral("The game calls the texture %1.").arg(texture));
    if (d.width <= 0 || d.height <= 0)
        add(out, entry, Severity::Damaged, 46,
            QStringLiteral("Line %1: The graphic %2 is %3 x %4 pixels.")
                .arg(d.line)
                .arg(d.name)
                .arg(d.width)
                .arg(d.height),
            quotedMessage(QStringLiteral("Texture %1 has invalid dimensions (%2, %3)")
                              .arg(texture)
                              .arg(d.width)
                              .arg(d.height))
                + QStringLiteral("; the picture is not made."));
    // A status-bar face wider or taller than the face's place needs its
    // scale.
    const bool face = faces.contains(texture.left(3));
    const bool wide = !d.xScaleGiven && d.width > 32, tall = !d.yScaleGiven && d.height > 32;
    if (face && (wide || tall))
        add(out, entry, Severity::Damaged, 46,
            QStringLiteral("Line %1: The face picture %2 of %3 x %4 pixels has no %5.")
                .arg(d.line)
                .arg(texture)
                .arg(d.width)
                .arg(d.height)
                .arg(wide && tall ? QStringLiteral("XScale and YScale")
                     : wide       ? QStringLiteral("XScale")
                                  : QStringLiteral("YScale")),
            QStringLiteral("The game draws the face at its full size over the status "
                           "bar, without a message."));
}

// Whether the archive has a picture of that name for the texture manager:
// a texture defined before, a picture lump of its short name, or a picture
// at its full path.
bool archivePicture(const CheckContext& c, const QString& name, const QSet<QString>& defined)
{
    const QString upper = name.toUpper();
    if (defined.contains(upper.left(8)))
        return true;
    const auto usable = [&](const Lump* lump) {
        return lump && lump->named && isPictureSpace(lump->space)
               && c.pictureProblem(*lump).isEmpty();
    };
    if (name.size() <= 8)
        for (const Lump* lump : c.lumps.allByShortName(upper))
            if (usable(lump))
                return true;
    const Lump* byPath = c.lumps.byPath(name);
    return byPath && c.pictureProblem(*byPath).isEmpty();
}

// What the game's own files answer for a name the archive has no picture
// of; a full path or a name longer than a lump's is never theirs, and a
// lump of the name that is no picture is the archive's own fault.
GameFiles::Answer gameHolds(const CheckContext& c, const QString& name)
{
    if (name.size() > 8 || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('.')))
        return GameFiles::Answer::Lacks;
    for (const Lump* lump : c.lumps.allByShortName(name))
        if (isPictureSpace(lump->space))
            return GameFiles::Answer::Lacks;
    return c.gameFiles.holds(name, GameFiles::Use::Patch);
}

// Rules 27 and 50: whether each patch is a picture, in the archive or in
// the game's own files.
void checkPatches(const CheckContext& c, const QString& entry, const TexturesReader::Definition& d,
                  const QSet<QString>& defined, QList<Finding>* out)
{
    const QString texture = d.name.left(8).toUpper();
    for (const TexturesReader::Patch& p : d.patches) {
        if (archivePicture(c, p.name, defined))
            continue;
        const QString unknown = quotedMessage(
            QStringLiteral("Unknown patch '%1' in texture '%2'").arg(p.name, texture));
        switch (gameHolds(c, p.name)) {
        case GameFiles::Answer::Holds: break;
        case GameFiles::Answer::MayHold:
            add(out, entry, Severity::Note, 50,
                lineAt(p.line) + QStringLiteral("The patch %1 is not in the archive.").arg(p.name),
                QStringLiteral("The game's own files may hold it; where they do not, the game "
                               "prints %1 and the texture stays blank.")
                    .arg(unknown));
            break;
        case GameFiles::Answer::Lacks:
            add(out, entry, Severity::Damaged, 27,
                lineAt(p.line)
                    + (c.gameFiles.known() && p.name.size() <= 8
                               && !p.name.contains(QLatin1Char('/'))
                           ? QStringLiteral("The patch %1 is a picture neither in the archive "
                                            "nor in %2.")
                                 .arg(p.name, c.gameFiles.source())
                           : QStringLiteral("The patch %1 is no picture in the archive.")
                                 .arg(p.name)),
                unknown + QStringLiteral("; the texture stays blank."));
            break;
        }
    }
}

// Rule 50: `remap OLD NEW` draws the texture OLD with the picture NEW of
// this archive (patches/ or graphics/), and does nothing when either is
// unknown.
void checkRemap(const CheckContext& c, const QString& entry, const TexturesReader::Remap& r,
                const QSet<QString>& defined, QList<Finding>* out)
{
    const auto picture = [&](const QString& space) {
        const Lump* lump = c.lumps.byPath(r.newName);
        if (!lump && r.newName.size() <= 8)
            lump = c.lumps.byShortName(r.newName, space);
        return lump && c.pictureProblem(*lump).isEmpty();
    };
    const QString message = quotedMessage(QStringLiteral("Attempting to remap non-existent texture "
                                                         "%1 to %2")
                                              .arg(r.oldName, r.newName));
    if (!picture(QStringLiteral("patches")) && !picture(QStringLiteral("graphics"))) {
        add(out, entry, Severity::Damaged, 50,
            lineAt(r.line)
                + QStringLiteral("The picture %1 is not in the archive's patches/ or graphics/.")
                      .arg(r.newName),
            message + QStringLiteral("; the texture %1 keeps its own picture.").arg(r.oldName));
        return;
    }
    if (archivePicture(c, r.oldName, defined))
        return;
    switch (gameHolds(c, r.oldName)) {
    case GameFiles::Answer::Holds: break;
    case GameFiles::Answer::MayHold:
        add(out, entry, Severity::Note, 50,
            lineAt(r.line) + QStringLiteral("The texture %1 is not in the archive.").arg(r.oldName),
            QStringLiteral("The game's own files may hold it; where they do not, the game prints "
                           "%1 and nothing is remapped.")
                .arg(message));
        break;
    case GameFiles::Answer::Lacks:
        add(out, entry, Severity::Damaged, 50,
            lineAt(r.line)
                + (c.gameFiles.known()
                       ? QStringLiteral("The texture %1 is neither in the archive nor in %2.")
                             .arg(r.oldName, c.gameFiles.source())
                       : QStringLiteral("The texture %1 is not in the archive.").arg(r.oldName)),
            message + QStringLiteral("; %1 is not shown.").arg(r.newName));
        break;
    }
}

}  // namespace

void TexturesCheck::run(const CheckContext& c, QList<Finding>* out)
{
    noteOutsideRoot(c, QStringLiteral("TEXTURES"), 26,
                    QStringLiteral("these definitions do not exist."), out);

    QSet<QString> faces;  // the skins' faces as the game cuts them
    for (const CheckContext::SkinSource& s : c.skins)
        if (s.skin.hasFace && s.skin.face.size() >= 3)
            faces << s.skin.face.left(3).toUpper();

    // Names defined so far, in the game's reading order.
    QSet<QString> defined;
    for (const CheckContext::TexturesSource& t : c.textures) {
        const QString entry = c.entryName(*t.lump);
        const bool marked = c.lumps.data(*t.lump).startsWith(byteOrderMark);
        for (const LumpProblem& p : t.reading.problems) {
            if (marked && p.line == 1)
                continue;  // the mark is reported on its own
            add(out, entry, Severity::Fatal, 26,
                QStringLiteral("Line %1: %2").arg(p.line).arg(p.text),
                quotedMessage(scriptError(c, *t.lump, p)) + QStringLiteral(" and the game stops."));
        }
        // A remap finds the textures defined before it.
        int remap = 0;
        const auto remapsUpTo = [&](int line) {
            for (; remap < t.reading.remaps.size() && t.reading.remaps.at(remap).line <= line;
                 ++remap)
                checkRemap(c, entry, t.reading.remaps.at(remap), defined, out);
        };
        for (const TexturesReader::Definition& d : t.reading.definitions) {
            remapsUpTo(d.line - 1);
            const int from = out->size();
            checkDefinition(entry, d, faces, out);
            checkPatches(c, entry, d, defined, out);
            defined << d.name.left(8).toUpper();
            // A face picture's findings are its skin's.
            for (const CheckContext::SkinSource& s : c.skins)
                if (s.skin.hasFace && s.skin.face.size() >= 3
                    && d.name.left(3).toUpper() == s.skin.face.left(3).toUpper()) {
                    aboutSkin(out, from, s);
                    break;
                }
        }
        remapsUpTo(INT_MAX);
    }
}
