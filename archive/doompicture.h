// SPDX-License-Identifier: GPL-3.0-or-later
// A picture in Doom's own format (the patch format), decoded as the game
// decodes it: palette indices where its columns' posts draw, nothing
// elsewhere, and the offsets from its header.
#pragma once

#include "archive/gamepalette.h"
#include "skin/skininput.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The format: width, height, left and top offset (16-bit little-endian,
// signed), one 32-bit start per column, and at each start a column of
// posts (top delta, length, a pad byte, the pixels, a pad byte) up to a top
// delta of 255. A delta not beyond the previous post's top counts from that
// top ("tall" pictures), and a post is cut off at the picture's bottom.
class DoomPicture {
public:
    // Nothing for bytes that are no Doom-format picture to the game, or
    // whose posts the game would read beyond the end of the data; *reason
    // (when given) then says which, worded to follow "Cannot read 'X': ".
    static std::optional<DoomPicture> decode(const QByteArray& data, QString* reason = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    // The header's left and top offsets: the point the game puts on the
    // actor's position, as a PNG's grAb chunk gives it.
    SpriteOffset offset() const { return offset_; }
    // The palette index drawn at (x, y), or -1 where no post draws.
    int indexAt(int x, int y) const;

    // What the game draws with `palette`: ARGB32, transparent where no post
    // draws.
    QImage image(const GamePalette& palette) const;
    // The same as a palette image (Format_Indexed8) of the palette's 256
    // colours with an index that the picture does not draw made
    // transparent. A picture that draws all 256 indices and leaves pixels
    // transparent has no index to spare: image() then.
    QImage paletteImage(const GamePalette& palette) const;

private:
    DoomPicture() = default;
    int width_ = 0;
    int height_ = 0;
    SpriteOffset offset_;
    QByteArray indices_;  // row by row
    QByteArray drawn_;    // 1 where a post draws, row by row
};
