// SPDX-License-Identifier: GPL-3.0-or-later
// Offsets presets: common placements measured from the image's size.
#pragma once

#include "editor/offsetedits.h"

#include <QSize>
#include <QString>
#include <QStringList>

class OffsetPreset {
public:
    enum class Kind {
        BottomCentre,  // x = w / 2, y = h - 1: where a sprite starts
        OnTheFloor,    // x = w / 2, y = h - 4: feet sunk into the floor, as monsters stand
        Centred,       // x = w / 2, y = h / 2: projectiles and effects
    };
    // In Kind order, as the window lists them.
    static QStringList names();

    static SpriteOffset of(Kind kind, const QSize& size);

    // Gives every slot with a loadable image the preset's offsets.
    static void apply(OffsetEdits& edits, Kind kind, const QList<GridSlot>& slots,
                      const OffsetEdits::ImageOf& imageOf);
};
