// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk walk shared by the packager, which writes grAb chunks, and the
// editor, which reads them.
#include "skin/grabchunk.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

bool typeAt(const QByteArray& bytes, qint64 pos, const char* type)
{
    return bytes.size() >= pos + 4 && memcmp(bytes.constData() + pos, type, 4) == 0;
}

qint32 engineValue(const char* data)
{
    const qint32 value = qFromBigEndian<qint32>(data);
    return (value > GrabChunk::limit || value < -GrabChunk::limit) ? 0 : value;
}

}  // namespace

QVector<GrabChunk::Place> GrabChunk::places(const QByteArray& png)
{
    QVector<Place> found;
    qint64 pos = 8;
    while (pos + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        if (typeAt(png, pos + 4, "IDAT"))
            break;
        const qint64 end = pos + 12 + qint64(length);
        if (length > 0x7fffffffu || end > png.size())
            break;
        if (typeAt(png, pos + 4, "grAb"))
            found.append({pos, length});
        pos = end;
    }
    return found;
}

std::optional<SpriteOffset> GrabChunk::read(const QByteArray& png)
{
    if (!png.startsWith(signature))
        return std::nullopt;
    const QVector<Place> found = places(png);
    // The engine reads eight bytes whatever the length says; a shorter
    // chunk cannot hold them.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if (it->length < 8)
            continue;
        const char* data = png.constData() + it->pos + 8;
        return SpriteOffset{engineValue(data), engineValue(data + 4)};
    }
    return std::nullopt;
}

std::optional<SpriteOffset> GrabChunk::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return read(file.readAll());
}
