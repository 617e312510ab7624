// SPDX-License-Identifier: GPL-3.0-or-later
// A lump's bytes as the picture the game draws of them, told by content,
// never by name: a PNG, a JPEG or a Doom-format picture, with any
// extension or none.
#pragma once

#include "archive/doompicture.h"
#include "archive/gamepalette.h"
#include "skin/skininput.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class GamePicture {
public:
    enum class Format { Png, Jpeg, Doom };

    // Nothing, with *reason worded to follow "Cannot read 'X': ", for bytes
    // the game takes for no picture, for a format this program does not
    // read (DDS, PCX, TGA, IMGZ) and for a Doom-format picture that does
    // not decode. A PNG or JPEG is decoded only when its image is asked for.
    static std::optional<GamePicture> read(const QByteArray& bytes, QString* reason = nullptr);

    Format format() const { return format_; }
    // The offsets the file carries: a PNG's grAb chunk (as the game reads
    // it), a Doom-format picture's header (-32768, which no grAb chunk can
    // hold, as -32767). None for a PNG without grAb and for a JPEG: the game
    // draws those at (0, 0).
    std::optional<SpriteOffset> offset() const { return offset_; }
    const std::optional<DoomPicture>& doomPicture() const { return doom_; }

    // The image; a Doom-format picture drawn with `palette`. Null for a PNG
    // or JPEG whose data does not decode.
    QImage image(const GamePalette& palette) const;
    // The picture as a PNG file with its offsets: a PNG's own bytes; a
    // Doom-format picture as a palette PNG of `palette`'s colours with a
    // grAb chunk; a JPEG as an RGB PNG. Empty for a JPEG that does not
    // decode.
    QByteArray png(const GamePalette& palette) const;

private:
    GamePicture() = default;
    Format format_ = Format::Png;
    QByteArray bytes_;
    std::optional<SpriteOffset> offset_;
    std::optional<DoomPicture> doom_;
};
