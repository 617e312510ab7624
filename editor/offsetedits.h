// SPDX-License-Identifier: GPL-3.0-or-later
// The offset edits of the editor, on the grid's offsets and the facts of the
// image files: nudges, drags, typed values, reset, copy and paste, and the
// same offsets or the same change for every angle of a frame or every frame
// at an angle.
#pragma once

#include "skin/skininput.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// One image of the grid: key "A0" and posture 0 (standing) or 1 (crouching).
struct GridSlot {
    QString key;
    int posture = 0;
};
inline bool operator==(const GridSlot& a, const GridSlot& b)
{
    return a.key == b.key && a.posture == b.posture;
}

// What an edit needs to know about the file behind a slot.
struct SlotImage {
    QSize size;                              // empty when the file does not load
    std::optional<SpriteOffset> fileOffset;  // its grAb chunk, if any
};

class OffsetEdits {
public:
    using ImageOf = std::function<SlotImage(const GridSlot&)>;
    enum class Axes { Both, XOnly, YOnly };
    enum class Apply { Absolute, Relative };

    // Edits `offsets` in place; `imageOf` tells the size and file offsets of
    // any slot.
    OffsetEdits(SkinOffsets& offsets, ImageOf imageOf);

    // Offsets the project file and the game accept: each axis within
    // -32767..32767, a value beyond it at the nearer end (the game would
    // read it as 0). Every edit, preset, paste and prediction goes through
    // it.
    static SpriteOffset bounded(qint64 x, qint64 y);
    static SpriteOffset bounded(const SpriteOffset& offset) { return bounded(offset.x, offset.y); }

    // The offsets the slot is written with, and those it had without any
    // edit (its file's grAb chunk, else bottom centre).
    SpriteOffset effective(const GridSlot& slot) const;
    SpriteOffset unedited(const GridSlot& slot) const;
    bool isSet(const GridSlot& slot) const;

    // Typed values and drags: the offsets become exactly these.
    void set(const GridSlot& slot, const SpriteOffset& offset);
    // Moves the sprite by (dx, dy) pixels as drawn: right and down are
    // positive, so the offsets go the other way. A mirrored view moves its
    // image the other way round horizontally.
    void nudge(const GridSlot& slot, int dx, int dy, bool mirrored = false);
    // Back to bottom centre: the set offset goes, unless the file carries
    // offsets of its own that would then win.
    void reset(const GridSlot& slot);
    // Some axes of `from` into the slot.
    void paste(const GridSlot& slot, const SpriteOffset& from, Axes axes);

    // Every target gets the offsets of `source` (Absolute), or moves by the
    // change `change` that was made to `source` (Relative). The source
    // itself is left as it is.
    void applyTo(const GridSlot& source, const QList<GridSlot>& targets, Apply how,
                 const SpriteOffset& change);
    // Every target moves by `change`.
    void move(const QList<GridSlot>& targets, const SpriteOffset& change);

    // The slots of "Apply to All Angles" and "Apply to All Frames": the
    // angles the rotation mode writes, and the frames of the list.
    static QList<GridSlot> anglesOf(const QString& frame, int posture, int rotationMode,
                                    bool invert);
    static QList<GridSlot> framesAt(const QStringList& frames, int angleDigit, int posture);
    // The frames from `from` to `to` of the list (both included, in list
    // order), at an angle; with `onlyKind` set, only the frames whose
    // rotation kind (from `input`) is that one.
    static QList<GridSlot> framesAt(const SkinInput& input, const QString& from, const QString& to,
                                    int angleDigit, int posture, std::optional<int> onlyKind);

    // The other side of a mirrored pair: in a frame of five views, the
    // angles between front and back stand for the mirror of each other.
    // None for the front, the back, and frames of another kind.
    static std::optional<GridSlot> partnerOf(const GridSlot& slot, int kind);
    // Gives the slot's partner (if any) the slot's offsets as the game
    // mirrors them, x' = width - x - 1, by the partner's width, so that
    // the two sides never differ whichever half is written.
    void keepPairMirrored(const GridSlot& slot, int kind);

private:
    SkinOffsets& offsets_;
    ImageOf imageOf_;
};
