// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/skininput.h"

#include <QString>

// The skin definition "SKININFO.txt", the readme "README.txt" and, for a skin
// with a mugshot, the mugshot graphic in "graphics/" with the six status-bar
// faces of "TEXTURES.txt" built on it.
class SkinDefinition {
public:
    // Both a mugshot sprite name and a mugshot image are set; either alone
    // leaves the mugshot out entirely.
    static bool hasMugshot(const SkinInput& input);

    // Ends with "}" and no line break.
    static QString skinInfoText(const SkinInput& input);
    // Six "graphic" lines on the image's stem, each with a line break.
    static QString texturesText(const QString& mugshotSpriteName, const QString& mugshotPath);
    // Three lines, each with a line break; the last names the project's page.
    static QString readmeText(const QString& authorName);

    // With a mugshot: makes <staging>/graphics, copies the image into it under
    // its own file name and writes <staging>/TEXTURES.txt. Without: nothing.
    static bool writeMugshot(const SkinInput& input, const QString& stagingPath, QString* error);
    // Writes <staging>/SKININFO.txt, then <staging>/README.txt.
    static bool writeDefinition(const SkinInput& input, const QString& stagingPath, QString* error);
};
