// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsheet.h"

#include <QColor>

#include <algorithm>
#include <random>

namespace benchsheet {

namespace {

constexpr int cell = 81;  // 50 x 50 cells

uchar clamped(int v)
{
    return uchar(std::clamp(v, 0, 255));
}

}  // namespace

// One sprite per cell: an oval body in a colour of its own, every pixel
// shaken by noise, with an arm reaching out of it, a hole of the background
// colour and a loose pixel one step off its side.
QImage make(int side)
{
    std::mt19937 rng(20240607);
    auto between = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const QColor background(0, 128, 128);
    QImage sheet(side, side, QImage::Format_RGBA8888);
    sheet.fill(background);
    auto put = [&sheet](int x, int y, int r, int g, int b) {
        uchar* p = sheet.scanLine(y) + 4 * x;
        p[0] = clamped(r);
        p[1] = clamped(g);
        p[2] = clamped(b);
        p[3] = 255;
    };
    for (int cy = 0; cy + cell <= side; cy += cell) {
        for (int cx = 0; cx + cell <= side; cx += cell) {
            const int w = between(20, 44), h = between(26, 60);
            const int left = cx + between(6, cell - w - 6), top = cy + between(6, cell - h - 6);
            const int r = between(30, 220), g = between(30, 220), b = between(30, 220);
            for (int y = top; y < top + h; ++y) {
                for (int x = left; x < left + w; ++x) {
                    const double dx = (x - left - w / 2.0) / (w / 2.0);
                    const double dy = (y - top - h / 2.0) / (h / 2.0);
                    if (dx * dx + dy * dy > 1.0)
                        continue;
                    const int shade = between(-24, 24);
                    put(x, y, r + shade + between(-6, 6), g + shade + between(-6, 6),
                        b + shade + between(-6, 6));
                }
            }
            const int armY = top + h / 2;
            for (int x = std::max(cx + 2, left - between(2, 5)); x < left + 2; ++x)
                put(x, armY, r / 2 + between(-10, 10), g / 2, b / 2);
            for (int y = top + h / 2 - 1; y <= top + h / 2 + 1; ++y)
                for (int x = left + w / 2 - 1; x <= left + w / 2 + 1; ++x)
                    sheet.setPixelColor(x, y, background);
            put(std::min(cx + cell - 1, left + w + 1), top + h / 2, 250, 250, 250);
        }
    }
    return sheet;
}

}  // namespace benchsheet
