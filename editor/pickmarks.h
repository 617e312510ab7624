// SPDX-License-Identifier: GPL-3.0-or-later
// The marks the sprite selector draws on the boxes of its sheet: which
// lumps each box was picked into. Read from the grid as it is now, so that
// a pick replaced, undone or redone moves its mark with it.
#pragma once

#include "skin/skininput.h"

#include <QHash>
#include <QMap>
#include <QStringList>

namespace pickmarks {

// For every box whose cut picture fills a slot of `input` (`boxOfPiece`:
// the picture's path to the box it was cut from), the lumps it fills, "BLS7A1",
// "BLS7A8", "PLYCA1", in the grid's order.
QMap<int, QStringList> byBox(const SkinInput& input, const QHash<QString, int>& boxOfPiece);

}  // namespace pickmarks
