// SPDX-License-Identifier: GPL-3.0-or-later
// Meijster's first phase (the distance down each column, in two scans over
// whole rows, which keeps memory access in order) and then Felzenszwalb and
// Huttenlocher's lower envelope of parabolas along each row: linear in the
// number of cells, and exact.
#include "editor/distancetransform.h"

#include <algorithm>
#include <limits>

QVector<qint64> distancetransform::squared(const QVector<quint8>& mask, int width, int height)
{
    QVector<qint64> result(width * height, 0);
    if (width <= 0 || height <= 0)
        return result;

    // Rows above and below the mask are unset, so every column reaches one.
    QVector<qint64> g(width * height);
    for (int x = 0; x < width; ++x)
        g[x] = mask.at(x) ? 1 : 0;
    for (int y = 1; y < height; ++y) {
        const quint8* m = mask.constData() + y * width;
        const qint64* above = g.constData() + (y - 1) * width;
        qint64* row = g.data() + y * width;
        for (int x = 0; x < width; ++x)
            row[x] = m[x] ? above[x] + 1 : 0;
    }
    for (int x = 0; x < width; ++x)
        g[(height - 1) * width + x] = std::min<qint64>(g.at((height - 1) * width + x), 1);
    for (int y = height - 2; y >= 0; --y) {
        const qint64* below = g.constData() + (y + 1) * width;
        qint64* row = g.data() + y * width;
        for (int x = 0; x < width; ++x)
            row[x] = std::min(row[x], below[x] + 1);
    }

    // Along each row, with a column of unset cells on either side: n = width
    // + 2 parabolas q -> f(p) + (q - p)^2 whose lower envelope is the answer.
    const int n = width + 2;
    QVector<qint64> f(n);
    QVector<int> v(n);
    QVector<double> z(n + 1);
    for (int y = 0; y < height; ++y) {
        const qint64* column = g.constData() + y * width;
        f[0] = 0;
        f[n - 1] = 0;
        for (int x = 0; x < width; ++x)
            f[x + 1] = column[x] * column[x];
        int k = 0;
        v[0] = 0;
        z[0] = -std::numeric_limits<double>::infinity();
        z[1] = std::numeric_limits<double>::infinity();
        for (int q = 1; q < n; ++q) {
            const double fq = double(f.at(q) + qint64(q) * q);
            auto meet = [&](int p) {
                return (fq - double(f.at(p) + qint64(p) * p)) / (2.0 * (q - p));
            };
            // z[0] is minus infinity, so k stays at 0 or above.
            double s = meet(v.at(k));
            while (s <= z.at(k))
                s = meet(v.at(--k));
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = std::numeric_limits<double>::infinity();
        }
        k = 0;
        qint64* out = result.data() + y * width;
        for (int q = 1; q <= width; ++q) {
            while (z.at(k + 1) < q)
                ++k;
            const qint64 d = q - v.at(k);
            out[q - 1] = d * d + f.at(v.at(k));
        }
    }
    return result;
}
