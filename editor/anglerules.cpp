// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/anglerules.h"

#include "skin/spritenames.h"

namespace anglerules {

// Mode 1 offers only angle 0 and mode 8 offers 0 to 7. Any other mode offers half a circle, 0 to
// 4, or 4 to 8 when inverted, and both halves include index 4.
Range angleRange(int rotationMode, bool invert)
{
    switch (rotationMode) {
    case 1: return {0, 0};
    case 8: return {0, 7};
    default: return invert ? Range{4, 8} : Range{0, 4};
    }
}

int angleDigit(int angleIndex)
{
    return angleIndex == 8 ? 0 : angleIndex;
}

QString angleCaption(int angleIndex)
{
    // Each step is 45 degrees, so index 3 gives "135°".
    return QString::number(45 * angleIndex) + QChar(0x00B0);
}

std::optional<SliderMove> invertSwitched(int rotationMode, bool checked, int angleIndex)
{
    // Mirroring 8 - angleIndex sends index 1 (45°) to 7 (315°) and leaves index 4 where it is.
    if (rotationMode != 5)
        return std::nullopt;
    // Mirror the angle onto the other half: a degrees become 360 - a.
    return SliderMove{angleRange(5, checked), 8 - angleIndex};
}

SliderMove rotationModeChosen(int rotationMode, bool invert, int angleIndex)
{
    const Range range = angleRange(rotationMode, invert);
    switch (rotationMode) {
    case 1: return {range, 0};
    // Index 8 lies outside 0 to 7 and would clamp to 7, so it moves to 0, which uses the same
    // images.
    case 8: return {range, angleIndex == 8 ? std::optional<int>(0) : std::nullopt};
    default: {
        // An angle on the half now offered stays; one on the other half is mirrored.
        const bool otherHalf = invert ? angleIndex <= 4 : angleIndex >= 4;
        // With invert set and the slider at 2, the angle is on the other half and goes to 6.
        // Uninverted at 4, it maps to 8 - 4 = 4 and so does not move.
        return {range, otherHalf ? std::optional<int>(8 - angleIndex) : std::nullopt};
    }
    }
}

QString slotCaption(const QString& sprite, const QString& frame, int kind, bool invert,
                    int angleIndex)
{
    const int digit = angleDigit(angleIndex);
    // '?' stands in for the frame letter when the frame is empty.
    const QChar f = frame.isEmpty() ? QChar('?') : frame.at(0);
    // The first matching view wins. A rotation-0 view or a matching angle digit gives the plain
    // caption, and a matching mirror rotation gives the mirrored caption. The result is empty when
    // no view matches.
    for (const SpriteNames::Rotation& view : SpriteNames::rotations(kind, invert)) {
        if (view.rotation == 0 || view.angleDigit == digit)
            return QStringLiteral("Rotation %1: %2%3")
                .arg(view.rotation)
                .arg(sprite, view.suffix(f));
        if (view.mirrorRotation == SpriteNames::rotationOf(digit))
            return QStringLiteral("Rotation %1: %2%3, mirrored from %4%5")
                .arg(view.mirrorRotation)
                .arg(sprite, view.suffix(f), QString(f))
                .arg(view.rotation);
    }
    return QString();
}

QString viewLump(const QString& sprite, const QString& key, int kind)
{
    // Keys shorter than two characters are joined to the sprite name unchanged.
    if (key.size() < 2)
        return sprite + key;
    // A frame of kind 1 is always rotation 0. Otherwise the digits after the frame letter are
    // mapped, and non-numeric digits read as 0.
    const int rotation = kind == 1 ? 0 : SpriteNames::rotationOf(key.mid(1).toInt());
    return sprite + key.at(0) + QString::number(rotation);
}

}  // namespace anglerules
