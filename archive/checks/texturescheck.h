// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of TEXTURES (rules 26, 27, 46): its syntax, its names and sizes,
// the faces' scale, and whether each patch is a picture.
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>

class TexturesCheck {
public:
    static void run(const CheckContext& c, QList<Finding>* out);
};
