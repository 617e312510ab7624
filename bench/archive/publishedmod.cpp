// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the benchmark's published-mod-sized archive.
#include "bench/archive/publishedmod.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QVector>

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace publishedmod {

namespace {

// A 64x80 picture with 6 transparent top rows, each row filled from x = 10 + y % 7 to 53 in one
// colour, with about one pixel in five random, so the PNGs do not compress to nothing.
QByteArray sprite(QRandomGenerator& random)
{
    QImage image(64, 80, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    // OR-ing 0xff000000 sets the QRgb's alpha byte, so every drawn pixel is opaque.
    const QRgb colour = random.generate() | 0xff000000u;
    for (int y = 6; y < 80; ++y)
        for (int x = 10 + y % 7; x < 54; ++x)
            image.setPixel(x, y, random.bounded(5) == 0 ? random.generate() | 0xff000000u : colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // A grAb chunk after the header, as the game reads it.
    const char grab[] = {0, 0, 0, 8, 'g', 'r', 'A', 'b', 0, 0, 0, 32, 0, 0, 0, 79, 0, 0, 0, 0};
    // 33 bytes are the 8-byte PNG signature plus the IHDR chunk (4 length, 4 type, 13 data, 4
    // CRC). The inserted chunk has length 8 and carries 32 and 79 big-endian, the horizontal
    // centre and bottom row of 64x80.
    return bytes.left(33) + QByteArray(grab, sizeof grab) + bytes.mid(33);
}

QByteArray noise(QRandomGenerator& random, int size, const char* magic)
{
    QByteArray bytes(size, '\0');
    // fillRange counts 32-bit words, hence size / 4; any trailing bytes beyond a multiple of 4
    // stay zero.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    bytes.replace(0, int(std::strlen(magic)), magic);
    return bytes;
}

// Adds a copy of `data`, which libzip frees when the archive is written.
bool add(zip_t* zip, const QString& name, const QByteArray& data, bool store)
{
    // qMax keeps the request at one byte or more, so an empty `data` does not ask malloc for zero
    // bytes and risk a null result being taken as failure.
    void* copy = std::malloc(size_t(qMax(1, data.size())));
    if (!copy)
        return false;
    std::memcpy(copy, data.constData(), size_t(data.size()));
    // The final 1 gives the buffer to the source, which frees it; until the source exists, the
    // copy is still ours to free.
    zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(data.size()), 1);
    if (!source) {
        std::free(copy);
        return false;
    }
    const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), source, 0);
    if (index < 0) {
        // After a failed zip_file_add the source is still ours, so it is freed here.
        zip_source_free(source);
        return false;
    }
    // Stored entries skip compression; they are used for the random Ogg noise. Without `store`
    // this is always true.
    return !store || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
}

}  // namespace

bool write(const QString& path, QRandomGenerator& random, const Size& size, QString* error)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    // The pictures of one skin, drawn once and shared by all: the files
    // still count one by one.
    const QStringList views{"1", "2%18", "3%17", "4%16", "5"};
    // 23 frames x 5 views = 115 pictures, indexed as frame * 5 + view.
    QVector<QByteArray> pictures;
    for (int i = 0; i < 23 * 5; ++i)
        pictures << sprite(random);

    QStringList skinInfo, sndInfo, textures;
    bool ok = true;
    for (int s = 0; s < size.skins && ok; ++s) {
        const QString name = QStringLiteral("Marine %1").arg(s + 1);
        // Skin 3 gets folder "m03", sprites "M03A" and "M03C", and face "F03".
        const QString folder = QStringLiteral("m%1").arg(s + 1, 2, 10, QLatin1Char('0'));
        const QString spriteName = QStringLiteral("M%1A").arg(s + 1, 2, 10, QLatin1Char('0'));
        const QString crouchName = QStringLiteral("M%1C").arg(s + 1, 2, 10, QLatin1Char('0'));
        const QString face = QStringLiteral("F%1").arg(s + 1, 2, 10, QLatin1Char('0'));
        skinInfo << "{" << QStringLiteral("  name = \"%1\"").arg(name)
                 << QStringLiteral("  sprite = %1").arg(spriteName)
                 << QStringLiteral("  crouchsprite = %1").arg(crouchName)
                 << QStringLiteral("  face = %1").arg(face) << "  gender = male"
                 << "  class = Marine"
                 << "}";
        for (int frame = 0; frame < 23 && ok; ++frame) {
            const QChar letter('A' + frame);
            for (int v = 0; v < views.size() && ok; ++v) {
                // The copy keeps replace(), which edits in place, off the shared list. Frame C,
                // view "2%18" becomes "sprites/m03/M03AC2C8.png".
                const QString suffix = QString(views.at(v)).replace("%1", letter);
                const QByteArray& picture = pictures.at(frame * 5 + v);
                ok = add(
                    zip,
                    QStringLiteral("sprites/%1/%2%3%4.png").arg(folder, spriteName, letter, suffix),
                    picture, false);
                // Only frames A to H, the first 8, get crouch copies, which reuse the same
                // picture.
                if (ok && frame < 8)
                    ok = add(zip,
                             QStringLiteral("sprites/%1/crouch/%2%3%4.png")
                                 .arg(folder, crouchName, letter, suffix),
                             picture, false);
            }
        }
        static const char* const sounds[] = {"*death",  "*xdeath", "*gibbed", "*pain100", "*pain75",
                                             "*pain50", "*pain25", "*grunt",  "*land",    "*jump"};
        for (int k = 0; k < size.soundsPerSkin && ok; ++k) {
            // Both %1s take the folder, so skin 2's fourth sound is "sounds/m02/m02s3.ogg".
            const QString file = QStringLiteral("sounds/%1/%1s%2.ogg").arg(folder).arg(k);
            ok = add(zip, file, noise(random, size.soundBytes, "OggS"), true);
            const QString logical = QStringLiteral("%1/s%2").arg(folder).arg(k);
            // Player sound names cycle with k % 10, so a skin with more than ten sounds repeats
            // names.
            sndInfo << QStringLiteral("%1 \"%2\"").arg(logical, file)
                    << QStringLiteral("$playeralias \"%1\" male %2 %3")
                           .arg(name, QLatin1String(sounds[k % 10]), logical);
        }
        // The face graphic is a 24x29 texture built from the first shared sprite picture.
        textures << QStringLiteral("graphic %1ST00, 24, 29 { Patch %1PIC, 0, 0 }").arg(face);
        ok =
            ok && add(zip, QStringLiteral("graphics/%1PIC.png").arg(face), pictures.first(), false);
    }
    for (int m = 0; m < size.musicFiles && ok; ++m)
        ok = add(zip, QStringLiteral("music/track%1.ogg").arg(m + 1),
                 noise(random, size.musicBytes, "OggS"), true);
    // The text files are added only if every earlier add succeeded.
    ok = ok && add(zip, "SKININFO.txt", skinInfo.join('\n').toLatin1() + '\n', false)
         && add(zip, "SNDINFO.txt", sndInfo.join('\n').toLatin1() + '\n', false)
         && add(zip, "TEXTURES.txt", textures.join('\n').toLatin1() + '\n', false)
         && add(zip, "README.txt", "A mod of many marines.\n", false);
    if (!ok) {
        *error = QString::fromLocal8Bit(zip_strerror(zip));
        // Discarding leaves nothing written, because libzip writes entries only when the archive
        // is closed.
        zip_discard(zip);
        return false;
    }
    // zip_close compresses and writes every entry, so most of the work and any write error happen
    // here. On failure the handle remains open, so its error is read before it is discarded.
    if (zip_close(zip) != 0) {
        *error = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        return false;
    }
    return true;
}

}  // namespace publishedmod
