// SPDX-License-Identifier: GPL-3.0-or-later
// The full skin the packaging and checking benchmarks measure, made in the
// current directory, and the median they report.
#pragma once

#include "skin/skininput.h"

#include <QRandomGenerator>

#include <vector>

namespace benchskin {

// 29 frames x 8 angles x 2 postures = 464 sprites of 48 x 64 in
// .tempassets/, with some structure and some noise as a sheet crop would
// have; `soundsPerCategory` Ogg-looking sounds of 100 KB in each of the
// eight categories; a 32 x 32 mugshot; mode 8.
SkinInput make(QRandomGenerator& random, int soundsPerCategory);

// Only the sprites of make(), one for every slot of the grid.
void prepareSprites(SkinInput& input, QRandomGenerator& random);

// A skin "Bench" of every frame in mode 8 with the sprites of make() and no
// sounds or mugshot, for the benchmarks of projects and their history.
SkinInput makeSpritesOnly(QRandomGenerator& random);

double median(std::vector<double> values);

}  // namespace benchskin
