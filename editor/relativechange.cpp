// SPDX-License-Identifier: GPL-3.0-or-later
// Adding up the moves of a relative change.
#include "editor/relativechange.h"

#include "skin/grabchunk.h"

#include <algorithm>

void RelativeChange::moved(const GridSlot& slot, const SpriteOffset& before,
                           const SpriteOffset& after)
{
    if (before == after)
        return;
    // A change as wide as the whole range takes any offset to one end of
    // it: adding up more says no more, and never overflows.
    const qint64 widest = 2 * qint64(GrabChunk::limit);
    const auto add = [widest](qint32 total, qint64 move) {
        return qint32(std::clamp<qint64>(total + move, -widest, widest));
    };
    total_.x = add(total_.x, qint64(after.x) - before.x);
    total_.y = add(total_.y, qint64(after.y) - before.y);
    if (!madeAt_.contains(slot))
        madeAt_.append(slot);
}

void RelativeChange::clear()
{
    total_ = SpriteOffset();
    madeAt_.clear();
}
