// SPDX-License-Identifier: GPL-3.0-or-later
// A check's findings as a report reads them: those of the archive as a
// whole first, then each skin's, in the game's order of the skins.
#pragma once

#include "archive/finding.h"
#include "archive/skinarchivecheck.h"

#include <QList>
#include <QString>

class CheckReport {
public:
    struct Group {
        const SkinArchiveCheck::Skin* skin = nullptr;  // none: the archive as a whole
        QList<Finding> findings;                       // worst first
    };

    // The archive's group, then one per skin, skins without findings too.
    static QList<Group> groups(const SkinArchiveCheck::Result& result);
    // What concerns the skin numbered `number` alone: its own findings,
    // the archive's, and those of other skins that stop the game, which it
    // then stops for every skin (with those skins, that they stay theirs).
    static SkinArchiveCheck::Result forSkin(const SkinArchiveCheck::Result& result, int number);
    // "ENTRY: severity: problem — in the game: consequence", on one line.
    static QString line(const Finding& finding);
};
