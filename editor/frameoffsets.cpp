// SPDX-License-Identifier: GPL-3.0-or-later
// Frame copies go by angle digit, so that a view only ever lands on the
// same view of another frame.
#include "editor/frameoffsets.h"

FrameOffsets::Copied FrameOffsets::copy(const OffsetEdits& edits, const QString& frame, int posture,
                                        int rotationMode, bool invert)
{
    Copied copied;
    for (const GridSlot& slot : OffsetEdits::anglesOf(frame, posture, rotationMode, invert)) {
        const int digit = slot.key.mid(1).toInt();
        const SpriteOffset now = edits.effective(slot);
        const SpriteOffset own = edits.unedited(slot);
        copied.offsets.insert(digit, now);
        copied.fromOwn.insert(digit, {now.x - own.x, now.y - own.y});
    }
    return copied;
}

void FrameOffsets::paste(OffsetEdits& edits, const Copied& copied, const QStringList& frames,
                         int posture, OffsetEdits::Apply how)
{
    for (const QString& frame : frames) {
        for (auto it = copied.offsets.begin(); it != copied.offsets.end(); ++it) {
            const GridSlot slot{frame + QString::number(it.key()), posture};
            if (how == OffsetEdits::Apply::Absolute) {
                edits.set(slot, it.value());
            } else {
                const SpriteOffset own = edits.unedited(slot);
                const SpriteOffset move = copied.fromOwn.value(it.key());
                edits.set(slot, {own.x + move.x, own.y + move.y});
            }
        }
    }
}
