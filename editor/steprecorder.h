// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of the undo history: which changes of the skin project make a
// step, what a step is called, and when a change joins the step before it.
// The window tells it what the user is doing and hands it the project after
// each input; it answers with the step to keep, if any.
#pragma once

#include "skin/skininput.h"

#include <QString>

#include <optional>

class StepRecorder {
public:
    // What the user did, as the Edit menu names it ("Apply to All Frames"),
    // and what it may join: steps with the same non-empty key in a row are
    // one step.
    struct Cause {
        QString name;
        QString mergeKey;
    };
    // The project before and after one step.
    struct Step {
        Cause cause;
        SkinInput before;
        SkinInput after;
    };

    // Typing into one field: every key of a burst joins one step; moving
    // the focus away ends the burst.
    Cause typing(const QString& fieldLabel) const;
    // Arrow-key nudges of one sprite join until something else is done.
    static Cause nudge(const QString& slot);
    // The offset fields of one sprite: steps of a spin box join as typing
    // does.
    Cause offsetField(const QString& axis, const QString& slot) const;
    // A command of its own: a button, a menu entry, a pick, a drag.
    static Cause command(const QString& text);

    // The project as shown now: after opening, New, saving, undo or redo.
    // The next step starts from here and joins nothing before it.
    void reset(const SkinInput& shown);
    const SkinInput& shown() const { return shown_; }

    // The command about to change the project; it names the next step.
    void note(const Cause& cause);
    // While held (a command runs that changes the project in several
    // moves), record() keeps nothing; the release records the whole.
    void hold() { ++held_; }
    bool release() { return held_ > 0 && --held_ == 0; }
    bool held() const { return held_ > 0; }
    // The focus moved: a burst of typing ends.
    void endBurst() { ++burst_; }

    // The step from the last project to `now`, if they differ. The noted
    // cause is used up either way: a cause that changed nothing does not
    // name a later change. Unnamed changes are called "Change".
    std::optional<Step> record(const SkinInput& now);

    // Whether `next` joins `last`, the step on top of the history.
    static bool merges(const Step& last, const Step& next);
    // The one step they make together; empty when it changes nothing (a
    // nudge there and back), so the history drops it.
    static std::optional<Step> merged(const Step& last, const Step& next);

private:
    SkinInput shown_;
    std::optional<Cause> noted_;
    int held_ = 0;
    int burst_ = 0;
};
