// SPDX-License-Identifier: GPL-3.0-or-later
// Where a set of sprite images named by the engine's naming goes in the grid,
// and which rotation mode writes those names back.
#pragma once

#include "skin/spritelumpname.h"

#include <QList>
#include <QString>
#include <QStringList>

struct SpriteLayout {
    struct Fill {
        QString key;           // grid key, "A0"
        int source = 0;        // index into the names given to of()
        bool flipped = false;  // the slot shows the image mirrored left to right
    };

    int rotationMode = 1;  // 1, 5 or 8
    bool invert = false;
    QStringList frames;  // the frames the names fill, in character order
    QList<Fill> fills;   // one per filled slot

    // Names of one sprite (one posture). A name fills the slot of its first
    // rotation, rotation 0 every angle of its frame, and the slot of a
    // mirrored second pair gets the image flipped, since that is what the
    // engine shows there. A slot named twice keeps its first fill, and an
    // image of its own beats a mirrored one.
    //
    // The mode is the one whose names "Process Skin" writes for these
    // views: 1 when only rotation 0 is given; 5 when mirrored pairs start on
    // one side only (rotations 2 to 4: invert on, 6 to 8: invert off); 8
    // otherwise.
    static SpriteLayout of(const QList<SpriteLumpName>& names);
};
