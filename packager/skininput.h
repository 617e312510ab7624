#pragma once

#include "app/skinproject.h"

#include <QString>
#include <QStringList>

#include <array>

// Everything "Process Skin" reads from the window, copied into plain values
// so that the checks and the packager never touch a widget.
struct SkinInput {
    using SoundLists = std::array<QStringList, skinproject::soundCategoryCount>;

    QString authorName;
    QString displayName;
    QString spriteName;
    QString crouchSpriteName;
    QString className;
    QString genderWord = skinproject::defaultGender;  // "Male", "Female" or "Other"
    QString mugshotSpriteName;
    QString mugshotPath;  // empty: no mugshot image chosen

    QStringList frames = skinproject::defaultFrameList();  // frame list, sorted
    SkinGrid grid = skinproject::defaultGrid();
    int rotationMode = skinproject::defaultRotationMode;  // 1, 5 or 8
    bool invert = false;

    // Chosen sound paths per category, in skinproject::soundCategories() order.
    SoundLists sounds;
};
