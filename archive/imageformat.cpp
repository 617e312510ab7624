// SPDX-License-Identifier: GPL-3.0-or-later
// Recognises the picture formats the game reads.
#include "archive/imageformat.h"

#include <QtEndian>

namespace {

quint16 le16(const QByteArray& d, int pos)
{
    return qFromLittleEndian<quint16>(d.constData() + pos);
}

quint32 le32(const QByteArray& d, int pos)
{
    return qFromLittleEndian<quint32>(d.constData() + pos);
}

bool isPcx(const QByteArray& d)
{
    if (d.size() < 128)
        return false;
    const int version = quint8(d.at(1)), encoding = quint8(d.at(2)), bits = quint8(d.at(3));
    return quint8(d.at(0)) == 0x0a && version <= 5 && encoding == 1
           && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool isTga(const QByteArray& d)
{
    if (d.size() < 18)
        return false;
    const int colourMap = quint8(d.at(1)), type = quint8(d.at(2)), depth = quint8(d.at(16));
    const bool typeOk =
        type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colourMap <= 1 && typeOk && depthOk && le16(d, 12) > 0 && le16(d, 14) > 0;
}

}  // namespace

bool ImageFormat::doomPatchSize(const QByteArray& d, int* width, int* height)
{
    // The game's test: at least 13 bytes, a size of 1 to 2048 each way, one
    // column starting right after the column table (even where the data
    // ends there) and none other at or past the end. A column may start
    // inside the header; the game then reads its posts from there. Where
    // the game reads a table that runs past the end of the lump, this
    // refuses instead.
    if (d.size() < 13)
        return false;
    const int w = le16(d, 0), h = le16(d, 2);
    if (w <= 0 || h <= 0 || w > 2048 || h > 2048 || 8 + 4 * qint64(w) > d.size())
        return false;
    const quint32 tableEnd = quint32(8 + 4 * w);
    bool columnAtTableEnd = false;
    for (int x = 0; x < w; ++x) {
        const quint32 column = le32(d, 8 + 4 * x);
        if (column == tableEnd)
            columnAtTableEnd = true;
        else if (column >= quint32(d.size()))
            return false;
    }
    if (!columnAtTableEnd)
        return false;
    *width = w;
    *height = h;
    return true;
}

ImageFormat::Kind ImageFormat::of(const QByteArray& d)
{
    if (d.startsWith(QByteArray("\x89PNG", 4)))
        return Kind::Png;
    if (d.startsWith(QByteArray("\xff\xd8\xff", 3)))
        return Kind::Jpeg;
    if (d.startsWith("DDS "))
        return Kind::Dds;
    if (d.startsWith("IMGZ"))
        return Kind::Imgz;
    int w, h;
    if (doomPatchSize(d, &w, &h))
        return Kind::DoomPatch;
    if (isPcx(d))
        return Kind::Pcx;
    if (isTga(d))
        return Kind::Tga;
    return Kind::None;
}
