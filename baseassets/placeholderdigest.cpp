// SPDX-License-Identifier: GPL-3.0-or-later
// Digests of the placeholder sprites' pixels.
#include "baseassets/placeholderdigest.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace placeholderdigest {

// Hashes the text "WxH" first and then each row as 8-bit RGBA, so a 32x48 image feeds "32x48" and
// then 48 rows of 128 bytes. The first 8 of SHA-1's 20 result bytes, read big-endian, are the
// digest.
quint64 of(const QImage& image)
{
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QByteArray size =
        QByteArray::number(rgba.width()) + 'x' + QByteArray::number(rgba.height());
    hash.addData(size);
    QByteArray row(rgba.width() * 4, '\0');
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            // A pixel with alpha 0 goes in as four zero bytes, so colours hidden under full
            // transparency cannot change the digest.
            const bool clear = line[4 * x + 3] == 0;
            for (int channel = 0; channel < 4; ++channel)
                row[4 * x + channel] = clear ? char(0) : char(line[4 * x + channel]);
        }
        hash.addData(row);
    }
    return qFromBigEndian<quint64>(hash.result().constData());
}

}  // namespace placeholderdigest
