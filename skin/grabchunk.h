// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and reading the grAb chunk of a PNG file, the chunk in which
// ZDoom-family engines keep a sprite's draw offsets.
#pragma once

#include "skin/skininput.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

class GrabChunk {
public:
    struct Place {
        qint64 pos;      // of the chunk's length field
        quint32 length;  // of its data
    };

    // The grAb chunks before the first IDAT, found by walking the chunks
    // from the first one by their length fields, as the engine does: the
    // four bytes "grAb" inside another chunk's data are never taken for a
    // chunk. A chunk whose length runs past the end of the file ends the
    // walk, since nothing after it can be told apart from data.
    static QVector<Place> places(const QByteArray& png);

    // The offsets the engine takes from the file: those of the last grAb
    // chunk before the image data; an offset beyond +-32767 counts as 0.
    // None for a file without such a chunk, or that is no PNG file.
    static std::optional<SpriteOffset> read(const QByteArray& png);
    static std::optional<SpriteOffset> readFile(const QString& path);

    // The engine's limit; a value beyond it is read as 0.
    static constexpr qint32 limit = 32767;
};
