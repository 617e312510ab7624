// SPDX-License-Identifier: GPL-3.0-or-later
// Sprite files brought in by their names: each file named in the engine's
// sprite naming, read as the game reads lump names ("BLS7A1.png",
// "bls7a2a8.png", "BLS7B1.lmp", "BLS7C1"), goes to the grid slots its name
// means, the second pair of a name as a flipped copy. Files are told by
// content, as the game tells pictures: a PNG goes in as it is, a JPEG or
// Doom-format picture (with Doom's palette) as a PNG copy in the scratch
// folder, the Doom-format picture's offsets in its grAb chunk. No widgets:
// the window hands in the form's names and applies the result.
#pragma once

#include "editor/offsetedits.h"
#include "skin/skininput.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class SpriteImport {
public:
    enum class OtherName { Refuse, TakeFilesName, UnderFormName };
    struct Request {
        QStringList paths;
        QString spriteName;        // the form's sprite name
        QString crouchSpriteName;  // the form's crouching sprite name
        QString scratchFolder;     // where flipped and PNG copies are written
        // Files named neither like the form's sprite nor its crouching
        // sprite (otherSpriteName()): left out, their name taken as the
        // sprite name, or imported as standing ones under the form's name.
        OtherName otherName = OtherName::Refuse;
    };
    struct Placement {
        GridSlot slot;
        QString path;  // the source itself when it is a PNG file, else a copy
        // Set for a file with a grAb chunk, a Doom-format picture and every
        // flipped copy; none means bottom centre.
        std::optional<SpriteOffset> offset;
        QString source;        // the file imported, also for a flipped copy
        bool flipped = false;  // path is the source's mirror image
    };
    struct LeftOut {
        QString path;
        QString reason;
    };
    struct Result {
        QString error;       // a copy could not be written: nothing applies
        QString spriteName;  // the sprite name to put into the form; empty: keep
        QList<Placement> placements;
        QStringList frames;  // every frame the files fill, sorted
        std::optional<int> rotationMode;
        bool invert = false;
        // Frames filled whose kind is not rotationMode; every other frame
        // filled follows the skin's mode.
        QMap<QString, int> frameKinds;
        int standing = 0;  // files placed per posture
        int crouching = 0;
        QList<LeftOut> leftOut;
    };

    // Reasons a file is left out.
    static const QString notInNaming;     // "name not in the engine's sprite naming"
    static const QString neitherPosture;  // "name matches neither sprite name"
    static const QString notPicture;      // "not a PNG, JPEG or Doom-format picture"
    static const QString doesNotDecode;   // "does not decode"
    static const QString slotTaken;       // "another file fills the same slots"
    static const QString drawnMirrored;   // a pair's mirror draws the same view

    // The four characters most of the files share that are neither the
    // form's sprite name nor its crouching one; empty when there are none
    // or the form has no sprite name yet (it then takes the files' one).
    static QString otherSpriteName(const Request& request);

    static Result run(const Request& request);

    // Puts the result into `input`: the sprite name, the slots and their
    // offsets, the frames added to the list, the rotation mode and invert
    // switch, and the kind of each frame filled (its own, or none where it
    // follows the mode). A result without any file placed changes nothing
    // but the sprite name.
    static void apply(const Result& result, SkinInput* input);

    // The text of the box afterwards.
    static QString summary(const Result& result, const QString& spriteName,
                           const QString& crouchSpriteName);
};
