// SPDX-License-Identifier: GPL-3.0-or-later
// The 256 colours a Doom-format picture's palette indices stand for.
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QVector>

#include <optional>

class GamePalette {
public:
    // A PLAYPAL lump holds several palettes of 256 RGB triples; the game
    // draws pictures with the first.
    static constexpr int lumpSize = 768;

    // Doom's palette, as Freedoom ships it, built into the program: what
    // the game draws a picture with when no archive brings a PLAYPAL.
    static const GamePalette& doom();
    // The first palette of a PLAYPAL lump; none for a lump too short to
    // hold one.
    static std::optional<GamePalette> fromLump(const QByteArray& playpal);

    QRgb colour(int index) const { return colours_.at(index); }
    // 256 opaque colours.
    const QVector<QRgb>& colours() const { return colours_; }

private:
    explicit GamePalette(const uchar* rgb);
    QVector<QRgb> colours_;
};
