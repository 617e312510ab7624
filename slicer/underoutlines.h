// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of the transparent sheet that the outlines of its boxes cover.
// With them the outlined sheet is the transparent sheet as well: Open keeps
// one sheet-sized image where it kept two, the outlines are painted onto
// the transparent sheet itself once its scratch images are written, and the
// bordered scratch image is written row by row without a copy of its own.
#pragma once

#include "slicer/box.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QtGlobal>

#include <vector>

class UnderOutlines {
public:
    UnderOutlines() = default;
    // Reads from `sheet` (RGBA8888) every pixel on the edge of a box.
    UnderOutlines(const QImage& sheet, const QList<Box>& boxes);

    // Paints the outline colour onto the kept pixels of row `y`, in a copy
    // of the sheet's row.
    void paintRow(int y, quint32* row) const;
    // Paints the outlines onto the sheet the pixels were read from.
    void paint(QImage& sheet) const;
    // Puts the kept pixels that lie inside `rect` back into `piece`, a copy
    // of `rect` of the outlined sheet (RGBA8888).
    void restore(QImage& piece, const QRect& rect) const;

private:
    // Which boxes reach into each band of `bandRows` rows; calls `take` with
    // each box that has an edge pixel in row `y`.
    template <typename Take>
    void eachBoxOnRow(int y, Take&& take) const;

    // The outlines themselves follow from the boxes. Almost every pixel
    // under them is the sheet's background (`common_`): only the others are
    // kept, as (column, pixel) by row, so that a large sheet with tens of
    // thousands of sprites keeps a few megabytes here, not tens.
    int height_ = 0;
    quint32 common_ = 0;
    std::vector<Box> boxes_;
    std::vector<qsizetype> bandStart_;  // band b: bandBoxes_[bandStart_[b], bandStart_[b + 1])
    std::vector<int> bandBoxes_;
    std::vector<qsizetype> rowStart_;  // row y: [rowStart_[y], rowStart_[y + 1]), by column
    std::vector<int> x_;
    std::vector<quint32> under_;
};
