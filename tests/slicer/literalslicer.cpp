// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/slicer/literalslicer.h"

#include <QQueue>

// Only the top-left pixel is taken as the background. If it has any alpha, every pixel exactly
// equal to it becomes fully transparent, and that colour becomes the marker, which no remaining
// pixel still has. If it is already transparent, nothing changes and the marker is its RGB at
// alpha 50, which is distinct from alpha 0.
QRgb literalRemoveBackground(QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const QRgb background = image.pixel(0, 0);
    QRgb marker;
    if (qAlpha(background) != 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (image.pixel(x, y) == background)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
        marker = background;
    } else {
        marker = qRgba(qRed(background), qGreen(background), qBlue(background), 50);
    }
    return marker;
}

QList<Box> literalFindBoxes(QImage& image, QRgb marker)
{
    const int lenienceVar = 2;
    const int w = image.width();
    const int h = image.height();
    QList<Box> boxes;

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Fully transparent pixels are never used as seeds and never joined.
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            bool inBox = false;
            // A seed inside the rectangle of any earlier box is skipped even when it is not
            // connected to that box's pixels, so no box starts within another's bounds.
            for (const Box& box : boxes) {
                if (box.minX <= x && x <= box.maxX && box.minY <= y && y <= box.maxY) {
                    inBox = true;
                    break;
                }
            }
            if (inBox)
                continue;

            // Painting with the marker before enqueueing means the c != marker test below keeps
            // each pixel from being queued twice.
            image.setPixel(x, y, marker);
            QQueue<QPoint> queue;
            queue.enqueue(QPoint(x, y));
            Box box{x, x, y, y};
            while (!queue.isEmpty()) {
                const QPoint p = queue.dequeue();
                box.minX = qMin(box.minX, p.x());
                box.maxX = qMax(box.maxX, p.x());
                box.minY = qMin(box.minY, p.y());
                box.maxY = qMax(box.maxY, p.y());
                // The 5×5 neighbourhood joins pixels up to two apart on each axis. Pixels at x = 5
                // and x = 7 share a box across one transparent pixel, but 5 and 8 do not.
                for (int dx = -lenienceVar; dx <= lenienceVar; ++dx) {
                    for (int dy = -lenienceVar; dy <= lenienceVar; ++dy) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx < 0 || nx >= w || ny < 0 || ny >= h)
                            continue;
                        const QRgb c = image.pixel(nx, ny);
                        if (qAlpha(c) != 0 && c != marker) {
                            image.setPixel(nx, ny, marker);
                            queue.enqueue(QPoint(nx, ny));
                        }
                    }
                }
            }
            boxes.append(box);
        }
    }
    return boxes;
}

LiteralSlice literalSlice(const QImage& sheet)
{
    LiteralSlice out;
    // Converting first gives the reads and writes below one format, and makes every returned image
    // RGBA8888.
    QImage image = sheet.convertToFormat(QImage::Format_RGBA8888);
    const QRgb marker = literalRemoveBackground(image);
    // The copy is taken before the box search because literalFindBoxes repaints image in place.
    // That repainted image becomes drawn.
    out.transparent = image.copy();
    out.boxes = literalFindBoxes(image, marker);
    out.drawn = image;

    out.bordered = out.transparent.copy();
    // Only the outline of each inclusive box is painted, so a one-pixel box gets its single pixel
    // coloured. Overlapping boxes draw over each other in list order.
    for (const Box& box : out.boxes)
        for (int y = box.minY; y <= box.maxY; ++y)
            for (int x = box.minX; x <= box.maxX; ++x)
                if (x == box.minX || x == box.maxX || y == box.minY || y == box.maxY)
                    out.bordered.setPixel(x, y, qRgba(214, 139, 255, 255));
    return out;
}
