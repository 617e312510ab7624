// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The angle slider's arithmetic: which angles each rotation mode offers,
// and where the slider goes when the mode or the invert switch changes.
namespace anglerules {

struct Range {
    int minimum = 0;
    int maximum = 0;
};

// What a handler does to the slider: set the range (the slider clamps its
// value), then, if given, set the value.
struct SliderMove {
    Range range;
    std::optional<int> value;
};

Range angleRange(int rotationMode, bool invert);
int angleDigit(int angleIndex);        // 8 (360 degrees) uses the images of 0
QString angleCaption(int angleIndex);  // "45°"

// The invert switch changed; nothing moves outside mode 5.
std::optional<SliderMove> invertSwitched(int rotationMode, bool checked, int angleIndex);
// A rotation mode was chosen with the slider at angleIndex; also where the
// slider goes when the frame shown changes to one of another kind.
SliderMove rotationModeChosen(int rotationMode, bool invert, int angleIndex);

// The rotation number and the lump name that the slot at angleIndex is
// written as, for a frame of `kind`: "Rotation 2: BLS7A2A8", "Rotation 0:
// BLS7A0", or for a view drawn as the mirror of another "Rotation 8:
// BLS7A2A8, mirrored from A2".
QString slotCaption(const QString& sprite, const QString& frame, int kind, bool invert,
                    int angleIndex);

// The lump of one view without its mirror half, "BLS7A8" for the grid key
// "A1" of a frame of five or eight, "BLS7A0" for a frame of one: how a pick
// or an import names the slot it filled.
QString viewLump(const QString& sprite, const QString& key, int kind);

}  // namespace anglerules
