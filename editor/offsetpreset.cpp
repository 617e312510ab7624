// SPDX-License-Identifier: GPL-3.0-or-later
// The presets' arithmetic: whole pixels, fractions dropped.
#include "editor/offsetpreset.h"

QStringList OffsetPreset::names()
{
    return {QStringLiteral("Bottom-centre"), QStringLiteral("On the floor"),
            QStringLiteral("Centred")};
}

// Integer division drops fractions; a 31×57 image gives x 15, with y 56 for bottom-centre, 53 on
// the floor and 28 centred.
SpriteOffset OffsetPreset::of(Kind kind, const QSize& size)
{
    const int x = size.width() / 2;
    switch (kind) {
    case Kind::OnTheFloor: return {x, size.height() - 4};
    case Kind::Centred: return {x, size.height() / 2};
    case Kind::BottomCentre: break;
    }
    return {x, size.height() - 1};
}

// Slots whose image does not load keep their offsets; the others are set through OffsetEdits::set,
// so they are bounded.
void OffsetPreset::apply(OffsetEdits& edits, Kind kind, const QList<GridSlot>& slots,
                         const OffsetEdits::ImageOf& imageOf)
{
    for (const GridSlot& slot : slots) {
        const QSize size = imageOf(slot).size;
        if (!size.isEmpty())
            edits.set(slot, of(kind, size));
    }
}
