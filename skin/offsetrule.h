// SPDX-License-Identifier: GPL-3.0-or-later
// Which draw offsets a grid image gets: one set by hand wins, then those its
// file carries, then the middle of its bottom row.
#pragma once

#include "skin/skininput.h"

#include <QSize>

#include <optional>

namespace offsetrule {

// x = width / 2 (fraction dropped), y = height - 1.
SpriteOffset bottomCentre(const QSize& size);

// The offsets an image is written with.
SpriteOffset effective(const std::optional<SpriteOffset>& set,
                       const std::optional<SpriteOffset>& inFile, const QSize& size);

// The offsets the engine draws a mirrored image with: x' = width - x - 1.
SpriteOffset mirrored(const SpriteOffset& offset, int width);

// The offset set for one slot of a grid entry (posture 0 standing,
// 1 crouching), if any.
std::optional<SpriteOffset> setOffset(const SkinOffsets& offsets, const QString& key, int posture);

}  // namespace offsetrule
