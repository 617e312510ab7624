// SPDX-License-Identifier: GPL-3.0-or-later
// Long work (Process Skin, Open Spritesheet) run on a thread of its own
// while the window keeps painting, with a progress dialog once it takes a
// while.
#pragma once

#include "skin/workprogress.h"

#include <QString>

#include <chrono>
#include <functional>

class QWidget;

class ProgressRun {
public:
    // Runs `work` on a thread of its own and returns when it has ended.
    // Meanwhile the window keeps painting, user input waits as it would
    // during work on this thread, and the window cannot be closed. Once the
    // work has run longer than showAfter(), a progress dialog from the
    // dialog seam, titled `title` and modal to `parent`, names its steps,
    // shows how far each has got and offers Cancel, which the work hears
    // through its WorkProgress. Short work shows nothing at all.
    static void run(QWidget* parent, const QString& title,
                    const std::function<void(WorkProgress&)>& work);

    // Half a second, unless a test sets another time; zero opens the dialog
    // before the work begins.
    static std::chrono::milliseconds showAfter();
    static void setShowAfter(std::chrono::milliseconds delay);
};
