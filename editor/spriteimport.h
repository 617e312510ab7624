// SPDX-License-Identifier: GPL-3.0-or-later
// Sprite files brought in by their names: each file named in the engine's
// sprite naming ("BLS7A1.png", "bls7a2a8.png") goes to the grid slots its
// name means, the second pair of a name as a flipped copy. No widgets: the
// window hands in the form's names and applies the result.
#pragma once

#include "editor/offsetedits.h"
#include "skin/skininput.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SpriteImport {
public:
    struct Request {
        QStringList paths;
        QString spriteName;        // the form's sprite name
        QString crouchSpriteName;  // the form's crouching sprite name
        QString scratchFolder;     // where flipped copies are written
    };
    struct Placement {
        GridSlot slot;
        QString path;
        // Set for a file with a grAb chunk and for every flipped copy; none
        // means bottom centre.
        std::optional<SpriteOffset> offset;
    };
    struct LeftOut {
        QString path;
        QString reason;
    };
    struct Result {
        QString error;       // a flipped copy could not be written: nothing applies
        QString spriteName;  // the sprite name to put into the form; empty: keep
        QList<Placement> placements;
        QStringList frames;  // every frame the files fill, sorted
        std::optional<int> rotationMode;
        bool invert = false;
        int standing = 0;  // files placed per posture
        int crouching = 0;
        QList<LeftOut> leftOut;
    };

    // Reasons a file is left out.
    static const QString notInNaming;     // "name not in the engine's sprite naming"
    static const QString neitherPosture;  // "name matches neither sprite name"
    static const QString notPng;          // "not a PNG image"
    static const QString doesNotDecode;   // "does not decode"
    static const QString slotTaken;       // "another file fills the same slots"

    static Result run(const Request& request);

    // The text of the box afterwards.
    static QString summary(const Result& result, const QString& spriteName,
                           const QString& crouchSpriteName);
};
