// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packager/skinchecks.h"

#include <QString>

#include <functional>

// Reports the input checks of "Process Skin" on the terminal: an error on
// stderr, a warning on stderr answered Ignore only when the user asked for
// that beforehand. A message that names a file is put after the place where
// the skin description gave that file.
class ToolCheckReporter : public CheckReporter {
public:
    using PlaceOf = std::function<QString(const QString& text)>;

    ToolCheckReporter(bool ignoreWarnings, PlaceOf placeOf);

    void error(const QString& text) override;
    bool ignoreWarning(const QString& text) override;

    // A warning of the window's as one line for the terminal: its
    // "Ignore to skip ..." line becomes "(--ignore-warnings skips the ...)".
    static QString commandLineWording(const QString& warning);

    // Whether the run stopped at a warning that was not ignored.
    bool stoppedAtWarning() const { return stoppedAtWarning_; }

private:
    QString placed(const QString& text) const;

    bool ignoreWarnings_;
    PlaceOf placeOf_;
    bool stoppedAtWarning_ = false;
};
