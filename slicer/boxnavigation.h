// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slicer/box.h"

#include <QList>
#include <QPoint>

// Picking from the selector without a mouse: a highlight moves from box to
// box in reading order, and the pick lands where a press on the box would.
namespace boxnavigation {

enum class Move { Next, Previous, RowBelow, RowAbove };

// The boxes' indices in reading order: rows from the top, each row from the
// left. A box belongs to the row begun by the topmost box not yet placed
// when it starts above that box's bottom.
QList<int> readingOrder(const QList<Box>& boxes);

// The box the highlight goes to from box `current` (an index into `boxes`,
// or -1 for none yet: the first box in reading order). Next and Previous
// step through the reading order and stop at its ends; RowBelow and
// RowAbove go to the box of the neighbouring row whose middle is nearest
// the current box's middle, and stay put in the last or first row. -1 when
// there are no boxes.
int moved(const QList<Box>& boxes, int current, Move move);

// The point in the selector at zoom `step` (quarters) that the selector maps
// back to the box's middle pixel.
QPoint pressPoint(const Box& box, int step);

}  // namespace boxnavigation
