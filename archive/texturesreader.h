// SPDX-License-Identifier: GPL-3.0-or-later
// A TEXTURES lump read back the way the game reads it: the graphics it
// defines with their patches, and the script error that stops the game.
#pragma once

#include "archive/lumpproblem.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TexturesReader {
public:
    struct Patch {
        QString name;          // as written
        bool graphic = false;  // "Graphic" rather than "Patch"
        int x = 0, y = 0;
        int line = 0;
    };
    struct Definition {
        QString kind;  // lower case: "graphic", "texture", "walltexture", "flat", "sprite"
        QString name;  // as written; the game keeps 8 characters, upper-cased
        int width = 0, height = 0;
        double xScale = 1.0, yScale = 1.0;
        bool xScaleGiven = false, yScaleGiven = false;
        int offsetX = 0, offsetY = 0;
        bool optional = false;
        QList<Patch> patches;
        int line = 0;
    };
    // `remap [wall|flat|sprite] OLD NEW` at the top level: the texture OLD
    // drawn with the picture lump NEW.
    struct Remap {
        QString oldName, newName;  // as written
        int line = 0;
    };
    struct Reading {
        QList<Definition> definitions;
        QList<Remap> remaps;
        // At most one: the script error at which the game stops.
        QList<LumpProblem> problems;
        bool stopped() const { return !problems.isEmpty(); }
    };

    static Reading read(const QByteArray& text);
};
