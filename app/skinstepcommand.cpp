// SPDX-License-Identifier: GPL-3.0-or-later
// The undo command over two project descriptions; StepRecorder decides
// which steps join.
#include "app/skinstepcommand.h"

#include <utility>

SkinStepCommand::SkinStepCommand(StepRecorder::Step step, Show show)
    : step_(std::move(step)), show_(std::move(show))
{
    setText(step_.cause.name);
}

void SkinStepCommand::undo()
{
    done_ = false;
    show_(step_.before);
}

void SkinStepCommand::redo()
{
    if (done_)
        return;
    done_ = true;
    show_(step_.after);
}

int SkinStepCommand::id() const
{
    // Every step may join another; the rule decides which.
    return 1;
}

bool SkinStepCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const SkinStepCommand*>(other);
    if (!StepRecorder::merges(step_, next->step_))
        return false;
    if (const auto joined = StepRecorder::merged(step_, next->step_))
        step_ = *joined;
    else
        setObsolete(true);  // there and back again: the stack drops it
    return true;
}
