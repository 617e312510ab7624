// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/pngoffset.h"

#include "skin/wholefile.h"

#include <QFile>
#include <QVector>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
constexpr int ihdrEnd = 33;  // signature (8) + IHDR: length, type, 13 data bytes, CRC
constexpr int grabSize = 20;

quint32 bigEndianAt(const QByteArray& bytes, qint64 pos)
{
    return qFromBigEndian<quint32>(bytes.constData() + pos);
}

bool typeAt(const QByteArray& bytes, qint64 pos, const char* type)
{
    return bytes.size() >= pos + 4 && memcmp(bytes.constData() + pos, type, 4) == 0;
}

quint32 crcOf(const char* data, int length)
{
    const uLong start = crc32(0L, Z_NULL, 0);
    return quint32(crc32(start, reinterpret_cast<const Bytef*>(data), uInt(length)));
}

struct Found {
    qint64 pos;      // of the length field
    quint32 length;  // of the data
};

// The grAb chunks before the first IDAT, found by walking the chunks from
// the first one. A chunk whose length runs past the end of the file ends the
// walk: nothing after it can be told apart from data.
QVector<Found> grabChunks(const QByteArray& png)
{
    QVector<Found> found;
    qint64 pos = 8;
    while (pos + 8 <= png.size()) {
        const quint32 length = bigEndianAt(png, pos);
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

bool holds(const QByteArray& png, const Found& chunk, const QByteArray& wanted)
{
    return chunk.length == 8 && png.mid(chunk.pos, grabSize) == wanted;
}

}  // namespace

QByteArray PngOffset::chunk(qint32 xOffset, qint32 yOffset)
{
    QByteArray bytes(grabSize, '\0');
    char* data = bytes.data();
    qToBigEndian<quint32>(8, data);
    memcpy(data + 4, "grAb", 4);
    qToBigEndian<qint32>(xOffset, data + 8);
    qToBigEndian<qint32>(yOffset, data + 12);
    qToBigEndian<quint32>(crcOf(data + 4, 12), data + 16);
    return bytes;
}

PngOffset::Edit PngOffset::apply(const QByteArray& png, qint32 xOffset, qint32 yOffset)
{
    Edit edit;
    if (png.size() < ihdrEnd || !png.startsWith(signature) || bigEndianAt(png, 8) != 13
        || !typeAt(png, 12, "IHDR"))
        return edit;

    const QByteArray wanted = chunk(xOffset, yOffset);
    const QVector<Found> found = grabChunks(png);
    // Comparing the whole 20 bytes also checks the CRC, so a damaged chunk
    // with the right numbers is mended rather than kept.
    const bool unchanged = found.isEmpty()
                               ? (xOffset == 0 && yOffset == 0)
                               : std::all_of(found.begin(), found.end(),
                                             [&](const Found& f) { return holds(png, f, wanted); });
    if (unchanged) {
        edit.status = Status::Unchanged;
        return edit;
    }

    edit.status = Status::Changed;
    edit.bytes = png;
    if (found.isEmpty()) {
        edit.bytes.insert(ihdrEnd, wanted);
        return edit;
    }
    // From the back, so that a chunk of another length does not move the
    // positions of those still to be replaced.
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        edit.bytes.replace(int(it->pos), int(12 + it->length), wanted);
    return edit;
}

PngOffset::Result PngOffset::setInFile(const QString& path, qint32 xOffset, qint32 yOffset,
                                       QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString());
        return Result::Failed;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString());
        return Result::Failed;
    }
    file.close();

    const Edit edit = apply(content, xOffset, yOffset);
    if (edit.status == Status::NotPng) {
        *error = QStringLiteral("'%1' is not a PNG image.").arg(path);
        return Result::Failed;
    }
    if (edit.status == Status::Unchanged)
        return Result::Unchanged;

    // A write cut short (a full disk) must leave the sprite whole.
    QString reason;
    if (!wholefile::write(path, edit.bytes, &reason)) {
        *error = QStringLiteral("Cannot write '%1': %2").arg(path, reason);
        return Result::Failed;
    }
    return Result::Written;
}
