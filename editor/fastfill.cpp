// SPDX-License-Identifier: GPL-3.0-or-later
// The pick order of fast fill.
#include "editor/fastfill.h"

#include "editor/anglerules.h"

namespace fastfill {

std::optional<Position> next(const Position& at, int frameCount, int rotationMode, bool invert)
{
    // Gives every frame the same kind, then uses the per-frame overload.
    QList<int> kinds;
    for (int frame = 0; frame < frameCount; ++frame)
        kinds.append(rotationMode);
    return next(at, kinds, invert);
}

std::optional<Position> next(const Position& at, const QList<int>& kinds, bool invert)
{
    // A frame outside the list has no next position.
    if (at.frame < 0 || at.frame >= kinds.size())
        return std::nullopt;
    const anglerules::Range range = anglerules::angleRange(kinds.at(at.frame), invert);
    // Steps along the current frame's range, then moves to the next frame's lowest angle, which is
    // 4 for an inverted mode-5 frame.
    if (at.angle < range.maximum)
        return Position{at.frame, at.angle + 1};
    if (at.frame + 1 < kinds.size())
        return Position{at.frame + 1,
                        anglerules::angleRange(kinds.at(at.frame + 1), invert).minimum};
    return std::nullopt;
}

}  // namespace fastfill
