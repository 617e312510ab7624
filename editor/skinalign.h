// SPDX-License-Identifier: GPL-3.0-or-later
// "Align to Anchors" on a skin's grid: which views are anchors (offsets set
// by hand, or a grAb chunk in their file), which get predicted offsets, and
// the placement of a sprite just picked into a slot.
#pragma once

#include "editor/offsetalign.h"
#include "editor/offsetedits.h"
#include "skin/skininput.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class SkinAlign {
public:
    // Offsets an alignment set, by slot ("A10": key and posture): while a
    // slot still holds them, nobody chose them, so they are no anchor.
    using Predicted = QMap<QString, SpriteOffset>;
    using ReadImage = std::function<QImage(const QString& path)>;

    struct Outcome {
        int anchors = 0;  // 0: nothing was changed
        int aligned = 0;  // views that got predicted offsets
    };

    // Predicts the offsets of every view the skin writes (standing, and
    // crouching with a crouch sprite name) that is no anchor, in
    // input.offsets, and records them in *predicted. Each posture is a set
    // of its own. Placeholder images are left alone: they stand for
    // sprites still to come, not for this one. Without any anchor nothing
    // changes.
    static Outcome alignAll(SkinInput& input, Predicted* predicted, const ReadImage& read);

    // Where the rule places the image now in `slot`, when the slot's
    // rotation has an anchor among the other views of its posture.
    static std::optional<SpriteOffset> placeNew(const SkinInput& input, const GridSlot& slot,
                                                const Predicted& predicted, const ReadImage& read);

    static QString slotName(const GridSlot& slot);
    static bool isPlaceholder(const QString& path);
};
