// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/skinproject.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The draw offsets of one sprite image, as its grAb chunk carries them: the
// point of the image (from its top-left corner) that the engine puts on the
// actor's position.
struct SpriteOffset {
    qint32 x = 0;
    qint32 y = 0;
};
inline bool operator==(const SpriteOffset& a, const SpriteOffset& b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const SpriteOffset& a, const SpriteOffset& b)
{
    return !(a == b);
}

// Offsets set for the [standing, crouching] images of one grid entry. An
// image with none set is written with the offsets its file carries in a grAb
// chunk, and without one at the middle of its bottom row.
using OffsetPair = std::array<std::optional<SpriteOffset>, 2>;
// Key as in SkinGrid; entries only where an offset was set.
using SkinOffsets = QMap<QString, OffsetPair>;

// Everything "Process Skin" reads from the window, copied into plain values
// so that the checks and the packager never touch a widget.
struct SkinInput {
    using SoundLists = std::array<QStringList, skinproject::soundCategoryCount>;

    QString authorName;
    QString displayName;
    QString spriteName;
    QString crouchSpriteName;
    QString className;
    QString genderWord = skinproject::defaultGender;  // "Male", "Female" or "Other"
    QString mugshotSpriteName;
    QString mugshotPath;  // empty: no mugshot image chosen

    QStringList frames = skinproject::defaultFrameList();  // frame list, sorted
    SkinGrid grid = skinproject::defaultGrid();
    SkinOffsets offsets;
    int rotationMode = skinproject::defaultRotationMode;  // 1, 5 or 8
    bool invert = false;
    // Frames drawn with a rotation kind of their own ("E" -> 8, "H" -> 1);
    // every other frame takes rotationMode. A frame's 5 draws the half the
    // skin's invert switch chooses, so that one switch turns every
    // five-view frame and a pair never ends up drawn from both halves.
    QMap<QString, int> frameKinds;

    // 1, 5 or 8: the views written for `frame`.
    int kindOf(const QString& frame) const { return frameKinds.value(frame, rotationMode); }

    // Chosen sound paths per category, in skinproject::soundCategories() order.
    SoundLists sounds;

    // A picture drawn under the sprites while their offsets are edited;
    // empty: none. Kept in the project, never packaged.
    QString referencePath;
};

bool operator==(const SkinInput& a, const SkinInput& b);
inline bool operator!=(const SkinInput& a, const SkinInput& b)
{
    return !(a == b);
}
