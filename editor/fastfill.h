// SPDX-License-Identifier: GPL-3.0-or-later
// Where "Advance after pick" moves after each pick: along the angles the
// rotation mode offers, then on to the next frame of the list, so that a row
// of angles on a sheet is filled by clicking along it.
#pragma once

#include <QList>

#include <optional>

namespace fastfill {

struct Position {
    int frame;  // position in the frame list
    int angle;  // angle slider value
};

// The position after a pick at `at`; none after the last angle of the last
// frame, where the slot picked last stays current.
std::optional<Position> next(const Position& at, int frameCount, int rotationMode, bool invert);
// The same where each frame of the list has its rotation kind, `kinds`
// holding one per frame: a frame of one picture takes one pick.
std::optional<Position> next(const Position& at, const QList<int>& kinds, bool invert);

}  // namespace fastfill
