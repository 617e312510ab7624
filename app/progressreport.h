// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of the dialog seam (Dialogs::progress): what long work
// shows while it runs.
#pragma once

#include <QString>
#include <QtGlobal>

// A progress dialog for long work, driven from the user-interface thread
// while the work runs elsewhere (see ProgressRun). It closes when it goes.
class ProgressReport {
public:
    virtual ~ProgressReport() = default;
    // A step begins: its name, and its size in units; 0 shows a busy bar.
    virtual void step(const QString& name, qint64 size) = 0;
    // How far the step has got, and what it is on (may be empty).
    virtual void moved(qint64 done, const QString& detail) = 0;
    // Whether the user has pressed Cancel.
    virtual bool cancelled() = 0;
    // Whether the dialog is on screen, taking the window's input.
    virtual bool onScreen() const = 0;
};
