// SPDX-License-Identifier: GPL-3.0-or-later
// A SNDINFO lump read back the way the game reads it: the sounds it defines,
// the random choices and player sounds built on them, and the faults that
// stop the game or are skipped.
#pragma once

#include "archive/lumpproblem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class SndInfoReader {
public:
    // `name lump`: a logical sound on a sound file (full path or lump name).
    struct Definition {
        QString name;
        QString lump;
        int line = 0;
    };
    // `$random name { a b c }`
    struct Random {
        QString name;
        QStringList members;
        int line = 0;
    };
    // `$playersound`, `$playersounddup`, `$playeralias` (and `$playercompat`):
    // CLASS GENDER *sound target. For $playersound the target is a lump,
    // for $playersounddup another player sound, for $playeralias a logical
    // sound. The player sound may be a name without '*' that no plain
    // sound has: the command makes it one of the class's player sounds.
    struct PlayerSound {
        QString command;  // lower case, without the "$"
        QString className, gender, sound, target;
        int line = 0;
    };
    // `$alias name target`
    struct Alias {
        QString name, target;
        int line = 0;
    };
    // A command that sets a property of one logical sound: `$volume`,
    // `$limit`, `$rolloff`, `$attenuation`, `$pitchshift`, `$singular`.
    struct Setting {
        QString command;  // lower case, without the "$"
        QString name;     // the sound it is about
        // The command's words as written, quotes and all, joined by blanks:
        // "$rolloff Hell/Shield 600 1500".
        QString text;
        int line = 0;
    };
    struct Reading {
        QList<Definition> definitions;
        QList<Random> randoms;
        QList<PlayerSound> playerSounds;
        QList<Alias> aliases;
        QList<Setting> settings;
        // A script error ends the reading: the game stops there.
        QList<LumpProblem> problems;
        bool stopped() const;
    };

    static Reading read(const QByteArray& text);
    // The gender a player command names, as the game reads the word:
    // 0 male (also any word it does not know), 1 female, 2 other.
    static int genderNumber(const QString& word);
    // The player sounds the game's own sound definitions make, for the
    // players of all its games.
    static bool isGamePlayerSound(const QString& name);
};
