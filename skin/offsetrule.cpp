// SPDX-License-Identifier: GPL-3.0-or-later
// The offset rule the packager writes by and the editor shows.
#include "skin/offsetrule.h"

namespace offsetrule {

SpriteOffset bottomCentre(const QSize& size)
{
    // A 31 by 40 image gives (15, 39): the middle column, rounded down, of the last row.
    return {qint32(size.width() / 2), qint32(size.height() - 1)};
}

SpriteOffset effective(const std::optional<SpriteOffset>& set,
                       const std::optional<SpriteOffset>& inFile, const QSize& size)
{
    if (set)
        return *set;
    if (inFile)
        return *inFile;
    return bottomCentre(size);
}

SpriteOffset mirrored(const SpriteOffset& offset, int width)
{
    // Width 32 and x 10 give 21; applied twice it gives back the first x.
    return {qint32(width - offset.x - 1), offset.y};
}

std::optional<SpriteOffset> setOffset(const SkinOffsets& offsets, const QString& key, int posture)
{
    const auto it = offsets.constFind(key);
    // A missing key, or a posture other than 0 or 1, gives none rather than an index past the
    // pair.
    if (it == offsets.constEnd() || posture < 0 || posture > 1)
        return std::nullopt;
    return it.value()[size_t(posture)];
}

}  // namespace offsetrule
