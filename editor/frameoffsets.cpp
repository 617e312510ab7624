// SPDX-License-Identifier: GPL-3.0-or-later
// Frame copies go by angle digit, so that a view only ever lands on the
// same view of another frame.
#include "editor/frameoffsets.h"

FrameOffsets::Copied FrameOffsets::copy(const OffsetEdits& edits, const QString& frame, int posture,
                                        int kind, bool invert)
{
    Copied copied;
    const QList<GridSlot> written = OffsetEdits::anglesOf(frame, posture, kind, invert);
    QList<GridSlot> views = written;
    // A mirrored side has offsets of its own once an edit or an import kept
    // it mirrored; one never touched has nothing the game would show.
    for (const GridSlot& slot : written)
        if (const std::optional<GridSlot> partner = OffsetEdits::partnerOf(slot, kind))
            if (edits.isSet(*partner))
                views << *partner;
    for (const GridSlot& slot : qAsConst(views)) {
        const int digit = slot.key.mid(1).toInt();
        const SpriteOffset now = edits.effective(slot);
        const SpriteOffset own = edits.unedited(slot);
        copied.offsets.insert(digit, now);
        copied.fromOwn.insert(digit,
                              {qint32(qint64(now.x) - own.x), qint32(qint64(now.y) - own.y)});
    }
    return copied;
}

void FrameOffsets::paste(OffsetEdits& edits, const Copied& copied, const QStringList& frames,
                         int posture, OffsetEdits::Apply how, const SkinInput& kinds)
{
    for (const QString& frame : frames) {
        const int kind = kinds.kindOf(frame);
        for (const GridSlot& slot : OffsetEdits::anglesOf(frame, posture, kind, kinds.invert)) {
            const int digit = slot.key.mid(1).toInt();
            if (!copied.offsets.contains(digit))
                continue;
            if (how == OffsetEdits::Apply::Absolute) {
                edits.set(slot, copied.offsets.value(digit));
            } else {
                const SpriteOffset own = edits.unedited(slot);
                const SpriteOffset move = copied.fromOwn.value(digit);
                edits.set(slot,
                          OffsetEdits::bounded(qint64(own.x) + move.x, qint64(own.y) + move.y));
            }
            edits.keepPairMirrored(slot, kind);
        }
    }
}
