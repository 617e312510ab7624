// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QVector>

// The engine's sprite lump names for the angles a rotation mode exports:
// one view of a frame is "<frame><rotation>", and a view the engine draws
// mirrored for the opposite side too is "<frame><rotation><frame><mirror>".
class SpriteNames {
public:
    struct Rotation {
        int angleDigit;      // grid key digit '0'..'7' the image comes from
        int rotation;        // 0 (every direction) or 1..8
        int mirrorRotation;  // 0 when the view has no mirrored partner

        // "A8A2" for frame 'A', rotation 8 mirrored as 2.
        QString suffix(QChar frame) const;
    };

    // The rotation number the engine gives the view of an angle digit; the
    // grid counts angles the other way round: 0 -> 1, 1 -> 8, ..., 7 -> 2.
    static int rotationOf(int angleDigit);

    // The views a mode writes, in writing order. Mode 5 writes the half from
    // 0 to 180 degrees, or with invert the half from 180 to 360 degrees;
    // modes 1 and 8 ignore invert.
    static QVector<Rotation> rotations(int rotationMode, bool invert);
};
