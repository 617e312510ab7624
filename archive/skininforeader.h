// SPDX-License-Identifier: GPL-3.0-or-later
// A SKININFO (or S_SKIN) lump read back the way the game reads it: the skins
// it defines with their keys, and what the game would make of its faults.
#pragma once

#include "archive/lumpproblem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class SkinInfoReader {
public:
    struct KeyValue {
        QString key;    // lower case, as the game compares keys
        QString value;  // as written, without quotes
        int line = 0;
    };
    // A player sound the skin maps: "*land = STEP" or a legacy key such as
    // "dsoof = STEP", which stands for more than one sound.
    struct Sound {
        QString key;               // lower case, as written
        QStringList playerSounds;  // "*grunt", "*land"
        QString lump;
        int line = 0;
        // The name and gender the sound was registered under: the game
        // registers it the moment it reads the key.
        QString nameSoFar, genderSoFar;
    };
    struct Skin {
        int line = 0;          // of its "{" (S_SKIN: of its first key)
        QList<KeyValue> keys;  // in order, the sound keys included
        // The values as written, without the game's cuts (the checks apply
        // those); empty when the key is missing. The last one given counts.
        QString name, sprite, crouchSprite, face, gender, className, game, scale;
        bool hasName = false, hasSprite = false, hasCrouchSprite = false, hasFace = false;
        QList<Sound> sounds;
        bool dropped = false;  // "Bad format for skin N: KEY"
        bool closed = true;    // a "}" ended it
        // No block at all: a SKININFO of nothing but comments, of which the
        // game still makes one nameless skin.
        bool phantom = false;
    };
    struct Reading {
        QList<Skin> skins;
        QList<LumpProblem> problems;
    };

    // SKININFO: `{ key = value ... }` blocks, text outside them ignored.
    static Reading readSkinInfo(const QByteArray& text);
    // S_SKIN: plain `key = value` pairs, one skin.
    static Reading readSSkin(const QByteArray& text);

    // The player sounds a legacy key stands for; empty for other keys.
    static QStringList legacySoundKey(const QString& lowerKey);
};
