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
    // Row y holds the entries [rowStart_[y], rowStart_[y + 1]), by column.
    std::vector<qsizetype> rowStart_;
    std::vector<int> x_;
    std::vector<quint32> under_;
};
