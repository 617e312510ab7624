// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skinproject.h"

namespace skinproject {

// The 29 frame characters run 'A' to 'Z', then '[', ']' and '^' with '\' left out, in ascending
// character code. defaultGrid() takes its frames in this order, and isFrame() in
// spritelumpname.cpp accepts exactly these.
const QString frameCharacters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^");
const QString defaultClassName = QStringLiteral("Megaman");
const QString defaultGender = QStringLiteral("Male");
// This is the standing image of grid key "A0": frame A, digit 0, file number 1.
const QString firstPreviewImage = QStringLiteral(".baseassets/BLS7A1.png");

const QStringList& genderWords()
{
    // Built once on the first call, so the returned reference stays valid for the whole run.
    static const QStringList words = {QStringLiteral("Male"), QStringLiteral("Female"),
                                      QStringLiteral("Other")};
    return words;
}

QStringList defaultFrameList()
{
    QStringList frames;
    // Steps by character code from 'A' to 'H' inclusive, giving eight frames.
    for (QChar c = 'A'; c <= 'H'; c = QChar(c.unicode() + 1))
        frames << QString(c);
    return frames;
}

SkinGrid defaultGrid()
{
    SkinGrid grid;
    for (QChar frame : frameCharacters) {
        // Only frames A to H have their own images; every other frame reuses the "S" images. Each
        // frame gets 8 keys, so the grid has 29 × 8 = 232 entries.
        const bool drawn = frame >= 'A' && frame <= 'H';
        const QString letter = drawn ? QString(frame) : QStringLiteral("S");
        for (int digit = 0; digit < 8; ++digit) {
            // Grid digits 0..7 map to file numbers 1..8. For example, "B3" gets BLS7B4.png
            // standing and BLSCB4.png crouching, and "Z3" gets BLS7S4.png and BLSCS4.png.
            const QString number = QString::number(digit + 1);
            grid.insert(QString(frame) + QString::number(digit),
                        SpritePaths(".baseassets/BLS7" + letter + number + ".png",
                                    ".baseassets/BLSC" + letter + number + ".png"));
        }
    }
    return grid;
}

QStringList baseSounds()
{
    // Sorted by name without regard to letter case.
    return {"BOSSPAIN.wav", "CRITDIE.wav",  "CRITIHIT.wav", "dsnone.wav",  "FATLAND.wav",
            "LAND.wav",     "MEGADEAT.wav", "MEGAPAIN.wav", "MM2LAND.wav", "mm2pain.wav",
            "MM3PAIN.wav",  "MM4PAIN.wav",  "MM6LAND.wav"};
}

const std::array<SoundCategory, soundCategoryCount>& soundCategories()
{
    // clang-format off
    static const std::array<SoundCategory, soundCategoryCount> categories = {{
        {"landing", "Landing Sound(s):", "[LAND.wav]", "land", "LAND", {"*land", "*usefail"}},
        {"heavy landing", "Heavy Landing Sound(s):", "[MM6LAND.wav]", "grunt", "MM6LAND", {"*grunt"}},
        {"pain", "Pain Sound(s):", "[MEGAPAIN.wav]", "pain", "MEGAPAIN",
         {"*pain100", "*pain75", "*pain50", "*pain25"}},
        {"critical", "Critical Sound(s):", "[CRITIHIT.wav]", "critpain", "CRITIHIT", {"*critpain"}},
        {"death", "Death Sound(s):", "[MEGADEAT.wav]", "death", "MEGADEAT",
         {"*death", "*xdeath", "*gibbed"}},
        {"critical death", "Critical Death Sound(s):", "[CRITDIE.wav]", "critdeth", "CRITDIE",
         {"*critdeth"}},
        {"jump", "Jump Sound(s):", "[dsnone.wav]", "jump", "dsnone", {"*jump"}},
        {"taunt", "Taunt Sound(s):", "[dsnone.wav]", "taunt", "dsnone", {"*taunt"}},
    }};
    // clang-format on
    return categories;
}

QString fileNameOf(const QString& path)
{
    // With no '/' in the path, lastIndexOf gives -1 and the whole path is returned. A path ending
    // in '/' gives an empty name.
    return path.mid(path.lastIndexOf('/') + 1);
}

QString stemOf(const QString& path)
{
    const QString name = fileNameOf(path);
    const int dot = name.lastIndexOf('.');
    // A name without a dot is kept whole; ".png" gives an empty stem.
    return dot < 0 ? name : name.left(dot);
}

QString lumpNameOf(const QString& path)
{
    // A stem shorter than eight characters is kept at its own length.
    return stemOf(path).toUpper().left(8);
}

}  // namespace skinproject
