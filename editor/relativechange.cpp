// SPDX-License-Identifier: GPL-3.0-or-later
// Adding up the moves of a relative change.
#include "editor/relativechange.h"

void RelativeChange::moved(const GridSlot& slot, const SpriteOffset& before,
                           const SpriteOffset& after)
{
    if (before == after)
        return;
    total_.x += after.x - before.x;
    total_.y += after.y - before.y;
    if (!madeAt_.contains(slot))
        madeAt_.append(slot);
}

void RelativeChange::clear()
{
    total_ = SpriteOffset();
    madeAt_.clear();
}
