// SPDX-License-Identifier: GPL-3.0-or-later
// The pick order of fast fill.
#include "editor/fastfill.h"

#include "editor/anglerules.h"

namespace fastfill {

std::optional<Position> next(const Position& at, int frameCount, int rotationMode, bool invert)
{
    const anglerules::Range range = anglerules::angleRange(rotationMode, invert);
    if (at.angle < range.maximum)
        return Position{at.frame, at.angle + 1};
    if (at.frame + 1 < frameCount)
        return Position{at.frame + 1, range.minimum};
    return std::nullopt;
}

}  // namespace fastfill
