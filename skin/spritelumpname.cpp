// SPDX-License-Identifier: GPL-3.0-or-later
// Reading sprite lump names backwards.
#include "skin/spritelumpname.h"

#include "skin/skinproject.h"

namespace {

bool isFrame(QChar c)
{
    // '\' is not in the list, so a lump named with it is rejected; only '^' is accepted.
    return skinproject::frameCharacters.contains(c);
}

int rotationOf(QChar c)
{
    // '9' and any non-digit give -1, which makes parse() reject the name.
    return c >= QLatin1Char('0') && c <= QLatin1Char('8') ? c.unicode() - '0' : -1;
}

}  // namespace

std::optional<SpriteLumpName> SpriteLumpName::parse(const QString& stem)
{
    const QString name = stem.toUpper();
    // Six characters mean a name without a mirror; eight mean one mirrored pair.
    if (name.size() != 6 && name.size() != 8)
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (name.at(i).unicode() <= 0x20 || name.at(i).unicode() >= 0x7f)
            return std::nullopt;
    SpriteLumpName parsed;
    parsed.sprite = name.left(4);
    parsed.frame = name.at(4);
    parsed.rotation = rotationOf(name.at(5));
    if (!isFrame(parsed.frame) || parsed.rotation < 0)
        return std::nullopt;
    if (name.size() == 8) {
        parsed.mirrorFrame = name.at(6);
        parsed.mirrorRotation = rotationOf(name.at(7));
        // A view drawn from every direction has no other side to mirror to.
        if (!isFrame(parsed.mirrorFrame) || parsed.mirrorRotation < 1 || parsed.rotation == 0)
            return std::nullopt;
    }
    return parsed;
}

std::optional<SpriteLumpName> SpriteLumpName::ofFile(const QString& path)
{
    return parse(skinproject::lumpNameOf(path));
}

int SpriteLumpName::angleDigitOf(int rotation)
{
    // Rotation 1 gives digit 0, 2 gives 7, 5 gives 4, and 8 gives 1.
    return (9 - rotation) % 8;
}
