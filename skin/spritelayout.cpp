// SPDX-License-Identifier: GPL-3.0-or-later
// Grid slots from sprite lump names.
#include "skin/spritelayout.h"

#include <QMap>

#include <algorithm>

namespace {

QString keyOf(QChar frame, int angleDigit)
{
    return QString(frame) + QString::number(angleDigit);
}

}  // namespace

SpriteLayout SpriteLayout::of(const QList<SpriteLumpName>& names)
{
    SpriteLayout layout;
    bool onlyRotationZero = true;
    bool mirrorsFromLowHalf = false;   // A2A8 .. A4A6: the half from 180 to 360 degrees
    bool mirrorsFromHighHalf = false;  // A8A2 .. A6A4
    for (const SpriteLumpName& name : names) {
        onlyRotationZero = onlyRotationZero && name.rotation == 0;
        if (name.hasMirror()) {
            (name.rotation <= 4 ? mirrorsFromLowHalf : mirrorsFromHighHalf) = true;
        }
    }
    if (names.isEmpty() || onlyRotationZero) {
        layout.rotationMode = 1;
    } else if (mirrorsFromLowHalf != mirrorsFromHighHalf) {
        layout.rotationMode = 5;
        layout.invert = mirrorsFromLowHalf;
    } else {
        layout.rotationMode = 8;
    }

    // Own images first, so that a slot shown by an image of its own never
    // takes a mirrored one.
    QMap<QString, Fill> slots;
    for (int i = 0; i < names.size(); ++i) {
        const SpriteLumpName& name = names.at(i);
        if (name.rotation == 0) {
            for (int digit = 0; digit < 8; ++digit)
                if (!slots.contains(keyOf(name.frame, digit)))
                    slots.insert(keyOf(name.frame, digit), {keyOf(name.frame, digit), i, false});
        } else {
            const QString key = keyOf(name.frame, SpriteLumpName::angleDigitOf(name.rotation));
            if (!slots.contains(key))
                slots.insert(key, {key, i, false});
        }
    }
    for (int i = 0; i < names.size(); ++i) {
        const SpriteLumpName& name = names.at(i);
        if (!name.hasMirror())
            continue;
        const QString key =
            keyOf(name.mirrorFrame, SpriteLumpName::angleDigitOf(name.mirrorRotation));
        if (!slots.contains(key))
            slots.insert(key, {key, i, true});
    }
    for (const Fill& fill : slots) {
        layout.fills.append(fill);
        if (!layout.frames.contains(fill.key.left(1)))
            layout.frames.append(fill.key.left(1));
    }
    std::sort(layout.frames.begin(), layout.frames.end());
    return layout;
}
