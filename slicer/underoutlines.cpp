// SPDX-License-Identifier: GPL-3.0-or-later
// UnderOutlines: the outlined pixels, found row by row from the boxes.
#include "slicer/underoutlines.h"

#include "slicer/segmentation.h"

#include <algorithm>

namespace {

struct Span {
    int x0, x1;
};

quint32 outlineColour()
{
    using namespace segmentation;
    return colourWord(outlineR, outlineG, outlineB, outlineA);
}

}  // namespace

UnderOutlines::UnderOutlines(const QImage& sheet, const QList<Box>& boxes)
{
    Q_ASSERT(sheet.format() == QImage::Format_RGBA8888);
    const int h = sheet.height();
    rowStart_.assign(size_t(h) + 1, 0);
    if (boxes.isEmpty())
        return;
    // The spans of each row, gathered by counting first so that every row's
    // spans lie together: a box's top and bottom rows are one span each,
    // the rows between hold its left and right pixel.
    std::vector<qsizetype> count(size_t(h) + 1, 0);
    auto eachSpan = [&boxes](auto&& take) {
        for (const Box& b : boxes) {
            take(b.minY, Span{b.minX, b.maxX});
            if (b.maxY != b.minY)
                take(b.maxY, Span{b.minX, b.maxX});
            for (int y = b.minY + 1; y < b.maxY; ++y) {
                take(y, Span{b.minX, b.minX});
                if (b.maxX != b.minX)
                    take(y, Span{b.maxX, b.maxX});
            }
        }
    };
    eachSpan([&count](int y, const Span&) { ++count[size_t(y) + 1]; });
    for (int y = 0; y < h; ++y)
        count[size_t(y) + 1] += count[size_t(y)];
    std::vector<Span> spans(static_cast<size_t>(count[size_t(h)]));
    std::vector<qsizetype> next(count.begin(), count.end() - 1);
    eachSpan([&](int y, const Span& s) { spans[size_t(next[size_t(y)]++)] = s; });

    // Each row's spans by their left end; then the pixels they cover, once
    // each, counted before they are taken so that the lists are exactly as
    // long as they need to be: they stay as long as the sheet is open.
    qsizetype pixels = 0;
    for (int y = 0; y < h; ++y) {
        const auto first = spans.begin() + count[size_t(y)];
        const auto last = spans.begin() + count[size_t(y) + 1];
        std::sort(first, last, [](const Span& a, const Span& b) { return a.x0 < b.x0; });
        int done = -1;
        for (auto s = first; s != last; ++s) {
            pixels += std::max(0, s->x1 - std::max(s->x0, done + 1) + 1);
            done = std::max(done, s->x1);
        }
    }
    x_.reserve(size_t(pixels));
    under_.reserve(size_t(pixels));
    for (int y = 0; y < h; ++y) {
        const auto first = spans.begin() + count[size_t(y)];
        const auto last = spans.begin() + count[size_t(y) + 1];
        const auto* row = reinterpret_cast<const quint32*>(sheet.constScanLine(y));
        int done = -1;  // the last column taken in this row
        for (auto s = first; s != last; ++s) {
            for (int x = std::max(s->x0, done + 1); x <= s->x1; ++x) {
                x_.push_back(x);
                under_.push_back(row[x]);
            }
            done = std::max(done, s->x1);
        }
        rowStart_[size_t(y) + 1] = qsizetype(x_.size());
    }
}

void UnderOutlines::paintRow(int y, quint32* row) const
{
    if (size_t(y) + 1 >= rowStart_.size())
        return;
    const quint32 outline = outlineColour();
    for (qsizetype i = rowStart_[size_t(y)]; i < rowStart_[size_t(y) + 1]; ++i)
        row[x_[size_t(i)]] = outline;
}

void UnderOutlines::paint(QImage& sheet) const
{
    Q_ASSERT(sheet.format() == QImage::Format_RGBA8888);
    for (int y = 0; y < sheet.height(); ++y)
        paintRow(y, reinterpret_cast<quint32*>(sheet.scanLine(y)));
}

void UnderOutlines::restore(QImage& piece, const QRect& rect) const
{
    Q_ASSERT(piece.format() == QImage::Format_RGBA8888 && piece.size() == rect.size());
    for (int y = std::max(0, rect.top()); y <= rect.bottom() && size_t(y) + 1 < rowStart_.size();
         ++y) {
        const auto first = x_.begin() + rowStart_[size_t(y)];
        const auto last = x_.begin() + rowStart_[size_t(y) + 1];
        auto* out = reinterpret_cast<quint32*>(piece.scanLine(y - rect.top()));
        for (auto it = std::lower_bound(first, last, rect.left());
             it != last && *it <= rect.right(); ++it)
            out[*it - rect.left()] = under_[size_t(it - x_.begin())];
    }
}
