// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// How the program's windows fit the screen they open on: a window never
// needs more than the screen's available area, decorations included, and
// what does not fit scrolls. Plain rules on sizes and rectangles.
namespace screenfit {

// Decorations assumed for a window whose frame the window manager has not
// reported yet: generous, so that a first guess never runs off the screen.
constexpr QMargins guessedFrame(8, 40, 8, 8);

// The largest client size a window with decorations `frame` can have
// within `available`.
QSize room(const QRect& available, const QMargins& frame);

// The client size of a scrolling window showing contents of size `content`
// in at most `room`: the contents' own size where they fit, else `room`
// one way, with a scroll bar's `extent` added the other way for the bar
// the cut adds (where there is room for it).
QSize scrolledSize(const QSize& content, const QSize& room, int extent);

// The space where the selector and its zoom window go beside a main window
// whose frame is `mainFrame`: right of the frame when `wanted` fits there,
// else over the main window right of `keepLeft` (the column holding the
// main button) and below `keepAbove` (the menu bar), whichever holds more of
// `wanted`. The whole available area when neither has room for `minimum`.
QRect toolArea(const QRect& available, const QRect& mainFrame, const QRect& keepLeft,
               const QRect& keepAbove, const QSize& wanted, const QSize& minimum);

}  // namespace screenfit
