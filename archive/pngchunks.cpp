// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a PNG file's header and leading chunks as the game does.
#include "archive/pngchunks.h"

#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace {

// The eight bytes every PNG file begins with.
const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
// Where the chunk after IHDR starts: 8 signature bytes, then IHDR's 4-byte length, 4-byte type, 13
// data bytes and 4-byte CRC, 8 + 4 + 4 + 13 + 4 = 33.
constexpr qint64 firstChunk = 33;

// Callers make sure four bytes are there at pos; nothing is bounds-checked here.
quint32 be32(const QByteArray& bytes, qint64 pos)
{
    return qFromBigEndian<quint32>(bytes.constData() + pos);
}

bool isType(const QByteArray& bytes, qint64 pos, const char* type)
{
    return memcmp(bytes.constData() + pos, type, 4) == 0;
}

bool depthAllowed(int depth)
{
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
}

bool colourTypeAllowed(int type)
{
    return type == 0 || type == 2 || type == 3 || type == 4 || type == 6;
}

}  // namespace

PngChunks PngChunks::read(const QByteArray& png)
{
    PngChunks p;
    p.signature = png.size() >= 8 && png.startsWith(pngSignature);
    // A file shorter than 33 bytes cannot hold a whole IHDR, so header stays false.
    if (!p.signature || png.size() < firstChunk)
        return p;
    p.header = be32(png, 8) == 13 && isType(png, 12, "IHDR");
    if (!p.header)
        return p;
    p.width = be32(png, 16);
    p.height = be32(png, 20);
    // The five one-byte fields follow the two 4-byte sizes, at bytes 24 to 28.
    p.bitDepth = quint8(png.at(24));
    p.colourType = quint8(png.at(25));
    p.compression = quint8(png.at(26));
    p.filter = quint8(png.at(27));
    p.interlace = quint8(png.at(28));

    qint64 pos = firstChunk;
    bool walking = true;
    // A tail of fewer than 8 bytes ends the walk without setting cutShort.
    while (pos + 8 <= png.size()) {
        const quint32 length = be32(png, pos);
        const QByteArray type = png.mid(int(pos + 4), 4);
        // Length, type, data and CRC: a grAb of length 8 at byte 33 ends at 33 + 12 + 8 = 53.
        const qint64 end = pos + 12 + qint64(length);
        // Tested before the length check, so an IDAT that runs past the end still counts as
        // reached and leaves cutShort false.
        if (walking && (type == "IDAT" || type == "IEND")) {
            p.reachedImage = type == "IDAT";
            walking = false;
            if (type == "IEND")
                break;
        }
        if (end > png.size()) {
            p.cutShort = walking;
            break;
        }
        if (walking) {
            p.beforeImage.append({type, pos, length});
            if (type == "grAb") {
                Grab grab{pos, length, 0, 0};
                // A longer grAb still yields its first eight bytes as x and y.
                if (length >= 8) {
                    grab.x = qint32(be32(png, pos + 8));
                    grab.y = qint32(be32(png, pos + 12));
                }
                p.grabs.append(grab);
                // Nothing after it is listed, not even another grAb, so lastGrab() returns this
                // one.
                if (length != 8) {
                    p.badGrabLength = true;
                    break;
                }
            } else if (type == "tRNS") {
                // Only the last tRNS before the image data counts; a zero length still means
                // present, since only -1 means none.
                p.transparencyLength = length;
            }
        } else if (type == "grAb") {
            // Counted but not recorded, as the game's walk has already ended.
            ++p.grabsAfterImage;
        } else if (type == "IEND") {
            break;
        }
        pos = end;
    }
    return p;
}

QString PngChunks::unreadableReason() const
{
    if (!signature)
        return QStringLiteral("no PNG signature");
    if (!header)
        return QStringLiteral("no 13-byte IHDR header after the signature");
    // Tested before the general depth test so that 16 gets its own wording.
    if (bitDepth == 16)
        return QStringLiteral("16-bit colour depth");
    if (!depthAllowed(bitDepth))
        return QStringLiteral("colour depth %1").arg(bitDepth);
    if (!colourTypeAllowed(colourType))
        return QStringLiteral("colour type %1").arg(colourType);
    if (compression != 0)
        return QStringLiteral("compression method %1").arg(compression);
    if (filter != 0)
        return QStringLiteral("filter method %1").arg(filter);
    if (interlace != 0 && interlace != 1)
        return QStringLiteral("interlace method %1").arg(interlace);
    return QString();
}

std::optional<PngChunks::Grab> PngChunks::lastGrab() const
{
    if (grabs.isEmpty())
        return std::nullopt;
    return grabs.last();
}

bool PngChunks::transparencyIgnored() const
{
    return transparencyLength >= 0 && (colourType == 0 || colourType == 2);
}

QString PngChunks::imageDataProblem(const QByteArray& png, const PngChunks& chunks)
{
    // These files fail before their pixels are read, so the data is not judged.
    if (!chunks.unreadableReason().isEmpty() || chunks.badGrabLength)
        return QString();
    if (!chunks.reachedImage)
        return QStringLiteral("missing");
    // Inflating every sprite would cost several times reading the archive;
    // the image data's checksums find the same damage in a file that was
    // changed or cut after it was written.
    qint64 pos = 8;
    // A second walk from the signature's end, over every chunk up to IEND, not only the leading
    // ones.
    while (pos + 8 <= png.size()) {
        const quint32 length = be32(png, pos);
        const qint64 end = pos + 12 + qint64(length);
        if (end > png.size())
            return QStringLiteral("cut off");
        if (isType(png, pos + 4, "IEND"))
            return QString();
        if (isType(png, pos + 4, "IDAT")) {
            // The CRC covers the type and the data, length + 4 bytes from the type field; the
            // stored CRC follows at pos + 8 + length.
            const uLong crc =
                crc32(crc32(0L, Z_NULL, 0),
                      reinterpret_cast<const Bytef*>(png.constData() + pos + 4), uInt(length + 4));
            if (quint32(crc) != be32(png, pos + 8 + length))
                return QStringLiteral("damaged");
        }
        pos = end;
    }
    // The file ends without an IEND chunk.
    return QStringLiteral("cut off");
}
