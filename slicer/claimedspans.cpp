// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/claimedspans.h"

#include "slicer/segmentation.h"

void ClaimedSpans::clear()
{
    // One offset for the start of each row, plus one past the last ended row: row y exists only
    // once endRow() has been called y + 1 times since clear().
    rowStart_.assign(1, 0);
    x0_.clear();
    x1_.clear();
}

void ClaimedSpans::add(int x0, int x1)
{
    x0_.push_back(x0);
    x1_.push_back(x1);
}

void ClaimedSpans::endRow()
{
    rowStart_.push_back(qsizetype(x0_.size()));
}

void ClaimedSpans::paintRow(int y, quint32* row, quint32 marker) const
{
    // A row not yet ended has no closing offset, and a negative y becomes huge as size_t, so
    // either paints nothing.
    if (size_t(y) + 1 >= rowStart_.size())
        return;
    const quint32 alphaMask = segmentation::colourWord(0, 0, 0, 0xff);
    for (qsizetype i = rowStart_[y]; i < rowStart_[y + 1]; ++i)
        for (int x = x0_[i]; x <= x1_[i]; ++x)
            if (row[x] & alphaMask)
                row[x] = marker;
}

void ClaimedSpans::paint(QImage& sheet, quint32 marker) const
{
    Q_ASSERT(sheet.format() == QImage::Format_RGBA8888);
    for (int y = 0; y < sheet.height(); ++y)
        paintRow(y, reinterpret_cast<quint32*>(sheet.scanLine(y)), marker);
}
