// SPDX-License-Identifier: GPL-3.0-or-later
// A sprite lump name read backwards: which sprite, frame and view an image
// file or archive entry stands for.
#pragma once

#include <QChar>
#include <QString>

#include <optional>

// "BLS7A2A8": sprite BLS7, frame A seen from rotation 2, and the same image
// mirrored as frame A from rotation 8. Only the eight-view naming is read
// (rotations 0 to 8); the engine's sixteen-view extras are not names this
// program writes or fills a grid slot from.
struct SpriteLumpName {
    QString sprite;  // four characters, upper case
    QChar frame;     // 'A' .. ']' or '^' (the file-system spelling of '\')
    int rotation = 0;
    QChar mirrorFrame;
    int mirrorRotation = 0;  // 0: no mirrored use

    bool hasMirror() const { return mirrorRotation != 0; }

    // The stem of a file name or lump ("bls7a1", "BLS7A2A8"), any letter
    // case. Nothing when it does not follow the naming.
    static std::optional<SpriteLumpName> parse(const QString& stem);
    // A file or archive entry as the game names the lump it makes: its
    // stem upper-cased and cut to eight characters (skinproject::
    // lumpNameOf), so that "dguna1.png" is frame A, rotation 1, and
    // "DGUNA2A8-old.png" is DGUNA2A8.
    static std::optional<SpriteLumpName> ofFile(const QString& path);

    // The grid's angle digit that shows rotation 1..8: (9 - r) mod 8.
    static int angleDigitOf(int rotation);
};
