// SPDX-License-Identifier: GPL-3.0-or-later
// What goes wrong where when the game reads a text lump of a skin.
#pragma once

#include <QString>

struct LumpProblem {
    enum class Effect {
        ScriptError,  // the game stops: "Script error, ... line N:"
        DropsSkin,    // the skin being read is removed
        Ignored,      // the game skips it, or reads it otherwise than meant
    };
    int line = 0;
    QString text;  // the game's own words where it has any
    Effect effect = Effect::Ignored;
};
