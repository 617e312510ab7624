// SPDX-License-Identifier: GPL-3.0-or-later
// One sound a SNDINFO line or a skin's sound key names: whether the game
// finds its lump and can play it (rules 30, 34, 40, 45).
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>
#include <QString>

class SoundReference {
public:
    // `sound` names the sound in the findings, `lumpName` is the lump as
    // written; `entry` and `line` say where.
    static void check(const CheckContext& c, const QString& entry, int line, const QString& sound,
                      const QString& lumpName, QList<Finding>* out);
};
