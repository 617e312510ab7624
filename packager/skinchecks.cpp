// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/skinchecks.h"

#include "packager/pngdecode.h"
#include "packager/textrules.h"
#include "skin/messagetext.h"
#include "skin/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QStringList>

// The checks read the project in a fixed order and stop at the first
// failure, so that the user always sees the earliest problem and nothing is
// written for input that would fail. A warning answered Ignore goes on; the
// packager then leaves out what the warning was about, because that part
// lacks one of the two values it needs.

using messagetext::quoted;
using textrules::codePointLength;
using textrules::hasControlCharacter;
using textrules::isAscii;
using textrules::isAsciiName;

namespace {

const QString forbiddenDisplayCharacters = QStringLiteral("\\/:*?\"<>|");

QString cannotOpen(const QString& path)
{
    // A FIFO or a device is there, and is no file to read: the reason is
    // said, where a missing file or a folder needs none.
    QString reason;
    if (!regularfile::check(path, &reason) && reason == messagetext::notRegularFile()
        && !QFileInfo(path).isDir())
        return messagetext::cannotOpen(path, reason);
    return QStringLiteral("Cannot open ") + quoted(path);
}

// A file that is there but cannot serve: the reason follows the path.
QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open %1: %2.").arg(quoted(path), reason);
}

// A line break or tab pasted into a field would split the line of the lump
// that holds it, or end up in the archive's file name.
QString controlCharactersIn(const QString& field)
{
    return QStringLiteral("Control characters (line breaks, tabs) are not allowed in %1.")
        .arg(field);
}

QString invalidCharactersIn(const QString& path)
{
    return QStringLiteral("Invalid characters in ") + quoted(path);
}

// A folder of that name does not count: the packager copies files.
bool exists(const QString& path)
{
    return QFileInfo(path).isFile();
}

// Blanks alone would leave nothing once the archive and sound names drop
// them, and the sound prefix "skin//" reads as a comment to the engine.
bool isBlankOnly(const QString& text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

bool holdsForbiddenCharacter(const QString& text)
{
    for (const QChar c : text)
        if (forbiddenDisplayCharacters.contains(c))
            return true;
    return false;
}

QString forbiddenCharactersText()
{
    QStringList listed;
    for (const QChar c : forbiddenDisplayCharacters)
        listed << QString(c);
    return QStringLiteral("Skin display name cannot contain any of the follow characters:\n")
           + listed.join(QLatin1Char(' '));
}

SpritePaths gridEntry(const SkinInput& in, const QString& frame, int digit)
{
    return in.grid.value(frame + QString::number(digit));
}

// Slicer pieces live in .tempassets/, the shipped placeholders do not.
bool anyPickedCrouchingSprite(const SkinInput& in)
{
    for (const QString& frame : in.frames)
        for (int digit = 0; digit < 8; ++digit)
            if (gridEntry(in, frame, digit).second.contains(QLatin1String(".tempassets")))
                return true;
    return false;
}

bool stop(CheckReporter& reporter, const QString& text)
{
    reporter.error(text);
    return false;
}

bool checkNames(const SkinInput& in, CheckReporter& reporter)
{
    if (!isAscii(in.authorName))
        return stop(reporter, QStringLiteral("Invalid characters in author name."));
    if (hasControlCharacter(in.authorName))
        return stop(reporter, controlCharactersIn(QStringLiteral("author name")));
    if (isBlankOnly(in.displayName))
        return stop(reporter, QStringLiteral("Please enter a skin display name."));
    if (holdsForbiddenCharacter(in.displayName))
        return stop(reporter, forbiddenCharactersText());
    if (!isAscii(in.displayName))
        return stop(reporter, QStringLiteral("Invalid characters in skin display name."));
    if (hasControlCharacter(in.displayName))
        return stop(reporter, controlCharactersIn(QStringLiteral("skin display name")));
    if (codePointLength(in.spriteName) != 4)
        return stop(reporter, QStringLiteral("Please enter a 4 character sprite name."));
    // The sprite names must be alphanumeric, which keeps control characters
    // out of them (and of the mugshot sprite name) without a check of their
    // own.
    if (!isAsciiName(in.spriteName))
        return stop(reporter, QStringLiteral("Invalid characters in skin sprite name."));
    return true;
}

bool checkCrouchingName(const SkinInput& in, CheckReporter& reporter)
{
    if (in.crouchSpriteName.isEmpty()) {
        return !anyPickedCrouchingSprite(in)
               || reporter.ignoreWarning(
                   QStringLiteral("Please enter a 4 digit crouching sprite name.\n"
                                  "Ignore to skip crouching sprites."));
    }
    if (codePointLength(in.crouchSpriteName) != 4)
        return stop(reporter, QStringLiteral("Please enter a 4 character crouching sprite name."));
    if (!isAsciiName(in.crouchSpriteName))
        return stop(reporter, QStringLiteral("Invalid characters in crouching sprite name."));
    return true;
}

bool checkClass(const SkinInput& in, CheckReporter& reporter)
{
    if (in.className.isEmpty())
        return stop(reporter, QStringLiteral("Please enter a class."));
    if (!isAscii(in.className))
        return stop(reporter, QStringLiteral("Invalid characters in class name."));
    if (hasControlCharacter(in.className))
        return stop(reporter, controlCharactersIn(QStringLiteral("class name")));
    return true;
}

bool checkMugshotImage(const SkinInput& in, CheckReporter& reporter)
{
    const QString& path = in.mugshotPath;
    if (path.isEmpty())
        return true;
    const QString stem = skinproject::stemOf(path);
    if (codePointLength(stem) != 8)
        return stop(reporter,
                    QStringLiteral("Please choose a mugshot sprite with an 8 character name."));
    if (!isAsciiName(stem))
        return stop(reporter, invalidCharactersIn(path));
    if (in.mugshotSpriteName.isEmpty()
        && !reporter.ignoreWarning(QStringLiteral("Please enter a 3 digit mugshot sprite name.\n"
                                                  "Ignore to skip mugshot sprite.")))
        return false;
    // Still checked after Ignore: a broken pick is reported either way.
    if (!exists(path))
        return stop(reporter, cannotOpen(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return stop(reporter, cannotOpen(path, file.errorString()));
    PngDecode png(&file);
    QString problem = png.readHeader();
    if (!problem.isEmpty())
        return stop(reporter, cannotOpen(path, problem));
    if (png.size() != QSize(32, 32))
        return stop(reporter, QStringLiteral("Mugshot sprite must be 32x32 pixels"));
    // The header is no promise: the game needs every row.
    problem = png.decodeAll();
    if (!problem.isEmpty())
        return stop(reporter, cannotOpen(path, problem));
    return true;
}

bool checkMugshotName(const SkinInput& in, CheckReporter& reporter)
{
    if (in.mugshotSpriteName.isEmpty())
        return true;
    if (codePointLength(in.mugshotSpriteName) != 3)
        return stop(reporter, QStringLiteral("Please enter a 3 digit mugshot sprite name."));
    if (!isAsciiName(in.mugshotSpriteName))
        return stop(reporter, QStringLiteral("Invalid characters in mugshot sprite name."));
    return !in.mugshotPath.isEmpty()
           || reporter.ignoreWarning(
               QStringLiteral("Please choose a 32x32 pixel mugshot sprite with an 8 character "
                              "name.\nIgnore to skip mugshot sprite."));
}

// Crouching images are checked even without a crouching sprite name.
bool checkGridImages(const SkinInput& in, CheckReporter& reporter)
{
    for (const QString& frame : in.frames) {
        for (int digit = 0; digit < 8; ++digit) {
            const SpritePaths paths = gridEntry(in, frame, digit);
            if (!exists(paths.first))
                return stop(reporter, cannotOpen(paths.first));
            if (!exists(paths.second))
                return stop(reporter, cannotOpen(paths.second));
        }
    }
    return true;
}

// Only the file name goes into the archive and the sound definitions, so
// only it must be ASCII, and on one line.
bool checkSoundFiles(const SkinInput& in, CheckReporter& reporter)
{
    for (const QStringList& chosen : in.sounds) {
        for (const QString& path : chosen) {
            const QString fileName = skinproject::fileNameOf(path);
            if (!isAscii(fileName) || hasControlCharacter(fileName))
                return stop(reporter, invalidCharactersIn(path));
            if (!exists(path))
                return stop(reporter, cannotOpen(path));
        }
    }
    return true;
}

// The game needs a frame letter beyond A, and a skin of one frame has none.
bool checkFrameCount(const SkinInput& in, CheckReporter& reporter)
{
    if (in.frames.size() >= 2)
        return true;
    return stop(reporter, QStringLiteral("Please add a second frame: the game removes a skin "
                                         "with fewer than two frames."));
}

// The game's name for a file in the archive: the file name without its last
// suffix, upper-cased and cut to 8 characters.
QString gameNameOf(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)).toUpper().left(8);
}

// The game takes every file of the archive whose name starts with the
// sprite name for one of its frames, wherever the file lies.
bool checkNameClashes(const SkinInput& in, CheckReporter& reporter)
{
    QStringList spriteNames{in.spriteName.toUpper()};
    if (!in.crouchSpriteName.isEmpty())
        spriteNames << in.crouchSpriteName.toUpper();
    const auto clash = [&](const QString& fileName) {
        const QString gameName = gameNameOf(fileName);
        for (const QString& sprite : spriteNames)
            if (gameName.startsWith(sprite))
                return sprite;
        return QString();
    };

    QStringList ownFiles{QStringLiteral("SKININFO.txt"), QStringLiteral("SNDINFO.txt"),
                         QStringLiteral("README.txt")};
    const bool withMugshot = !in.mugshotSpriteName.isEmpty() && !in.mugshotPath.isEmpty();
    if (withMugshot)
        ownFiles << QStringLiteral("TEXTURES.txt");
    for (const QString& own : ownFiles) {
        const QString sprite = clash(own);
        if (!sprite.isEmpty())
            return stop(reporter, QStringLiteral("The sprite name %1 starts the name of the "
                                                 "skin's own file %2: the game would take that "
                                                 "file for a sprite. Please choose another "
                                                 "sprite name.")
                                      .arg(sprite, own));
    }

    QStringList files;
    if (withMugshot)
        files << in.mugshotPath;
    static const QStringList builtIn = skinproject::baseSounds();
    for (const QStringList& chosen : in.sounds)
        for (const QString& path : chosen)
            if (!builtIn.contains(skinproject::fileNameOf(path)))
                files << path;
    for (const QString& path : files) {
        const QString sprite = clash(skinproject::fileNameOf(path));
        if (!sprite.isEmpty())
            return stop(reporter,
                        QStringLiteral("The name of %1 starts with the sprite name %2: the game "
                                       "would take the file for a sprite. Please rename the file "
                                       "or choose another sprite name.")
                            .arg(quoted(path), sprite));
    }
    return true;
}

// A sound file is named between double quotes in the sound definitions: a
// double quote would end the name early, and the game reads a backslash in
// an archive path as a folder separator.
bool checkSoundNamesFitDefinitions(const SkinInput& in, CheckReporter& reporter)
{
    static const QStringList builtIn = skinproject::baseSounds();
    for (const QStringList& chosen : in.sounds) {
        for (const QString& path : chosen) {
            const QString fileName = skinproject::fileNameOf(path);
            if (builtIn.contains(fileName))
                continue;
            if (fileName.contains(QLatin1Char('"')) || fileName.contains(QLatin1Char('\\')))
                return stop(reporter,
                            QStringLiteral("The file name of %1 contains a double quote or a "
                                           "backslash, which the game's sound definitions cannot "
                                           "hold. Please rename the file.")
                                .arg(quoted(path)));
        }
    }
    return true;
}

}  // namespace

bool runSkinChecks(const SkinInput& input, CheckReporter& reporter)
{
    return checkNames(input, reporter) && checkCrouchingName(input, reporter)
           && checkClass(input, reporter) && checkMugshotImage(input, reporter)
           && checkMugshotName(input, reporter) && checkGridImages(input, reporter)
           && checkSoundFiles(input, reporter) && checkFrameCount(input, reporter)
           && checkNameClashes(input, reporter) && checkSoundNamesFitDefinitions(input, reporter);
}
