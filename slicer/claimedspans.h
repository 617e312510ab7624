// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QtGlobal>

#include <vector>

// The pixels that a segmentation claimed for its regions, kept as spans of
// each row rather than as a painted copy of the sheet: the drawn image is
// then painted row by row as it is written, and never needs a sheet-sized
// buffer of its own.
class ClaimedSpans {
public:
    // Spans arrive row by row from the top, each row's left to right: add()
    // puts a span into the current row, endRow() moves on to the next.
    void clear();
    void add(int x0, int x1);
    void endRow();

    // Paints, in `row` (a copy of the sheet's row `y`), every sprite pixel of
    // a claimed span in the marker colour.
    void paintRow(int y, quint32* row, quint32 marker) const;
    // The same for every row of an RGBA8888 copy of the sheet.
    void paint(QImage& sheet, quint32 marker) const;

private:
    std::vector<qsizetype> rowStart_{0};  // row y: [rowStart_[y], rowStart_[y + 1])
    std::vector<int> x0_, x1_;
};
