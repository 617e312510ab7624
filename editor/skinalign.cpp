// SPDX-License-Identifier: GPL-3.0-or-later
// The grid seen as sets of pictures for OffsetAlign.
#include "editor/skinalign.h"

#include "skin/grabchunk.h"
#include "skin/offsetrule.h"
#include "skin/spritenames.h"

namespace {

// One written view: its slot, the path it holds in that posture, and the rotation SpriteNames
// gives for its angle digit.
struct View {
    GridSlot slot;
    QString path;
    int rotation = 0;
};

QString pathOf(const SkinInput& input, const GridSlot& slot)
{
    // A key missing from the grid reads as an empty path; posture 1 takes the crouching path, any
    // other posture the standing one.
    const SpritePaths paths = input.grid.value(slot.key);
    return slot.posture == 1 ? paths.second : paths.first;
}

// The views of one posture that the skin writes, each frame by its own
// kind, placeholders left out.
QVector<View> viewsOf(const SkinInput& input, int posture)
{
    QVector<View> views;
    // Views come in input.frames' order, and within a frame in the order rotations() lists its
    // angles.
    for (const QString& frame : input.frames) {
        for (const SpriteNames::Rotation& r :
             SpriteNames::rotations(input.kindOf(frame), input.invert)) {
            const GridSlot slot{frame + QString::number(r.angleDigit), posture};
            const QString path = pathOf(input, slot);
            if (!path.isEmpty() && !SkinAlign::isPlaceholder(path))
                views.append({slot, path, r.rotation});
        }
    }
    return views;
}

// The anchor offsets of a view, if it is one.
std::optional<SpriteOffset> anchorOffset(const SkinInput& input, const View& view,
                                         const SkinAlign::Predicted& predicted)
{
    const std::optional<SpriteOffset> set =
        offsetrule::setOffset(input.offsets, view.slot.key, view.slot.posture);
    // Offsets set in the skin decide alone: when they equal what an alignment predicted for the
    // slot, the view is no anchor, and its file's grAb chunk is not consulted.
    if (set) {
        const QString name = SkinAlign::slotName(view.slot);
        if (predicted.contains(name) && predicted.value(name) == *set)
            return std::nullopt;
        return set;
    }
    // With no offsets set, the picture's own grAb offsets, if it has any, make it an anchor.
    return GrabChunk::readFile(view.path);
}

// A mirrored side's offsets may lie past the limit when the predicted ones
// lie near it.
void setOffset(SkinOffsets& offsets, const GridSlot& slot, const SpriteOffset& offset)
{
    offsets[slot.key][size_t(slot.posture)] = OffsetEdits::bounded(offset);
}

// The other side of a pair a frame of five draws mirrored takes the
// predicted offsets along, as an edit by hand would give them.
void mirrorPartner(SkinInput& input, const GridSlot& slot, const SpriteOffset& offset,
                   const SkinAlign::ReadImage& read)
{
    const std::optional<GridSlot> partner =
        OffsetEdits::partnerOf(slot, input.kindOf(slot.key.left(1)));
    // A slot without a mirrored pair has no partner.
    if (!partner)
        return;
    // A placeholder is no drawing of the pair's other side.
    const QString path = pathOf(input, *partner);
    if (path.isEmpty() || SkinAlign::isPlaceholder(path))
        return;
    const QImage image = read(path);
    // An unreadable partner keeps its offsets, since mirroring needs the image's width.
    if (!image.isNull())
        setOffset(input.offsets, *partner, offsetrule::mirrored(offset, image.width()));
}

}  // namespace

QString SkinAlign::slotName(const GridSlot& slot)
{
    return slot.key + QString::number(slot.posture);
}

bool SkinAlign::isPlaceholder(const QString& path)
{
    return path.startsWith(QLatin1String(".baseassets/"));
}

SkinAlign::Outcome SkinAlign::alignAll(SkinInput& input, Predicted* predicted,
                                       const ReadImage& read)
{
    Outcome outcome;
    // The crouching posture counts only when the skin has a crouch sprite name.
    const int postures = input.crouchSpriteName.isEmpty() ? 1 : 2;
    QVector<QVector<View>> groups;
    QVector<QVector<AlignPicture>> sets;
    for (int posture = 0; posture < postures; ++posture) {
        QVector<View> views = viewsOf(input, posture);
        QVector<AlignPicture> set;
        QVector<View> kept;
        for (const View& view : views) {
            const QImage image = read(view.path);
            // An unreadable image is left out of both set and kept, so the i-th result of the
            // alignment still belongs to the i-th kept view.
            if (image.isNull())
                continue;
            const std::optional<SpriteOffset> anchor = anchorOffset(input, view, *predicted);
            set.append({image, view.rotation, view.slot.key.at(0), bool(anchor),
                        anchor.value_or(SpriteOffset{})});
            kept.append(view);
            outcome.anchors += anchor ? 1 : 0;
        }
        groups.append(kept);
        sets.append(set);
    }
    // Without an anchor, neither the offsets nor *predicted change.
    if (outcome.anchors == 0)
        return outcome;
    for (int g = 0; g < sets.size(); ++g) {
        const QVector<OffsetAlign::Result> results = OffsetAlign::align(sets.at(g));
        for (int i = 0; i < results.size(); ++i) {
            const OffsetAlign::Estimate e = results.at(i).estimate;
            // Results estimated as Anchor or BottomCentre are neither written nor counted.
            if (e == OffsetAlign::Estimate::Anchor || e == OffsetAlign::Estimate::BottomCentre)
                continue;
            const GridSlot& slot = groups.at(g).at(i).slot;
            setOffset(input.offsets, slot, results.at(i).offset);
            mirrorPartner(input, slot, results.at(i).offset, read);
            // Recorded so that, while the slot keeps these offsets, anchorOffset no longer counts
            // it as an anchor.
            predicted->insert(slotName(slot), results.at(i).offset);
            ++outcome.aligned;
        }
    }
    return outcome;
}

std::optional<SpriteOffset> SkinAlign::placeNew(const SkinInput& input, const GridSlot& slot,
                                                const Predicted& predicted, const ReadImage& read)
{
    const QVector<View> views = viewsOf(input, slot.posture);
    QVector<AlignPicture> set;
    int target = -1;
    bool rotationAnchored = false;
    int rotation = -1;
    for (const View& view : views)
        if (view.slot == slot)
            rotation = view.rotation;
    // A slot that is not a written view of its posture (empty, a placeholder, or an angle its
    // frame's kind leaves out) gets no placement.
    if (rotation < 0)
        return std::nullopt;
    for (const View& view : views) {
        if (view.slot == slot) {
            target = set.size();
            // The target enters unanchored, and its image is read even if null; a null image is
            // turned away below, once the set is built.
            set.append({read(view.path), view.rotation, view.slot.key.at(0), false, {}});
            continue;
        }
        // Only anchors weigh in a prediction: the other views are not read.
        const std::optional<SpriteOffset> anchor = anchorOffset(input, view, predicted);
        if (!anchor)
            continue;
        const QImage image = read(view.path);
        if (image.isNull())
            continue;
        set.append({image, view.rotation, view.slot.key.at(0), true, *anchor});
        // A prediction needs an anchor of the target's own rotation, not just any anchor.
        rotationAnchored = rotationAnchored || view.rotation == rotation;
    }
    if (!rotationAnchored || set.at(target).image.isNull())
        return std::nullopt;
    // The whole set is aligned, and only the target's result is kept.
    const OffsetAlign::Result result = OffsetAlign::align(set).at(target);
    // A BottomCentre estimate gives no placement.
    if (result.estimate == OffsetAlign::Estimate::BottomCentre)
        return std::nullopt;
    return result.offset;
}
