// SPDX-License-Identifier: GPL-3.0-or-later
// One step of the window's undo history: the skin project before and after,
// shown again through the window when the step is undone or redone.
#pragma once

#include "editor/steprecorder.h"

#include <QUndoCommand>

#include <functional>

class SkinStepCommand : public QUndoCommand {
public:
    using Show = std::function<void(const SkinInput&)>;

    // The step has been done already: the stack's first redo() is skipped.
    SkinStepCommand(StepRecorder::Step step, Show show);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    const StepRecorder::Step& step() const { return step_; }
    // The project was saved after this step: its files have moved.
    void settle(const SkinInput& saved) { step_.after = saved; }

private:
    StepRecorder::Step step_;
    Show show_;
    bool done_ = true;
};
