// SPDX-License-Identifier: GPL-3.0-or-later
// What Doom's player needs of a skin beyond the archive's own rules (rules
// 12, 20, 21, 28, 32, 36, 47): the game, the frames A to W, the size cap,
// the sprite names of Doom's actors, the status bar's faces and the player
// sounds.
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/finding.h"

#include <QList>
#include <QString>
#include <QStringList>

class DoomPlayerCheck {
public:
    static void run(const CheckContext& c, QList<Finding>* out);

    // The 47 names of the status bar's face pictures for a face of 3
    // characters, level digit filled in.
    static QStringList faceNames(const QString& face);
};
