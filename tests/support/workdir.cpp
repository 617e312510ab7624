// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/workdir.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

// The old current folder is saved before anything changes. If the temporary folder is invalid, the
// constructor returns and the current folder stays as it was.
WorkDir::WorkDir(bool withBaseAssets, bool withTempAssets) : previous_(QDir::currentPath())
{
    if (!dir_.isValid())
        return;
    QDir root(dir_.path());
    if (withBaseAssets) {
        root.mkdir(".baseassets");
        // Only plain files at the top of the build-time assets folder are copied. Failed copies
        // are ignored.
        const QDir source(QStringLiteral(MORVADEL_BASEASSETS_DIR));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), root.filePath(".baseassets/" + name));
    }
    if (withTempAssets)
        root.mkdir(".tempassets");
    // The current folder is switched last, so relative paths in tests resolve inside the work
    // folder. The destructor body restores it before members such as dir_ are destroyed.
    QDir::setCurrent(dir_.path());
}

WorkDir::~WorkDir()
{
    QDir::setCurrent(previous_);
}

bool WorkDir::writePng(const QString& path, int width, int height, unsigned rgba)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGBA8888);
    // Turns 0xRRGGBBAA into QColor's 0xAARRGGBB. For example, 0xff000080 becomes 0x80ff0000, which
    // is half-transparent red.
    image.fill(QColor::fromRgba(((rgba & 0xff) << 24) | (rgba >> 8)));
    return image.save(path, "PNG");
}

bool WorkDir::writeDamagedPng(const QString& path, int width, int height, PngDamage damage)
{
    // A pattern, so that the compressed data is more than a few bytes.
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 & 255, y * 13 & 255, (x * y) & 255, 255));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    QByteArray bytes = buffer.data();
    // The chunk length sits in the 4 bytes before the first "IDAT". A position below 4 means the
    // chunk was not found or has no room for its length.
    const int type = bytes.indexOf("IDAT");
    if (type < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + type - 4);
    const int data = type + 4;
    if (damage == PngDamage::CutOff) {
        // Keeps the chunk header and half of its data, and drops the rest, the CRC and any later
        // chunks. With length 100, the file ends 50 bytes into the data.
        bytes.truncate(data + int(length / 2));
    } else {
        // XORs up to 8 bytes, starting a third of the way in, while staying off the last 4 data
        // bytes. With length 30, bytes 10 to 17 are changed.
        for (quint32 i = length / 3; i < length / 3 + 8 && i + 4 < length; ++i)
            bytes[data + int(i)] = char(bytes[data + int(i)] ^ 0x5a);
        // The CRC is recomputed over the type and the changed data, then written back. The chunk
        // therefore passes its checksum, and only decompression fails.
        const uLong crc =
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData() + type),
                  uInt(length + 4));
        qToBigEndian<quint32>(quint32(crc), bytes.data() + data + length);
    }
    return writeFile(path, bytes);
}

bool WorkDir::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Succeeds only if every byte was written. WriteOnly truncates any earlier content.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray WorkDir::readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList WorkDir::snapshot()
{
    QStringList entries;
    // Walks the current folder recursively, including hidden entries, and lists each one as path,
    // size and modification time. Sorting makes two snapshots comparable whatever order the walk
    // took.
    QDirIterator it(QStringLiteral("."), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << info.filePath() + ' ' + QString::number(info.size()) + ' '
                       + info.lastModified().toString(Qt::ISODateWithMs);
    }
    entries.sort();
    return entries;
}
