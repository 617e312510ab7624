// SPDX-License-Identifier: GPL-3.0-or-later
// A WorkProgress for tests of the cores: records the steps as they begin and
// how far each got, and cancels at a chosen step, at its beginning or once
// it has got a given number of units far.
#pragma once

#include "skin/workprogress.h"

#include <QList>
#include <QStringList>

#include <atomic>

class RecordingProgress : public WorkProgress {
public:
    QString cancelAt;         // the step to cancel in; empty: never
    qint64 cancelAfter = -1;  // units into that step; -1: as it begins

    QStringList steps;
    QList<qint64> sizes;
    QList<qint64> reached;  // the last `done` of each step
    QStringList details;    // each new one, in order
    bool wentBack = false;  // a step's `done` ever went down

    void begin(const QString& step, qint64 size) override
    {
        steps << step;
        sizes << size;
        reached << 0;
        if (step == cancelAt && cancelAfter < 0)
            stop_ = true;
    }
    void advance(qint64 done) override
    {
        if (reached.isEmpty())
            return;
        if (done < reached.last())
            wentBack = true;
        reached.last() = done;
        if (steps.last() == cancelAt && cancelAfter >= 0 && done >= cancelAfter)
            stop_ = true;
    }
    void detail(const QString& text) override
    {
        if (details.isEmpty() || details.last() != text)
            details << text;
    }
    bool cancelled() const override { return stop_; }

private:
    std::atomic<bool> stop_{false};
};
