// SPDX-License-Identifier: GPL-3.0-or-later
// Makes one undo step of a command that changes the skin project in several
// moves (an import, a pick), whichever way the command ends.
#pragma once

#include "app/mainwindow.h"

class StepBracket {
public:
    StepBracket(MainWindow& window, const QString& name) : window_(window)
    {
        window_.beginStep(name);
    }
    ~StepBracket() { window_.endStep(); }
    StepBracket(const StepBracket&) = delete;
    StepBracket& operator=(const StepBracket&) = delete;

private:
    MainWindow& window_;
};
