// SPDX-License-Identifier: GPL-3.0-or-later
// The exact Euclidean distance transform of a mask: for every set cell, the
// squared distance to the nearest unset cell.
#pragma once

#include <QVector>

namespace distancetransform {

// `mask` holds width * height cells, row by row, non-zero where set. Cells
// beyond the mask's edges count as unset, so a set cell on the edge is at
// distance 1. Unset cells get 0. Squared distances are whole numbers, which
// keeps the sums built on them exact.
QVector<qint64> squared(const QVector<quint8>& mask, int width, int height);

}  // namespace distancetransform
