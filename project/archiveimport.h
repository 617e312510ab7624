// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a finished skin archive again as a project.
#pragma once

#include "skin/skininput.h"

#include <QString>
#include <QStringList>

// Reads a skin archive in the layout "Process Skin" writes, also edited by
// hand (comments, other letter case, Windows line ends, extra files), into
// a project that packs the same lumps again: the attributes from SKININFO,
// the author from README, the sounds from SNDINFO, the sprites by their
// lump names (the rotation mode and invert switch that write those names
// again), the mugshot from TEXTURES. Sprites keep their grAb offsets.
//
// The archive's files are extracted into `scratchFolder`, which the project
// names until it is saved. A sound the game provides gets an empty file of
// its name there: the project names sounds by file, and the archive never
// holds one.
class ArchiveImport {
public:
    struct Result {
        bool ok = false;
        QString error;  // the text of the error box when not ok
        SkinInput input;
        // What the archive holds that the project cannot, one line each.
        QStringList leftOut;
    };

    // What may be unpacked into the scratch folder at most: unpackCap, and
    // never more than its disk's free space less freeSpaceMargin. An
    // archive that needs more is refused with the sizes. `limit` (when
    // above 0) takes unpackCap's place.
    static constexpr qint64 unpackCap = qint64(1) << 30;
    static constexpr qint64 freeSpaceMargin = qint64(256) << 20;

    static Result open(const QString& archivePath, const QString& scratchFolder, qint64 limit = 0);
};
