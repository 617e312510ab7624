// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of SNDINFO and its sounds (rules 30, 31, 34, 40, 44, 45): its
// script errors, the files its sounds name, its random sounds and aliases,
// and the classes its player sounds go to.
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>

class SndInfoCheck {
public:
    static void run(const CheckContext& c, QList<Finding>* out);
};
