// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVector>
#include <QtEndian>

// Doom-format pictures and WAD files built byte by byte in the tests, so
// that the expected bytes never come from the readers under test.
namespace doomfixture {

inline QByteArray le16(int value)
{
    char bytes[2];
    qToLittleEndian<qint16>(qint16(value), bytes);
    return QByteArray(bytes, 2);
}

inline QByteArray le32(qint64 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(quint32(value), bytes);
    return QByteArray(bytes, 4);
}

// One post of a column: its top delta as stored, and its palette indices.
struct Post {
    int delta;
    QByteArray pixels;
};
using Column = QVector<Post>;

// A column's bytes: each post as delta, length, pad, pixels, pad; then 255.
inline QByteArray columnBytes(const Column& column)
{
    QByteArray bytes;
    for (const Post& post : column)
        bytes +=
            char(post.delta) + QByteArray(1, char(post.pixels.size())) + '\0' + post.pixels + '\0';
    return bytes + char(0xff);
}

// Header (width, height, left, top), the column table, then the columns in
// order, each starting where the previous one ended.
inline QByteArray picture(int width, int height, int left, int top, const QVector<Column>& columns)
{
    QByteArray head = le16(width) + le16(height) + le16(left) + le16(top);
    QByteArray body;
    const qint64 tableEnd = 8 + 4 * qint64(columns.size());
    for (const Column& column : columns) {
        head += le32(tableEnd + body.size());
        body += columnBytes(column);
    }
    return head + body;
}

struct Lump {
    QByteArray name;  // as stored, up to 8 bytes
    QByteArray data;
};

// "IWAD" or "PWAD", the lumps' data after the header, the directory last.
inline QByteArray wad(const QVector<Lump>& lumps, const QByteArray& magic = "PWAD")
{
    QByteArray data;
    QByteArray directory;
    for (const Lump& lump : lumps) {
        directory += le32(12 + data.size()) + le32(lump.data.size())
                     + lump.name.leftJustified(8, '\0', true);
        data += lump.data;
    }
    return magic + le32(lumps.size()) + le32(12 + data.size()) + data + directory;
}

}  // namespace doomfixture
