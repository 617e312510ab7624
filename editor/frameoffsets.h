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

    // The views the game draws for `frame`, of rotation kind `kind`, in one
    // posture: those written, and in a frame of five the mirrored sides
    // that carry offsets.
    static Copied copy(const OffsetEdits& edits, const QString& frame, int posture, int kind,
                       bool invert);

    // Onto the views each of `frames` writes, by its own kind in `kinds`
    // (the copied frame itself included, which then gets the copy back):
    // Absolute, the same numbers; Relative, each view its own unedited
    // offsets moved as the copied view was moved from its own. Views not
    // copied are left alone; in a frame of five the mirrored sides follow.
    static void paste(OffsetEdits& edits, const Copied& copied, const QStringList& frames,
                      int posture, OffsetEdits::Apply how, const SkinInput& kinds);
};
