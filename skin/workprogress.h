// SPDX-License-Identifier: GPL-3.0-or-later
// How a long piece of work (packing a skin, slicing a sheet) tells how far
// it has got and hears that it should stop, with no widgets in sight: the
// window shows it in a progress dialog, a command-line tool could print it.
#pragma once

#include <QString>
#include <QtGlobal>

class WorkProgress {
public:
    virtual ~WorkProgress() = default;

    // A step of the work begins: its name as the user reads it, and its size
    // in units of the step's own (bytes, images); 0 when it cannot be told.
    virtual void begin(const QString& step, qint64 size) = 0;
    // The step has got `done` units far. Any thread of the work may call it.
    virtual void advance(qint64 done) = 0;
    // What the step is on now ("'pain.wav', 2 of 3"); empty for nothing.
    virtual void detail(const QString& text) = 0;
    // Whether the user asked to stop. The work asks between its pieces and
    // then ends as a failure that leaves nothing half-written.
    virtual bool cancelled() const = 0;

    // The same for work that was given no progress to report to.
    static void begin(WorkProgress* progress, const QString& step, qint64 size)
    {
        if (progress)
            progress->begin(step, size);
    }
    static void advance(WorkProgress* progress, qint64 done)
    {
        if (progress)
            progress->advance(done);
    }
    static void detail(WorkProgress* progress, const QString& text)
    {
        if (progress)
            progress->detail(text);
    }
    static bool cancelled(const WorkProgress* progress)
    {
        return progress && progress->cancelled();
    }
};
