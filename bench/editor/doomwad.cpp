// SPDX-License-Identifier: GPL-3.0-or-later
// The WAD format is a header, a directory of 16-byte entries and raw lumps;
// all numbers little-endian.
#include "bench/editor/doomwad.h"

#include <QFile>
#include <QtEndian>

namespace {

// Neither helper checks bounds. Every caller first checks that the read lies inside the buffer:
// the 12-byte header, the directory size and the picture's column table.
qint32 int32At(const QByteArray& b, qint64 pos)
{
    return qFromLittleEndian<qint32>(b.constData() + pos);
}
qint16 int16At(const QByteArray& b, qint64 pos)
{
    return qFromLittleEndian<qint16>(b.constData() + pos);
}

}  // namespace

// Reads the whole file, checks the magic, checks that count 16-byte entries fit, then checks each
// lump. Each failure returns with *error set, so error must point somewhere. Names are cut at the
// first NUL and upper-cased: "troo" padded with zeros becomes "TROO".
DoomWad DoomWad::read(const QString& path, QString* error)
{
    DoomWad wad;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return wad;
    }
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !(data.startsWith("IWAD") || data.startsWith("PWAD"))) {
        *error = QStringLiteral("not a WAD file");
        return wad;
    }
    const qint32 count = int32At(data, 4);
    const qint32 table = int32At(data, 8);
    // 64-bit arithmetic keeps a huge count times 16 from overflowing the check.
    if (count < 0 || table < 0 || qint64(table) + qint64(count) * 16 > data.size()) {
        *error = QStringLiteral("the directory lies outside the file");
        return wad;
    }
    for (qint32 i = 0; i < count; ++i) {
        const qint64 entry = table + qint64(i) * 16;
        Lump lump;
        lump.pos = int32At(data, entry);
        lump.size = int32At(data, entry + 4);
        lump.name = QString::fromLatin1(data.mid(int(entry + 8), 8).constData(), 8)
                        .section(QChar(0), 0, 0)
                        .toUpper();
        // pos and size are 64-bit here, so their sum cannot overflow.
        if (lump.pos < 0 || lump.size < 0 || lump.pos + lump.size > data.size()) {
            *error = QStringLiteral("lump %1 lies outside the file").arg(lump.name);
            return wad;
        }
        wad.lumps_ << lump;
    }
    wad.data_ = data;
    // Only the first PLAYPAL of at least 768 bytes counts, and only its first 256 RGB triples.
    // Without one the directory is cleared, so sprites() finds nothing.
    for (const Lump& l : wad.lumps_) {
        if (l.name != QLatin1String("PLAYPAL") || l.size < 768)
            continue;
        const QByteArray pal = wad.lump(l);
        for (int c = 0; c < 256; ++c)
            wad.palette_ << qRgb(uchar(pal[3 * c]), uchar(pal[3 * c + 1]), uchar(pal[3 * c + 2]));
        break;
    }
    if (wad.palette_.isEmpty()) {
        *error = QStringLiteral("no PLAYPAL");
        wad.lumps_.clear();
    }
    return wad;
}

// Header: width, height, left offset, top offset (16 bits each), then one
// 32-bit start per column. A column is posts of (top delta, length, pad,
// pixels, pad) up to a top delta of 255. A delta not beyond the previous
// post's top counts from that top, which lets columns run past 255 rows.
bool DoomWad::picture(const QByteArray& b, Sprite* sprite) const
{
    if (b.size() < 8)
        return false;
    const int width = int16At(b, 0);
    const int height = int16At(b, 2);
    if (width <= 0 || height <= 0 || 8 + 4 * qint64(width) > b.size())
        return false;
    sprite->offset = {int16At(b, 4), int16At(b, 6)};
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < width; ++x) {
        qint64 pos = int32At(b, 8 + 4 * x);
        int lastTop = -1;
        // A column ends at a 0xff delta or when pos leaves the buffer. A start offset outside the
        // picture gives an empty column.
        while (pos >= 0 && pos < b.size() && uchar(b[int(pos)]) != 0xff) {
            if (pos + 3 > b.size())
                return false;
            const int delta = uchar(b[int(pos)]);
            // Example: deltas 200 and then 100 in one column. 100 is not beyond 200, so the second
            // post starts at row 300.
            const int top = delta <= lastTop ? lastTop + delta : delta;
            lastTop = top;
            const int length = uchar(b[int(pos + 1)]);
            if (pos + 3 + length > b.size())
                return false;
            for (int i = 0; i < length; ++i)
                if (top + i < height)
                    image.setPixel(x, top + i, palette_.at(uchar(b[int(pos + 3 + i)])));
            // 4 + length skips the delta, the length, both pad bytes and the pixels.
            pos += 4 + length;
        }
    }
    sprite->image = image;
    return true;
}

// Markers are matched by suffix, so any name ending in S_START opens the section. Zero-size lumps
// are skipped, and pictures that fail to decode are left out.
QVector<DoomWad::Sprite> DoomWad::sprites(const QString& prefix) const
{
    QVector<Sprite> found;
    bool inside = false;
    for (const Lump& l : lumps_) {
        if (l.name.endsWith(QLatin1String("S_START"))) {
            inside = true;
            continue;
        }
        if (l.name.endsWith(QLatin1String("S_END"))) {
            inside = false;
            continue;
        }
        if (!inside || !l.name.startsWith(prefix) || l.size == 0)
            continue;
        Sprite sprite;
        sprite.name = l.name;
        if (picture(lump(l), &sprite))
            found << sprite;
    }
    return found;
}
