// SPDX-License-Identifier: GPL-3.0-or-later
// Offset edits on plain values; the window only reads widgets and calls these.
#include "editor/offsetedits.h"

#include "editor/anglerules.h"
#include "skin/grabchunk.h"
#include "skin/offsetrule.h"

#include <algorithm>

// Both values are clamped while still 64-bit and only then narrowed, so a sum of two 32-bit
// offsets that passes the limit stops at the nearer end instead of wrapping; for example, an x of
// limit + 5 is stored as limit.
SpriteOffset OffsetEdits::bounded(qint64 x, qint64 y)
{
    const qint64 limit = GrabChunk::limit;
    return {qint32(std::clamp(x, -limit, limit)), qint32(std::clamp(y, -limit, limit))};
}

OffsetEdits::OffsetEdits(SkinOffsets& offsets, ImageOf imageOf)
    : offsets_(offsets), imageOf_(std::move(imageOf))
{
}

// No set offset is passed, so offsetrule::effective goes by the file's grAb offset, and without
// one by the image size alone.
SpriteOffset OffsetEdits::unedited(const GridSlot& slot) const
{
    const SlotImage image = imageOf_(slot);
    return offsetrule::effective(std::nullopt, image.fileOffset, image.size);
}

// A set offset for the slot's key and posture wins over anything the file carries.
SpriteOffset OffsetEdits::effective(const GridSlot& slot) const
{
    if (const auto set = offsetrule::setOffset(offsets_, slot.key, slot.posture))
        return *set;
    return unedited(slot);
}

bool OffsetEdits::isSet(const GridSlot& slot) const
{
    return offsetrule::setOffset(offsets_, slot.key, slot.posture).has_value();
}

// Every stored offset passes through bounded here, so callers may hand over values past the limit.
void OffsetEdits::set(const GridSlot& slot, const SpriteOffset& offset)
{
    offsets_[slot.key][size_t(slot.posture)] = bounded(offset);
}

// Summing in qint64 lets a nudge at the limit clamp rather than overflow; with now.x 10 and dx 1,
// the stored x is 9, or 11 when mirrored.
void OffsetEdits::nudge(const GridSlot& slot, int dx, int dy, bool mirrored)
{
    const SpriteOffset now = effective(slot);
    // The sprite moves right when its origin moves left within it; drawn
    // mirrored, its columns run the other way.
    const qint64 x = mirrored ? qint64(now.x) + dx : qint64(now.x) - dx;
    set(slot, bounded(x, qint64(now.y) - dy));
}

// When the file's own offset differs from bottom centre, dropping the set offset would let the
// file's offset win, so bottom centre is stored explicitly instead. Otherwise only this posture's
// set offset is cleared.
void OffsetEdits::reset(const GridSlot& slot)
{
    const SlotImage image = imageOf_(slot);
    const SpriteOffset bottom = offsetrule::bottomCentre(image.size);
    if (image.fileOffset && *image.fileOffset != bottom) {
        set(slot, bottom);
        return;
    }
    const auto it = offsets_.find(slot.key);
    if (it == offsets_.end())
        return;
    (*it)[size_t(slot.posture)].reset();
    // An entry with neither offset set says nothing; projects never store one.
    if (!(*it)[0] && !(*it)[1])
        offsets_.erase(it);
}

// Starting from the effective offsets keeps the axis that is not pasted at its current value. The
// result is always stored as a set offset.
void OffsetEdits::paste(const GridSlot& slot, const SpriteOffset& from, Axes axes)
{
    SpriteOffset now = effective(slot);
    if (axes != Axes::YOnly)
        now.x = from.x;
    if (axes != Axes::XOnly)
        now.y = from.y;
    set(slot, now);
}

// The source's offsets are read once, before the loop, and the source is skipped, so every
// Absolute target gets the same value. In Relative mode each target moves from its own effective
// offsets.
void OffsetEdits::applyTo(const GridSlot& source, const QList<GridSlot>& targets, Apply how,
                          const SpriteOffset& change)
{
    const SpriteOffset value = effective(source);
    for (const GridSlot& target : targets) {
        if (target == source)
            continue;
        if (how == Apply::Absolute)
            set(target, value);
        else
            move({target}, change);
    }
}

void OffsetEdits::move(const QList<GridSlot>& targets, const SpriteOffset& change)
{
    for (const GridSlot& target : targets) {
        const SpriteOffset now = effective(target);
        set(target, bounded(qint64(now.x) + change.x, qint64(now.y) + change.y));
    }
}

// Two indexes of the range can give the same digit, so each slot is kept once, in the order first
// met.
QList<GridSlot> OffsetEdits::anglesOf(const QString& frame, int posture, int rotationMode,
                                      bool invert)
{
    const anglerules::Range range = anglerules::angleRange(rotationMode, invert);
    QList<GridSlot> result;
    for (int index = range.minimum; index <= range.maximum; ++index) {
        const GridSlot slot{frame + QString::number(anglerules::angleDigit(index)), posture};
        // 360 degrees is the image of 0 degrees.
        if (!result.contains(slot))
            result.append(slot);
    }
    return result;
}

QList<GridSlot> OffsetEdits::framesAt(const QStringList& frames, int angleDigit, int posture)
{
    QList<GridSlot> result;
    for (const QString& frame : frames)
        result.append({frame + QString::number(angleDigit), posture});
    return result;
}

// An unknown `from` means the start of the list and an unknown `to` means its end. Reversed names
// are swapped, so with frames A to E, "D" to "B" gives B, C, D.
QList<GridSlot> OffsetEdits::framesAt(const SkinInput& input, const QString& from,
                                      const QString& to, int angleDigit, int posture,
                                      std::optional<int> onlyKind)
{
    int first = input.frames.indexOf(from);
    int last = input.frames.indexOf(to);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = input.frames.size() - 1;
    if (first > last)
        std::swap(first, last);
    QStringList frames;
    for (int i = first; i <= last; ++i)
        if (!onlyKind || input.kindOf(input.frames.at(i)) == *onlyKind)
            frames << input.frames.at(i);
    return framesAt(frames, angleDigit, posture);
}

// The digit is read after the key's first character. In kind 5, digits 1 to 3 pair with 7 to 5
// (for example A2 with A6), and 0, 4 and 8 have no partner.
std::optional<GridSlot> OffsetEdits::partnerOf(const GridSlot& slot, int kind)
{
    const int digit = slot.key.mid(1).toInt();
    if (kind != 5 || digit % 4 == 0)
        return std::nullopt;
    return GridSlot{slot.key.left(1) + QString::number(8 - digit), slot.posture};
}

// The mirror is taken by the partner's width, because that is the image flipped. When the
// partner's file does not load, its width is unknown, so the partner is left alone.
void OffsetEdits::keepPairMirrored(const GridSlot& slot, int kind)
{
    const std::optional<GridSlot> partner = partnerOf(slot, kind);
    if (!partner)
        return;
    const SlotImage image = imageOf_(*partner);
    if (image.size.isEmpty())
        return;
    set(*partner, offsetrule::mirrored(effective(slot), image.size.width()));
}
