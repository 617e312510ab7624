// SPDX-License-Identifier: GPL-3.0-or-later
// UnderOutlines: the outlined pixels, found row by row from the boxes.
#include "slicer/underoutlines.h"

#include "slicer/segmentation.h"

#include <algorithm>

namespace {

// Rows per band of the index from rows to boxes: a box is listed in every
// band it reaches into, and a row looks at the boxes of its band only.
constexpr int bandRows = 32;

quint32 outlineColour()
{
    using namespace segmentation;
    return colourWord(outlineR, outlineG, outlineB, outlineA);
}

}  // namespace

template <typename Take>
void UnderOutlines::eachBoxOnRow(int y, Take&& take) const
{
    if (y < 0 || y >= height_)
        return;
    const size_t band = size_t(y / bandRows);
    for (qsizetype i = bandStart_[band]; i < bandStart_[band + 1]; ++i) {
        const Box& b = boxes_[size_t(bandBoxes_[size_t(i)])];
        if (b.minY <= y && y <= b.maxY)
            take(b);
    }
}

UnderOutlines::UnderOutlines(const QImage& sheet, const QList<Box>& boxes)
    : height_(sheet.height()), boxes_(boxes.begin(), boxes.end())
{
    Q_ASSERT(sheet.format() == QImage::Format_RGBA8888);
    const int h = height_;
    rowStart_.assign(size_t(h) + 1, 0);
    const size_t bands = size_t((h + bandRows - 1) / bandRows);
    bandStart_.assign(bands + 1, 0);
    if (boxes_.empty() || h == 0)
        return;
    // The top-left pixel is the background's, cleared or transparent.
    common_ = reinterpret_cast<const quint32*>(sheet.constScanLine(0))[0];

    // The index, gathered by counting first so that every band's boxes lie
    // together and the list is exactly as long as it needs to be.
    std::vector<qsizetype> next(bands + 1, 0);
    for (const Box& b : boxes_)
        for (int band = b.minY / bandRows; band <= b.maxY / bandRows; ++band)
            ++next[size_t(band) + 1];
    for (size_t band = 0; band < bands; ++band)
        next[band + 1] += next[band];
    bandStart_ = next;
    bandBoxes_.resize(size_t(next[bands]));
    for (size_t i = 0; i < boxes_.size(); ++i) {
        const Box& b = boxes_[i];
        for (int band = b.minY / bandRows; band <= b.maxY / bandRows; ++band)
            bandBoxes_[size_t(next[size_t(band)]++)] = int(i);
    }

    // The pixels under the outlines that are not the background, each once
    // (outlines of overlapping boxes cross), by row and column.
    std::vector<std::pair<int, quint32>> row;
    for (int y = 0; y < h; ++y) {
        const auto* pixels = reinterpret_cast<const quint32*>(sheet.constScanLine(y));
        row.clear();
        auto keep = [&](int x) {
            if (pixels[x] != common_)
                row.emplace_back(x, pixels[x]);
        };
        eachBoxOnRow(y, [&](const Box& b) {
            if (y == b.minY || y == b.maxY) {
                for (int x = b.minX; x <= b.maxX; ++x)
                    keep(x);
            } else {
                keep(b.minX);
                keep(b.maxX);
            }
        });
        std::sort(row.begin(), row.end());
        row.erase(std::unique(row.begin(), row.end()), row.end());
        for (const auto& [x, under] : row) {
            x_.push_back(x);
            under_.push_back(under);
        }
        rowStart_[size_t(y) + 1] = qsizetype(x_.size());
    }
    // They stay as long as the sheet is open.
    x_.shrink_to_fit();
    under_.shrink_to_fit();
}

void UnderOutlines::paintRow(int y, quint32* row) const
{
    const quint32 outline = outlineColour();
    eachBoxOnRow(y, [&](const Box& b) {
        if (y == b.minY || y == b.maxY) {
            std::fill(row + b.minX, row + b.maxX + 1, outline);
        } else {
            row[b.minX] = outline;
            row[b.maxX] = outline;
        }
    });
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
    const int top = std::max(0, rect.top());
    const int bottom = std::min(height_ - 1, rect.bottom());
    for (int y = top; y <= bottom; ++y) {
        auto* out = reinterpret_cast<quint32*>(piece.scanLine(y - rect.top()));
        // Every outlined pixel of the row inside `rect` first as the
        // background, then the others as they were.
        eachBoxOnRow(y, [&](const Box& b) {
            if (y == b.minY || y == b.maxY) {
                const int x0 = std::max(b.minX, rect.left());
                const int x1 = std::min(b.maxX, rect.right());
                if (x0 <= x1)
                    std::fill(out + (x0 - rect.left()), out + (x1 - rect.left()) + 1, common_);
            } else {
                for (int x : {b.minX, b.maxX})
                    if (rect.left() <= x && x <= rect.right())
                        out[x - rect.left()] = common_;
            }
        });
        const auto first = x_.begin() + rowStart_[size_t(y)];
        const auto last = x_.begin() + rowStart_[size_t(y) + 1];
        for (auto it = std::lower_bound(first, last, rect.left());
             it != last && *it <= rect.right(); ++it)
            out[*it - rect.left()] = under_[size_t(it - x_.begin())];
    }
}
