// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the pictures (rules 22 to 25, 43): what the game reads of
// each PNG, its grAb offsets, its transparency, its size and its pixels.
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>

class PicturesCheck {
public:
    static void run(const CheckContext& c, QList<Finding>* out);
};
