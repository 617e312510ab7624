// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <zlib.h>

// Hand-made PNG files for the offset chunk tests, built byte by byte so that
// the expected files do not come from the code under test.
namespace pngfixture {

inline QByteArray be32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

inline QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray typed = type + data;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                            uInt(typed.size()));
    return be32(quint32(data.size())) + typed + be32(quint32(crc));
}

inline QByteArray grab(qint32 x, qint32 y)
{
    return chunk("grAb", be32(quint32(x)) + be32(quint32(y)));
}

inline QByteArray signature()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

// Signature and a 13-byte IHDR of a 2 x 3 RGBA image: the first 33 bytes.
inline QByteArray head()
{
    return signature() + chunk("IHDR", be32(2) + be32(3) + QByteArray("\x08\x06\x00\x00\x00", 5));
}

// head, the chunks before the image data, IDAT, the chunks after it, IEND.
inline QByteArray png(const QList<QByteArray>& before, const QList<QByteArray>& after = {})
{
    QByteArray bytes = head();
    for (const QByteArray& c : before)
        bytes += c;
    bytes += chunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    for (const QByteArray& c : after)
        bytes += c;
    return bytes + chunk("IEND", QByteArray());
}

}  // namespace pngfixture
