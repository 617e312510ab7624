// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest skin the checks and the packager take: placeholder sprites,
// two frames, one rotation.
#pragma once

#include "skin/skininput.h"

namespace validskin {

// "Blues", sprite BLS7, class "Megaman", frames A and B, rotation mode 1.
inline SkinInput input()
{
    SkinInput input;
    input.displayName = "Blues";
    input.spriteName = "BLS7";
    input.className = "Megaman";
    input.frames = QStringList{"A", "B"};
    input.rotationMode = 1;
    return input;
}

}  // namespace validskin
