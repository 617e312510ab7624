// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/segmentation.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The scan-and-grow rules, taken literally, cost one box-list scan per sprite
// pixel and 25 reads around every region pixel. This implementation reaches
// the same boxes, in the same order, with one pass over the pixels:
//
// * "Within 2 along x and along y" links sprite pixels into components. In a
//   row, pixels at most 2 apart chain into one segment; a segment then links
//   to every segment of the two rows above whose span, widened by 2, it
//   meets. A union-find over segments gives every component and its bounding
//   box.
// * Growth never stops at a box, so a region started at an ordinary sprite
//   pixel claims its whole component, and its box is the component's box. A
//   region started at a pixel of the marker colour (which nothing joins)
//   claims every unclaimed component that reaches within 2 of it.
// * A pixel is a seed when it lies outside every earlier box. Every box
//   contains its seed, so its top row is at or above the scan row: for the
//   rest of the scan a box covers its columns down to its bottom row, and
//   one number per column (the last row covered so far) answers the test.

namespace segmentation {

quint32 colourWord(uchar r, uchar g, uchar b, uchar a)
{
    const uchar bytes[4] = {r, g, b, a};
    quint32 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

namespace {

uchar alphaOf(quint32 colour)
{
    uchar bytes[4];
    std::memcpy(bytes, &colour, sizeof colour);
    return bytes[3];
}

const quint32* rowOf(const QImage& image, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y));
}

// Segments of all rows, row after row, each row's segments left to right.
struct Segments {
    std::vector<int> x0, x1;          // first and last sprite pixel
    std::vector<qsizetype> rowStart;  // rows y: [rowStart[y], rowStart[y+1])
    std::vector<int> parent;          // union-find over segments
    std::vector<char> hasMarker;      // per row: holds a marker-colour pixel
};

int findRoot(std::vector<int>& parent, int s)
{
    while (parent[s] != s) {
        parent[s] = parent[parent[s]];
        s = parent[s];
    }
    return s;
}

void unite(std::vector<int>& parent, int a, int b)
{
    a = findRoot(parent, a);
    b = findRoot(parent, b);
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

// Links the segments of row `cur` to those of the earlier row `prev`.
void linkRows(Segments& s, int cur, int prev)
{
    qsizetype j = s.rowStart[prev];
    const qsizetype jEnd = s.rowStart[prev + 1];
    for (qsizetype i = s.rowStart[cur]; i < s.rowStart[cur + 1]; ++i) {
        while (j < jEnd && s.x1[j] + lenienceVar < s.x0[i])
            ++j;
        for (qsizetype k = j; k < jEnd && s.x0[k] <= s.x1[i] + lenienceVar; ++k)
            unite(s.parent, int(i), int(k));
    }
}

Segments collectSegments(const QImage& sheet, quint32 marker)
{
    const int w = sheet.width();
    const int h = sheet.height();
    const quint32 alphaMask = colourWord(0, 0, 0, 0xff);
    Segments s;
    s.rowStart.assign(size_t(h) + 1, 0);
    s.hasMarker.assign(size_t(h), 0);
    auto push = [&s](int first, int last) {
        s.parent.push_back(int(s.x0.size()));
        s.x0.push_back(first);
        s.x1.push_back(last);
    };
    for (int y = 0; y < h; ++y) {
        const quint32* row = rowOf(sheet, y);
        int first = -1;
        int last = 0;
        int x = 0;
        while (x < w) {
            // Most of a sheet is background: pass over it four pixels a time.
            while (x + 4 <= w && !((row[x] | row[x + 1] | row[x + 2] | row[x + 3]) & alphaMask))
                x += 4;
            while (x < w && !(row[x] & alphaMask))
                ++x;
            if (x == w)
                break;
            if (row[x] == marker) {
                s.hasMarker[y] = 1;
                ++x;
                continue;
            }
            if (first < 0 || x - last > lenienceVar) {
                if (first >= 0)
                    push(first, last);
                first = x;
            }
            last = x++;
            while (x < w && (row[x] & alphaMask) && row[x] != marker)
                last = x++;
        }
        if (first >= 0)
            push(first, last);
        s.rowStart[size_t(y) + 1] = qsizetype(s.x0.size());
        for (int back = 1; back <= lenienceVar && back <= y; ++back)
            linkRows(s, y, y - back);
    }
    return s;
}

Box merged(const Box& a, const Box& b)
{
    return {std::min(a.minX, b.minX), std::max(a.maxX, b.maxX), std::min(a.minY, b.minY),
            std::max(a.maxY, b.maxY)};
}

}  // namespace

quint32 removeBackground(QImage& sheet)
{
    Q_ASSERT(sheet.format() == QImage::Format_RGBA8888);
    if (sheet.isNull())
        return 0;
    const quint32 background = rowOf(sheet, 0)[0];
    if (alphaOf(background) == 0) {
        uchar bytes[4];
        std::memcpy(bytes, &background, sizeof background);
        return colourWord(bytes[0], bytes[1], bytes[2], 50);
    }
    for (int y = 0; y < sheet.height(); ++y) {
        quint32* row = reinterpret_cast<quint32*>(sheet.scanLine(y));
        std::replace(row, row + sheet.width(), background, quint32(0));
    }
    return background;
}

QList<Box> findBoxes(const QImage& sheet, quint32 marker, ClaimedSpans* claimed)
{
    Q_ASSERT(sheet.format() == QImage::Format_RGBA8888);
    QList<Box> boxes;
    const int w = sheet.width();
    const int h = sheet.height();
    if (w <= 0 || h <= 0)
        return boxes;
    const quint32 alphaMask = colourWord(0, 0, 0, 0xff);

    Segments s = collectSegments(sheet, marker);
    const size_t count = s.x0.size();
    std::vector<int> root(count);
    std::vector<Box> extent(count);
    for (int y = 0; y < h; ++y) {
        for (qsizetype i = s.rowStart[y]; i < s.rowStart[y + 1]; ++i) {
            const int r = findRoot(s.parent, int(i));
            root[i] = r;
            const Box here{s.x0[i], s.x1[i], y, y};
            extent[r] = (r == i) ? here : merged(extent[r], here);
        }
    }
    std::vector<int>().swap(s.parent);

    std::vector<char> taken(count, 0);
    std::vector<int> coveredUntil(size_t(w), -1);
    auto addBox = [&](const Box& box) {
        boxes.append(box);
        for (int x = box.minX; x <= box.maxX; ++x)
            coveredUntil[x] = std::max(coveredUntil[x], box.maxY);
    };
    auto segmentAt = [&s](int x, int y) {
        const auto first = s.x0.begin() + s.rowStart[y];
        const auto last = s.x0.begin() + s.rowStart[y + 1];
        return qsizetype(std::upper_bound(first, last, x) - s.x0.begin()) - 1;
    };
    auto growFromMarker = [&](int x, int y) {
        Box box{x, x, y, y};
        for (int ny = std::max(0, y - lenienceVar); ny <= std::min(h - 1, y + lenienceVar); ++ny) {
            const quint32* row = rowOf(sheet, ny);
            for (int nx = std::max(0, x - lenienceVar); nx <= std::min(w - 1, x + lenienceVar);
                 ++nx) {
                if (!(row[nx] & alphaMask) || row[nx] == marker)
                    continue;
                const int r = root[segmentAt(nx, ny)];
                if (!taken[r]) {
                    taken[r] = 1;
                    box = merged(box, extent[r]);
                }
            }
        }
        addBox(box);
    };
    auto growComponent = [&](int r) {
        Q_ASSERT(!taken[r]);
        taken[r] = 1;
        addBox(extent[r]);
    };

    for (int y = 0; y < h; ++y) {
        const quint32* row = rowOf(sheet, y);
        if (s.hasMarker[y]) {
            // Marker pixels interleave with segments: decide pixel by pixel.
            qsizetype seg = s.rowStart[y];
            for (int x = 0; x < w; ++x) {
                const quint32 p = row[x];
                if (!(p & alphaMask) || coveredUntil[x] >= y)
                    continue;
                if (p == marker) {
                    growFromMarker(x, y);
                    continue;
                }
                while (s.x1[seg] < x)
                    ++seg;
                growComponent(root[seg]);
            }
            continue;
        }
        for (qsizetype i = s.rowStart[y]; i < s.rowStart[y + 1]; ++i) {
            if (taken[root[i]])
                continue;
            for (int x = s.x0[i]; x <= s.x1[i]; ++x) {
                if ((row[x] & alphaMask) && coveredUntil[x] < y) {
                    growComponent(root[i]);
                    break;
                }
            }
        }
    }

    if (claimed) {
        claimed->clear();
        for (int y = 0; y < h; ++y) {
            for (qsizetype i = s.rowStart[y]; i < s.rowStart[y + 1]; ++i)
                if (taken[root[i]])
                    claimed->add(s.x0[i], s.x1[i]);
            claimed->endRow();
        }
    }
    return boxes;
}

void outlineBoxes(QImage& sheet, const QList<Box>& boxes)
{
    Q_ASSERT(sheet.format() == QImage::Format_RGBA8888);
    const quint32 outline = colourWord(outlineR, outlineG, outlineB, outlineA);
    for (const Box& box : boxes) {
        for (int y : {box.minY, box.maxY}) {
            quint32* row = reinterpret_cast<quint32*>(sheet.scanLine(y));
            std::fill(row + box.minX, row + box.maxX + 1, outline);
        }
        for (int y = box.minY; y <= box.maxY; ++y) {
            quint32* row = reinterpret_cast<quint32*>(sheet.scanLine(y));
            row[box.minX] = outline;
            row[box.maxX] = outline;
        }
    }
}

}  // namespace segmentation
