// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding Doom-format pictures column by column, as the game does.
#include "archive/doompicture.h"

#include "archive/imageformat.h"

#include <QtEndian>

#include <algorithm>

std::optional<DoomPicture> DoomPicture::decode(const QByteArray& data, QString* reason)
{
    QString ignored;
    if (!reason)
        reason = &ignored;
    DoomPicture picture;
    if (!ImageFormat::doomPatchSize(data, &picture.width_, &picture.height_)) {
        *reason = QStringLiteral("it is no Doom-format picture");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    picture.offset_ = {qFromLittleEndian<qint16>(bytes + 4), qFromLittleEndian<qint16>(bytes + 6)};
    const int width = picture.width_, height = picture.height_;
    picture.indices_.fill('\0', width * height);
    picture.drawn_.fill('\0', width * height);
    char* indices = picture.indices_.data();
    char* drawn = picture.drawn_.data();
    for (int x = 0; x < width; ++x) {
        qint64 pos = qFromLittleEndian<quint32>(bytes + 8 + 4 * x);
        int top = -1;
        // The game walks a column while four bytes are left and no 255
        // ends it; a column cut short just ends.
        while (pos < size - 3 && bytes[pos] != 0xff) {
            const int delta = bytes[pos];
            top = delta <= top ? top + delta : delta;
            const int length = bytes[pos + 1];
            const int drawnLength = std::min(length, height - top);
            if (drawnLength > 0) {
                if (pos + 3 + drawnLength > size) {
                    *reason = QStringLiteral("column %1 of the Doom-format picture runs past the "
                                             "end of its data")
                                  .arg(x);
                    return std::nullopt;
                }
                for (int i = 0; i < drawnLength; ++i) {
                    const int at = (top + i) * width + x;
                    indices[at] = char(bytes[pos + 3 + i]);
                    drawn[at] = 1;
                }
            }
            pos += length + 4;
        }
    }
    return picture;
}

int DoomPicture::indexAt(int x, int y) const
{
    const int at = y * width_ + x;
    return drawn_.at(at) ? int(uchar(indices_.at(at))) : -1;
}

QImage DoomPicture::image(const GamePalette& palette) const
{
    QImage image(width_, height_, QImage::Format_ARGB32);
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            const int index = indexAt(x, y);
            line[x] = index < 0 ? qRgba(0, 0, 0, 0) : palette.colour(index);
        }
    }
    return image;
}

QImage DoomPicture::paletteImage(const GamePalette& palette) const
{
    bool used[256] = {};
    bool anyTransparent = false;
    for (int at = 0; at < width_ * height_; ++at) {
        if (drawn_.at(at))
            used[uchar(indices_.at(at))] = true;
        else
            anyTransparent = true;
    }
    // The highest index the picture leaves alone stands for "nothing
    // drawn". The game maps each colour of a palette PNG to the palette
    // index of that very colour, and an index whose tRNS alpha is 0 to
    // transparency; with the palette's own colours every drawn pixel keeps
    // its colour, so the software renderer draws the PNG as it draws the
    // Doom-format picture.
    int spare = 255;
    while (spare >= 0 && used[spare])
        --spare;
    if (spare < 0 && anyTransparent)
        return image(palette);
    QImage image(width_, height_, QImage::Format_Indexed8);
    QVector<QRgb> colours = palette.colours();
    if (spare >= 0 && anyTransparent)
        colours[spare] = qRgba(0, 0, 0, 0);
    image.setColorTable(colours);
    for (int y = 0; y < height_; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width_; ++x) {
            const int index = indexAt(x, y);
            line[x] = uchar(index < 0 ? spare : index);
        }
    }
    return image;
}
