// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/skininput.h"

#include <QMap>
#include <QString>

// The sound definition lump "SNDINFO.txt" and the custom sound files it
// points to in "sounds/". Built-in sounds are named by their lump and never
// copied; the game has them.
class SndInfo {
public:
    // "skin/" + the display name without blanks, lower case + "/".
    static QString soundPrefix(const QString& displayName);

    // The file name is one of the game's own sounds, with the same case.
    static bool isBuiltIn(const QString& path);

    // The name in "sounds/" of every custom path of the lists. A path keeps
    // its file name unless a different file met earlier already holds it
    // (compared without case, as the engine looks names up); then it gets
    // "<stem>_<n>.<ext>" with the smallest free n from 2. The same file
    // chosen twice, by path or with identical bytes, shares one name.
    static QMap<QString, QString> soundFileNames(const SkinInput::SoundLists& sounds);

    // The lump text: eight blocks in category order, one empty line between
    // two blocks, no line break at the end. `fileNames` maps a custom path to
    // its name in "sounds/"; a path missing from it goes by its file name.
    static QString text(const QString& displayName, const QString& genderWord,
                        const SkinInput::SoundLists& sounds,
                        const QMap<QString, QString>& fileNames);

    // Makes <staging>/sounds, copies each custom file once under its name
    // there and writes <staging>/SNDINFO.txt. False with *error set.
    static bool write(const SkinInput& input, const QString& stagingPath, QString* error);
};
