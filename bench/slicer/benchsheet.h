// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// The benchmark's spritesheet: a 4096 x 4096 sheet of 2,500 sprites with
// noisy, textured pixels on an opaque background, the kind of sheet that
// saves to several megabytes. The same every run.
namespace benchsheet {

constexpr int side = 4096;

// The same kind of sheet, `sideLength` pixels square.
QImage make(int sideLength = side);

}  // namespace benchsheet
