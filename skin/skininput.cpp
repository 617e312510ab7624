// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skininput.h"

namespace {

// An entry with neither offset set says nothing: the window may keep one
// after a reset, a file never writes one.
SkinOffsets withoutEmptyEntries(const SkinOffsets& offsets)
{
    SkinOffsets kept;
    for (auto it = offsets.begin(); it != offsets.end(); ++it)
        if (it.value()[0] || it.value()[1])
            kept.insert(it.key(), it.value());
    return kept;
}

}  // namespace

bool operator==(const SkinInput& a, const SkinInput& b)
{
    return a.authorName == b.authorName && a.displayName == b.displayName
           && a.spriteName == b.spriteName && a.crouchSpriteName == b.crouchSpriteName
           && a.className == b.className && a.genderWord == b.genderWord
           && a.mugshotSpriteName == b.mugshotSpriteName && a.mugshotPath == b.mugshotPath
           && a.frames == b.frames && a.grid == b.grid
           && withoutEmptyEntries(a.offsets) == withoutEmptyEntries(b.offsets)
           && a.rotationMode == b.rotationMode && a.invert == b.invert
           && a.frameKinds == b.frameKinds && a.sounds == b.sounds
           && a.referencePath == b.referencePath;
}
