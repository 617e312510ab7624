// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/spritenames.h"

QString SpriteNames::Rotation::suffix(QChar frame) const
{
    QString text = QString(frame) + QString::number(rotation);
    // A mirror of 0 adds nothing, so frame 'A' at rotation 5 gives just "A5".
    if (mirrorRotation != 0)
        text += QString(frame) + QString::number(mirrorRotation);
    return text;
}

int SpriteNames::rotationOf(int angleDigit)
{
    // Digit 3 gives (8 - 3) % 8 + 1 = 6; the % 8 turns digit 0's 8 into 0, so that digit gives 1.
    return (8 - angleDigit) % 8 + 1;
}

QVector<SpriteNames::Rotation> SpriteNames::rotations(int rotationMode, bool invert)
{
    QVector<Rotation> views;
    if (rotationMode == 1) {
        views.append({0, 0, 0});
    } else if (rotationMode == 8) {
        for (int digit = 0; digit < 8; ++digit)
            views.append({digit, rotationOf(digit), 0});
    } else {
        // Five views; the three in between also stand for their mirror image
        // (rotation r mirrored as 10 - r).
        const int first = invert ? 4 : 0;
        // Any mode but 1 or 8 comes here. Without invert, digits 0 to 4 give rotations 1, 8, 7, 6,
        // 5, the middle three mirrored as 2, 3, 4; with invert, digits 4 to 7 and then 0 give 5,
        // 4, 3, 2, 1, mirrored as 6, 7, 8.
        for (int step = 0; step <= 4; ++step) {
            const int digit = (first + step) % 8;
            const int rotation = rotationOf(digit);
            const bool edge = step == 0 || step == 4;
            views.append({digit, rotation, edge ? 0 : 10 - rotation});
        }
    }
    return views;
}
