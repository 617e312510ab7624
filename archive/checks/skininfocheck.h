// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of SKININFO and S_SKIN (rules 6 to 10, 13, 40, 42): what the
// game reads of each lump, and each skin's name, sprites, face, gender,
// scale, other keys and sound keys.
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>

class SkinInfoCheck {
public:
    static void run(const CheckContext& c, QList<Finding>* out);
};
