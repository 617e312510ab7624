// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

// The built-in start values of a skin project and the names shared by the
// form, the preview and the packager. Nothing here touches a widget.

// [standing image path, crouching image path] of one grid entry.
using SpritePaths = QPair<QString, QString>;
// Key: frame character followed by an angle digit '0'..'7' ("A0").
using SkinGrid = QMap<QString, SpritePaths>;

namespace skinproject {

// The 29 frame characters in ascending character code.
extern const QString frameCharacters;

QStringList defaultFrameList();  // "A" .. "H"
SkinGrid defaultGrid();          // 232 entries, each with its own pair
QStringList baseSounds();        // the game's own sound files, in order

extern const QString defaultClassName;  // "Megaman"
extern const QString defaultGender;     // "Male"
const QStringList& genderWords();       // "Male", "Female", "Other"
constexpr int defaultRotationMode = 5;
// The form takes no more characters for the display name.
constexpr int displayNameLimit = 16;
extern const QString firstPreviewImage;  // ".baseassets/BLS7A1.png"

// One of the eight sound categories, in the order the form and SNDINFO use.
struct SoundCategory {
    QString word;         // "heavy landing": the picker's caption
    QString caption;      // "Heavy Landing Sound(s):"
    QString defaultText;  // "[MM6LAND.wav]"
    QString typeWord;     // "grunt"
    QString defaultLump;  // "MM6LAND"
    QStringList aliases;  // "*grunt"
};
constexpr int soundCategoryCount = 8;
const std::array<SoundCategory, soundCategoryCount>& soundCategories();

// Path helpers as the file dialogs hand paths over: '/' separated.
QString fileNameOf(const QString& path);  // after the last '/'
QString stemOf(const QString& path);      // between the last '/' and the last '.'
// The game's short name of a file: its stem in upper case, cut to eight
// characters ("dguna1a8_old.png" is DGUNA1A8).
QString lumpNameOf(const QString& path);

}  // namespace skinproject
