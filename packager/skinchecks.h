// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/skininput.h"

#include <QString>

// Receives the boxes of the input checks. The window shows them as message
// boxes; tests record them.
class CheckReporter {
public:
    virtual ~CheckReporter() = default;
    // An error: the run stops after it.
    virtual void error(const QString& text) = 0;
    // A warning with Ok / Ignore: true when the user answered Ignore.
    virtual bool ignoreWarning(const QString& text) = 0;
};

// Runs the input checks of "Process Skin" in their fixed order and stops at
// the first failure. True when the run may go on. Reads files, writes none.
bool runSkinChecks(const SkinInput& input, CheckReporter& reporter);
