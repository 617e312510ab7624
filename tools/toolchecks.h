// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packager/skinchecks.h"

#include <QStringList>

// The input checks of "Process Skin" for a skin that a description rather
// than the window put together.
//
// The window knows a crouching sprite of the user's own by the scratch
// folder its picks live in, and warns when such a sprite would be left out
// for want of a crouching sprite name. A description names its crouching
// sprites directly, wherever they lie: `ownCrouching` lists the grid keys
// whose crouching sprite it gave, and they raise that same warning, at its
// place among the checks.
bool runToolChecks(const SkinInput& input, const QStringList& ownCrouching,
                   CheckReporter& reporter);
