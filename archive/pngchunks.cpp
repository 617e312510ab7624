// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a PNG file's header and leading chunks as the game does.
#include "archive/pngchunks.h"

#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr qint64 firstChunk = 33;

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
    if (!p.signature || png.size() < firstChunk)
        return p;
    p.header = be32(png, 8) == 13 && isType(png, 12, "IHDR");
    if (!p.header)
        return p;
    p.width = be32(png, 16);
    p.height = be32(png, 20);
    p.bitDepth = quint8(png.at(24));
    p.colourType = quint8(png.at(25));
    p.compression = quint8(png.at(26));
    p.filter = quint8(png.at(27));
    p.interlace = quint8(png.at(28));

    qint64 pos = firstChunk;
    bool walking = true;
    while (pos + 8 <= png.size()) {
        const quint32 length = be32(png, pos);
        const QByteArray type = png.mid(int(pos + 4), 4);
        const qint64 end = pos + 12 + qint64(length);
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
                if (length >= 8) {
                    grab.x = qint32(be32(png, pos + 8));
                    grab.y = qint32(be32(png, pos + 12));
                }
                p.grabs.append(grab);
                if (length != 8) {
                    p.badGrabLength = true;
                    break;
                }
            } else if (type == "tRNS") {
                p.transparencyLength = length;
            }
        } else if (type == "grAb") {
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

namespace {

// The bytes of filtered image data the header promises: a filter byte and
// the packed pixels of every row, for each of the seven passes when the
// image is interlaced.
qint64 rawSize(const PngChunks& p)
{
    static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const qint64 bits = qint64(channels[p.colourType]) * p.bitDepth;
    const auto rows = [&](qint64 width, qint64 height) {
        if (width <= 0 || height <= 0)
            return qint64(0);
        return height * (1 + (width * bits + 7) / 8);
    };
    if (p.interlace == 0)
        return rows(p.width, p.height);
    static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const auto& pass : passes)
        total += rows((qint64(p.width) - pass[0] + pass[2] - 1) / pass[2],
                      (qint64(p.height) - pass[1] + pass[3] - 1) / pass[3]);
    return total;
}

}  // namespace

QString PngChunks::imageDataProblem(const QByteArray& png, const PngChunks& chunks)
{
    if (!chunks.unreadableReason().isEmpty() || chunks.badGrabLength)
        return QString();
    if (!chunks.reachedImage)
        return QStringLiteral("missing");
    const qint64 expected = rawSize(chunks);

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return QString();
    char scratch[16384];
    qint64 produced = 0;
    int status = Z_OK;
    qint64 pos = 8;
    while (pos + 8 <= png.size() && status == Z_OK) {
        const quint32 length = be32(png, pos);
        const qint64 end = pos + 12 + qint64(length);
        if (isType(png, pos + 4, "IEND"))
            break;
        if (isType(png, pos + 4, "IDAT")) {
            const qint64 available = qMin<qint64>(length, png.size() - pos - 8);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(png.constData() + pos + 8));
            stream.avail_in = uInt(qMax<qint64>(available, 0));
            // Until zlib wants more input: it may hold output back while
            // its buffer is full.
            do {
                stream.next_out = reinterpret_cast<Bytef*>(scratch);
                stream.avail_out = sizeof scratch;
                status = inflate(&stream, Z_NO_FLUSH);
                produced += qint64(sizeof scratch - stream.avail_out);
            } while (status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0)
                     && produced <= expected);
            if (status == Z_BUF_ERROR)
                status = Z_OK;
        }
        if (end > png.size())
            break;
        pos = end;
    }
    inflateEnd(&stream);
    if (status != Z_OK && status != Z_STREAM_END)
        return QStringLiteral("damaged");
    if (produced < expected)
        return QStringLiteral("cut off");
    if (produced > expected)
        return QStringLiteral("longer than the image");
    return QString();
}
