// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures written as the PNG files a skin holds: the image, and the draw
// offsets in a grAb chunk.
#pragma once

#include "skin/skininput.h"

#include <QByteArray>
#include <QImage>

#include <optional>

class PicturePng {
public:
    // The PNG file of `image`, written by libpng: a palette image
    // (Format_Indexed8) as a palette PNG (colour type 3) of its colour
    // table, each colour of alpha 0 transparent through tRNS; any other
    // image as 8-bit RGBA, or RGB when it has no alpha channel. With
    // `offset`, a grAb chunk holding it stands right after the header, where
    // the game reads it. Empty for a null image.
    static QByteArray encode(const QImage& image, const std::optional<SpriteOffset>& offset);
};
