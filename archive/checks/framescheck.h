// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the frames (rules 14 to 19, 48): which lumps become a skin's
// frames, whether each frame has all its views, and whether the skin has
// enough frames to be kept.
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>

class FramesCheck {
public:
    static void run(const CheckContext& c, QList<Finding>* out);
};
