// SPDX-License-Identifier: GPL-3.0-or-later
// "Copy Frame Offsets" and "Paste Frame Offsets": the offsets of every view
// of one frame, put on the same views of other frames.
#pragma once

#include "editor/offsetedits.h"

#include <QMap>
#include <QStringList>

class FrameOffsets {
public:
    // By angle digit: the view's offsets, and how far they lie from those
    // it has without any edit (its file's grAb, else bottom-centre).
    struct Copied {
        QMap<int, SpriteOffset> offsets;
        QMap<int, SpriteOffset> fromOwn;
        bool isEmpty() const { return offsets.isEmpty(); }
    };

    // The views the rotation mode writes for `frame` in one posture.
    static Copied copy(const OffsetEdits& edits, const QString& frame, int posture,
                       int rotationMode, bool invert);

    // Onto each of `frames` (the copied frame itself included, which then
    // gets the copy back): Absolute, the same numbers; Relative, each view
    // its own unedited offsets moved as the copied view was moved from its
    // own. Views not copied are left alone.
    static void paste(OffsetEdits& edits, const Copied& copied, const QStringList& frames,
                      int posture, OffsetEdits::Apply how);
};
