// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the entries of an archive a user opens, whatever its bytes: each
// entry is read whole, of the size the archive lists and with the CRC-32 it
// lists (summed again here by zlib), or refused with a reason and nothing
// read. The sanitizers watch that no read or write leaves its buffer.
//
// Input: the archive's bytes, written to a file and opened from there.

#include "archive/skinarchivefile.h"
#include "fuzz/fuzzsupport.h"

#include <QDir>
#include <zlib.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = [] {
        fuzzsupport::silenceQtWarnings();
        return QDir(fuzzsupport::scratchFolder()).filePath(QStringLiteral("skin.pk3"));
    }();
    fuzzsupport::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), int(size)));
    SkinArchiveFile archive;
    if (!archive.open(path))
        return 0;
    for (const SkinArchiveFile::Entry& entry : archive.entries()) {
        QByteArray bytes("left over");
        QString error;
        // A small limit: a listed size of gigabytes is not worth allocating.
        if (!archive.read(entry.index, &bytes, &error, qint64(1) << 20)) {
            FUZZ_REQUIRE(!error.isEmpty() && bytes.isEmpty(),
                         QStringLiteral("entry %1 refused without a reason, or with bytes left")
                             .arg(entry.index));
            continue;
        }
        FUZZ_REQUIRE(quint64(bytes.size()) == entry.size,
                     QStringLiteral("entry %1 read %2 bytes, listed %3")
                         .arg(entry.index)
                         .arg(bytes.size())
                         .arg(entry.size));
        const quint32 crc =
            quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                          uInt(bytes.size())));
        FUZZ_REQUIRE(crc == entry.crc || (entry.method != 0 && entry.method != 8),
                     QStringLiteral("entry %1 read with CRC-32 %2, listed %3")
                         .arg(entry.index)
                         .arg(crc, 8, 16)
                         .arg(entry.crc, 8, 16));
    }
    return 0;
}
