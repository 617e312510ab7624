// SPDX-License-Identifier: GPL-3.0-or-later
// Felzenszwalb and Huttenlocher's two passes of one-dimensional lower
// envelopes of parabolas: linear in the number of cells, and exact.
#include "editor/distancetransform.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 far = std::numeric_limits<qint64>::max() / 4;

// One line of the transform in place: f[q] becomes min over p of
// f[p] + (q - p)^2. `v` and `z` are scratch space of n and n + 1 cells.
void envelope(qint64* f, int n, qint64* out, int* v, double* z)
{
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        if (f[q] >= far)
            continue;
        while (true) {
            const int p = v[k];
            if (f[p] >= far) {
                // Only possible for the first entry: a far cell is no parabola.
                v[k] = q;
                z[k] = -std::numeric_limits<double>::infinity();
                z[k + 1] = std::numeric_limits<double>::infinity();
                break;
            }
            const double s =
                (double(f[q] + qint64(q) * q) - double(f[p] + qint64(p) * p)) / (2.0 * (q - p));
            if (s <= z[k]) {
                if (k == 0) {
                    v[0] = q;
                    z[1] = std::numeric_limits<double>::infinity();
                    break;
                }
                --k;
                continue;
            }
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = std::numeric_limits<double>::infinity();
            break;
        }
    }
    if (f[v[0]] >= far) {
        for (int q = 0; q < n; ++q)
            out[q] = far;
        return;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        const qint64 d = q - v[k];
        out[q] = d * d + f[v[k]];
    }
}

}  // namespace

QVector<qint64> distancetransform::squared(const QVector<quint8>& mask, int width, int height)
{
    // A border of unset cells around the mask stands for everything beyond it.
    const int w = width + 2;
    const int h = height + 2;
    QVector<qint64> grid(w * h, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grid[(y + 1) * w + x + 1] = mask.at(y * width + x) ? far : 0;

    const int longest = std::max(w, h);
    QVector<qint64> line(longest), out(longest);
    QVector<int> v(longest);
    QVector<double> z(longest + 1);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[y] = grid.at(y * w + x);
        envelope(line.data(), h, out.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y)
            grid[y * w + x] = out.at(y);
    }
    for (int y = 0; y < h; ++y) {
        qint64* row = grid.data() + y * w;
        envelope(row, w, out.data(), v.data(), z.data());
        std::copy(out.constData(), out.constData() + w, row);
    }

    QVector<qint64> result(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result[y * width + x] = grid.at((y + 1) * w + x + 1);
    return result;
}
