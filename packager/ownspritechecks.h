// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packager/skinchecks.h"

#include <QStringList>

// The input checks of "Process Skin" for a skin whose crouching sprites of
// the user's own may lie anywhere.
//
// The checks know a crouching sprite of the user's own by the scratch
// folder that picks live in, and warn when such a sprite would be left out
// for want of a crouching sprite name. A description, or a saved project,
// names its crouching sprites wherever they lie: `ownCrouching` lists the
// grid keys whose crouching sprite is the user's, and they raise that same
// warning, at its place among the checks.
bool runOwnSpriteChecks(const SkinInput& input, const QStringList& ownCrouching,
                        CheckReporter& reporter);
