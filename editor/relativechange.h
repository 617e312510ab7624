// SPDX-License-Identifier: GPL-3.0-or-later
// The change "Relative" applies: every move the user makes to offsets since
// the last apply or reset, wherever it was made and whatever is shown now.
#pragma once

#include "editor/offsetedits.h"

#include <QList>

class RelativeChange {
public:
    // A slot's offsets went from `before` to `after` by the user's hand.
    void moved(const GridSlot& slot, const SpriteOffset& before, const SpriteOffset& after);
    // Applied or reset: the next change counts from zero.
    void clear();

    SpriteOffset total() const { return total_; }
    // The slots that made the change: "Relative" does not move them again.
    const QList<GridSlot>& madeAt() const { return madeAt_; }

private:
    SpriteOffset total_;
    QList<GridSlot> madeAt_;
};
