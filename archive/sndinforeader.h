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
    // sound.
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
    struct Reading {
        QList<Definition> definitions;
        QList<Random> randoms;
        QList<PlayerSound> playerSounds;
        QList<Alias> aliases;
        // A script error ends the reading: the game stops there.
        QList<LumpProblem> problems;
        bool stopped() const;
    };

    static Reading read(const QByteArray& text);
    // The player sounds the game's own sound definitions make, for the
    // players of all its games.
    static bool isGamePlayerSound(const QString& name);
};
