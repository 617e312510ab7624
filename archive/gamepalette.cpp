// SPDX-License-Identifier: GPL-3.0-or-later
// Palettes from PLAYPAL bytes; Doom's own is compiled in from
// archive/freedoom/PLAYPAL.lmp (see the LICENSE beside it).
#include "archive/gamepalette.h"

extern const unsigned char morvadelDoomPalette[GamePalette::lumpSize];

GamePalette::GamePalette(const uchar* rgb) : colours_(256)
{
    for (int i = 0; i < 256; ++i)
        colours_[i] = qRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
}

const GamePalette& GamePalette::doom()
{
    static const GamePalette palette(morvadelDoomPalette);
    return palette;
}

std::optional<GamePalette> GamePalette::fromLump(const QByteArray& playpal)
{
    if (playpal.size() < lumpSize)
        return std::nullopt;
    return GamePalette(reinterpret_cast<const uchar*>(playpal.constData()));
}
