// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The draw offsets of a sprite, kept in the private PNG chunk "grAb" that
// ZDoom-family engines read: two signed 32-bit numbers, x then y.
//
// The engines walk the chunks by their length fields and take the last grAb
// before the first IDAT, so this walks them the same way: "grAb" bytes inside
// another chunk's data are never taken for a chunk, and every grAb the engine
// could see ends up holding the requested offsets.
class PngOffset {
public:
    enum class Status {
        Changed,    // bytes holds the new content
        Unchanged,  // the offsets are already there (no grAb counts as 0, 0)
        NotPng,     // no PNG signature and IHDR: nothing may be touched
    };
    struct Edit {
        Status status = Status::NotPng;
        QByteArray bytes;
    };

    // The 20-byte chunk: length 8, "grAb", x, y, CRC of type and data.
    static QByteArray chunk(qint32 xOffset, qint32 yOffset);

    // The content with the offsets in place: every grAb before the first
    // IDAT replaced whole by a proper chunk or, with none there, a new chunk
    // right after IHDR (byte 33).
    static Edit apply(const QByteArray& png, qint32 xOffset, qint32 yOffset);

    enum class Result { Written, Unchanged, Failed };
    // apply() to a file in place. Unchanged and Failed write nothing;
    // Failed sets *error (unreadable, unwritable, not a PNG).
    static Result setInFile(const QString& path, qint32 xOffset, qint32 yOffset, QString* error);
};
