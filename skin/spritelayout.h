// SPDX-License-Identifier: GPL-3.0-or-later
// Where a set of sprite images named by the engine's naming goes in the grid,
// and which rotation kinds write those names back.
#pragma once

#include "skin/spritelumpname.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct SpriteLayout {
    struct Fill {
        QString key;           // grid key, "A0"
        int source = 0;        // index into the names given to of()
        bool flipped = false;  // the slot shows the image mirrored left to right
    };
    // A name whose picture the game would not show, or shows through
    // another name already.
    struct Unused {
        int source = 0;
        enum class Why { SlotTaken, DrawnMirrored } why = Why::SlotTaken;
    };

    int rotationMode = 1;  // 1, 5 or 8: the skin's mode
    bool invert = false;
    // The frames whose kind is not the skin's mode above: 8 for a frame
    // drawn in eight views, or in five from the other half than `invert`
    // gives; 1 for a frame of rotation 0 alone; 5 for five views among
    // frames of another mode.
    QMap<QString, int> frameKinds;
    QStringList frames;  // the frames the names fill, in character order
    QList<Fill> fills;   // one per filled slot and posture
    QList<Unused> unused;

    // The kind a frame of the layout is written with.
    int kindOf(const QString& frame) const { return frameKinds.value(frame, rotationMode); }

    // Names of one sprite (one posture). The grid gets what the game shows
    // in each view: a name fills the slot of its first rotation, rotation 0
    // every angle of its frame, and the slot of a mirrored second pair gets
    // the image flipped. A slot named twice keeps its first fill. A view
    // drawn both by an image of its own and by the mirror of another keeps
    // the mirror, unless all eight views of the frame are drawn apart.
    //
    // Each frame takes the kind that writes its names back as the game
    // shows them: 1 for rotation 0 alone; 5 for mirrored pairs (rotation r
    // mirrored as 10 - r) that start on one half only, rotations 2 to 4
    // inverted, 6 to 8 not; 8 otherwise, with the mirrored views written as
    // flipped copies. The skin's mode is the most common kind among the
    // frames with more than one view (5 before 8 at a tie), 1 when there
    // are none.
    static SpriteLayout of(const QList<SpriteLumpName>& names);
    // Names of both postures, `postures` giving 0 (standing) or 1
    // (crouching) for each name: a frame whose postures need different
    // kinds takes 8. `fills` then hold the slots of both postures; the
    // caller tells them apart by the posture of their source.
    static SpriteLayout of(const QList<SpriteLumpName>& names, const QList<int>& postures);
};
