// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packager/skinchecks.h"

#include <QStringList>

// Records each box of the checks as "error: text" or "warning: text" and
// answers the first `ignores` warnings with Ignore, the rest with Ok.
class RecordingReporter : public CheckReporter {
public:
    explicit RecordingReporter(int ignores = 0) : ignoresLeft(ignores) {}

    void error(const QString& text) override { boxes << QStringLiteral("error: ") + text; }

    bool ignoreWarning(const QString& text) override
    {
        boxes << QStringLiteral("warning: ") + text;
        if (ignoresLeft <= 0)
            return false;
        --ignoresLeft;
        return true;
    }

    int ignoresLeft;
    QStringList boxes;
};
