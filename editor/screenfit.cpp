// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/screenfit.h"

#include <algorithm>

namespace screenfit {

// Each side's decorations are taken off the available size, clamped at zero: an area of 1920x1040
// with guessedFrame's 8, 40, 8, 8 leaves 1904x992.
QSize room(const QRect& available, const QMargins& frame)
{
    return QSize(std::max(0, available.width() - frame.left() - frame.right()),
                 std::max(0, available.height() - frame.top() - frame.bottom()));
}

QSize scrolledSize(const QSize& content, const QSize& room, int extent)
{
    bool across = content.width() > room.width();
    bool down = content.height() > room.height();
    QSize size = content;
    // A bar one way narrows the space the other way, which may then need
    // its own bar.
    for (int pass = 0; pass < 2; ++pass) {
        // A width still equal to the contents' means no bar has been added yet, so each extent is
        // added once; with contents 500x900, room 800x600 and extent 16, the first pass gives
        // 516x900, the second adds nothing, and the result is 516x600.
        if (down && size.width() == content.width())
            size.rwidth() += extent;
        if (across && size.height() == content.height())
            size.rheight() += extent;
        across = across || size.width() > room.width();
        down = down || size.height() > room.height();
    }
    // The added extent is kept only where the room allows it.
    return size.boundedTo(room);
}

namespace {

// How much of `wanted` a space shows.
qint64 shownArea(const QRect& space, const QSize& wanted)
{
    // Multiplied as 64-bit values so that large sizes cannot overflow an int.
    return qint64(std::min(space.width(), wanted.width()))
           * std::min(space.height(), wanted.height());
}

}  // namespace

QRect toolArea(const QRect& available, const QRect& mainFrame, const QRect& keepLeft,
               const QRect& keepAbove, const QSize& wanted, const QSize& minimum)
{
    // Intersecting with the area leaves an empty rectangle when the main frame reaches the area's
    // right edge.
    const QRect beside =
        QRect(QPoint(mainFrame.right() + 1, available.top()), available.bottomRight()) & available;
    if (beside.width() >= wanted.width() && beside.height() >= wanted.height())
        return beside;
    const QRect over = QRect(QPoint(std::max(keepLeft.right() + 1, available.left()),
                                    std::max(keepAbove.bottom() + 1, available.top())),
                             available.bottomRight())
                       & available;
    const auto roomy = [&](const QRect& r) {
        return r.width() >= minimum.width() && r.height() >= minimum.height();
    };
    const bool besideRoomy = roomy(beside);
    const bool overRoomy = roomy(over);
    // When both spaces show the same area, the space beside the main window wins.
    if (besideRoomy && (!overRoomy || shownArea(beside, wanted) >= shownArea(over, wanted)))
        return beside;
    if (overRoomy)
        return over;
    return available;
}

}  // namespace screenfit
