// SPDX-License-Identifier: GPL-3.0-or-later
// The frames one sprite name gets from the archive's lumps, as the game
// installs them: read by the frame rules and by the Doom player's.
#pragma once

#include "archive/checks/checkcontext.h"
#include "archive/checks/checksupport.h"
#include "archive/finding.h"

#include <QList>
#include <QString>

#include <array>

struct SpriteFrames {
    std::array<quint32, checksupport::frameCount> rotations{};  // bit r: rotation r installed
    std::array<const GameLumps::Lump*, checksupport::frameCount> firstLump{};
    int maxFrame = -1;
    QList<const GameLumps::Lump*> pictures;  // the lumps that became frames

    // With `out`, also what the game makes of the lumps on the way: those
    // named after the sprite that are no picture or no frame (rules 14, 15,
    // 48), and frames outside sprites/ (rule 14).
    static SpriteFrames read(const CheckContext& c, const QString& sprite, QList<Finding>* out);
};
