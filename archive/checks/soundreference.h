// SPDX-License-Identifier: GPL-3.0-or-later
// One sound a SNDINFO line or a skin's sound key names: whether the game
// finds its lump and can play it (rules 30, 34, 40, 45).
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>
#include <QString>
#include <QStringList>

class SoundReference {
public:
    // `sound` names the sound in the findings, `lumpName` is the lump as
    // written; `entry` and `line` say where. A short name that neither the
    // archive nor what is known of the game's files holds goes to
    // `gameNames`, for one note of them all (see noteGameNames).
    static void check(const CheckContext& c, const QString& entry, int line, const QString& sound,
                      const QString& lumpName, QList<Finding>* out, QStringList* gameNames);
    // The note for the sound lumps `names` of `entry` that only the game's
    // own files may hold; nothing when there are none.
    static void noteGameNames(const QString& entry, const QStringList& names, QList<Finding>* out);
};
