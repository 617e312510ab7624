// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a WAD file a user opens, whatever its bytes: it opens only with a
// directory inside the file; every lump reads whole, the very bytes its
// entry names, or is refused with a reason and nothing read; names are the
// game's (upper case, at most 8 characters); the sprite range holds no
// lump under 8 bytes, the lookups find the last lump of a
// name in its space; and every lump that is a picture reads as one. The
// sanitizers watch that no read or write leaves its buffer.
//
// Input: the file's bytes, written to a file and opened from there.

#include "archive/gamepicture.h"
#include "archive/wadfile.h"
#include "fuzz/fuzzsupport.h"

#include <QDir>
#include <QtEndian>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir(fuzzsupport::scratchFolder()).filePath("skin.wad");
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    fuzzsupport::writeFile(path, bytes);
    WadFile wad;
    const bool opened = wad.open(path);
    const bool header = size >= 12 && (bytes.startsWith("IWAD") || bytes.startsWith("PWAD"));
    const qint64 count = header ? qFromLittleEndian<qint32>(data + 4) : -1;
    const qint64 directory = header ? qFromLittleEndian<qint32>(data + 8) : -1;
    const bool wellFormed = count >= 0 && directory >= 0 && directory + 16 * count <= qint64(size);
    FUZZ_REQUIRE(opened == wellFormed,
                 opened ? QStringLiteral("opened a file that is no well-formed WAD")
                        : QStringLiteral("refused a well-formed WAD: ") + wad.errorString());
    if (!opened) {
        FUZZ_REQUIRE(wad.errorString().startsWith("Cannot open '" + path + "': "),
                     QStringLiteral("refused in other words: ") + wad.errorString());
        return 0;
    }
    FUZZ_REQUIRE(wad.lumps().size() == count, QStringLiteral("another number of lumps"));
    FUZZ_REQUIRE(wad.isIwad() == bytes.startsWith("IWAD"), QStringLiteral("IWAD told wrong"));
    // A small limit: a listed size of megabytes is not worth reading.
    constexpr qint64 limit = 1 << 16;
    for (const WadFile::Lump& lump : wad.lumps()) {
        const QString what = QStringLiteral("lump %1").arg(lump.index);
        const qint64 entry = directory + 16 * lump.index;
        FUZZ_REQUIRE(lump.pos == qFromLittleEndian<qint32>(data + entry)
                         && lump.size == qFromLittleEndian<qint32>(data + entry + 4),
                     what + QStringLiteral(": position or size other than its entry's"));
        bool gameName = lump.name.size() <= 8;
        for (const QChar c : lump.name)
            gameName = gameName && c.unicode() != 0 && !(c >= 'a' && c <= 'z');
        FUZZ_REQUIRE(gameName,
                     what + QStringLiteral(": a name the game does not read: ") + lump.name);
        if (lump.space == WadFile::Space::Sprites)
            FUZZ_REQUIRE(lump.size >= 8,
                         what + QStringLiteral(": a lump under 8 bytes is a sprite"));
        const int found = wad.find(lump.name, lump.space);
        FUZZ_REQUIRE(found >= lump.index && wad.lumps().at(found).name == lump.name
                         && wad.lumps().at(found).space == lump.space,
                     what + QStringLiteral(": the lookup finds another lump"));

        QByteArray read("left over");
        QString error;
        const bool inside = lump.pos >= 0 && lump.size >= 0 && lump.pos + lump.size <= qint64(size);
        const bool ok = wad.read(lump.index, &read, &error, limit);
        FUZZ_REQUIRE(ok == (inside && lump.size <= limit),
                     what
                         + (ok ? QStringLiteral(": read outside the file or past the limit")
                               : QStringLiteral(": refused: ") + error));
        if (!ok) {
            FUZZ_REQUIRE(read.isEmpty() && !error.isEmpty(),
                         what + QStringLiteral(": refused without a reason, or with bytes"));
            continue;
        }
        FUZZ_REQUIRE(read == bytes.mid(int(lump.pos), int(lump.size)),
                     what + QStringLiteral(": other bytes than its entry names"));
        // Pictures found in it read as pictures, whatever their space.
        if (const std::optional<GamePicture> picture = GamePicture::read(read))
            if (picture->format() == GamePicture::Format::Doom) {
                const DoomPicture& doom = *picture->doomPicture();
                FUZZ_REQUIRE(doom.width() > 0 && doom.height() > 0,
                             what + QStringLiteral(": a picture without pixels"));
            }
    }
    QString error;
    QByteArray read;
    FUZZ_REQUIRE(!wad.read(int(count), &read, &error) && !error.isEmpty(),
                 QStringLiteral("a lump past the directory reads"));
    return 0;
}
