// SPDX-License-Identifier: GPL-3.0-or-later
// The names Doom's own files hold that the rules of the game list: the
// sprites of its actors, its sound lumps and its status-bar face.
#pragma once

#include <QString>
#include <QStringList>

class DoomNames {
public:
    // The 4-character sprite names of Doom's actors (Doom II's included).
    static const QStringList& sprites();
    // Whether `name` (any case) is one of Doom's sound lumps ("DSPISTOL").
    static bool isSound(const QString& name);
    // The 47 names of the status bar's face pictures for a face of 3
    // characters, level digit filled in; Doom's own face is STF.
    static QStringList faceNames(const QString& face);
    // Whether `name` (any case) is a picture of a Doom actor's sprite:
    // an actor's sprite name, then one or two frame and rotation pairs.
    static bool isSpriteFrame(const QString& name);
};
