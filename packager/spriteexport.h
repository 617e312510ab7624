// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/skininput.h"

#include <QString>

#include <optional>

// Writes the skin's sprites into the staging folder under their lump names,
// each with its draw offsets: those set for its grid slot, else those its
// file carries in a grAb chunk, else the middle of its bottom row, so the
// engine stands the sprite on the floor.
class SpriteExport {
public:
    static constexpr qint64 largestSpriteFile = qint64(256) << 20;

    // Makes <staging>/sprites, sprites/standing and sprites/crouching, then
    // writes the views the frame's rotation kind uses for every frame of the list:
    // standing ones always, crouching ones when a crouch sprite name is set.
    // Stops at the first failure with *error set.
    static bool run(const SkinInput& input, const QString& stagingPath, QString* error);

    // One sprite: a copy of `source` with its permission bits and the
    // offsets of its own grAb chunk or, without one, x = width / 2,
    // y = height - 1. A copy whose source already holds its offsets is byte
    // for byte the source and keeps its times too. A source that is no PNG
    // image, does not decode to its last row or is larger than
    // largestSpriteFile is refused.
    static bool writeSprite(const QString& source, const QString& target, QString* error);
    // The same with the offsets set for the sprite's slot: `offset` when
    // given, else the offsets of the source's own grAb chunk, else the
    // bottom centre above. A copy that needs no new offsets is byte for byte
    // the source.
    static bool writeSprite(const QString& source, const QString& target,
                            const std::optional<SpriteOffset>& offset, QString* error);
};
