// SPDX-License-Identifier: GPL-3.0-or-later
// What every rule group of the archive check reads: the lumps the game makes
// of the archive, its text lumps read once, the skins they define, and
// whether the game makes a picture of a lump.
#pragma once

#include "archive/archivecontents.h"
#include "archive/gamelumps.h"
#include "archive/imageformat.h"
#include "archive/skininforeader.h"
#include "archive/sndinforeader.h"
#include "archive/texturesreader.h"

#include <QHash>
#include <QList>
#include <QString>

// Which rules beyond those of the archive alone.
struct ArchiveCheckOptions {
    // Also the rules that depend on the game: Doom's player.
    bool doom = false;
};

struct CheckContext {
    using Options = ArchiveCheckOptions;

    explicit CheckContext(const ArchiveContents& contents, Options options = {});

    struct SkinSource {
        const GameLumps::Lump* lump = nullptr;
        SkinInfoReader::Skin skin;
        int number = 0;        // counting every skin of the archive from 1
        bool oldForm = false;  // an S_SKIN lump
        // S_SKIN without a sprite key: the lump whose name gives the
        // sprite name.
        const GameLumps::Lump* nextLump = nullptr;
    };
    struct TexturesSource {
        const GameLumps::Lump* lump = nullptr;
        TexturesReader::Reading reading;
    };
    struct SndInfoSource {
        const GameLumps::Lump* lump = nullptr;
        SndInfoReader::Reading reading;
    };

    const ArchiveContents& contents;
    Options options;
    GameLumps lumps;
    QList<const GameLumps::Lump*> skinInfoLumps;
    QList<SkinInfoReader::Reading> skinInfoReadings;  // one per lump above
    QList<SkinSource> skins;
    QList<TexturesSource> textures;  // the root TEXTURES lumps the game reads
    QList<SndInfoSource> sndInfos;   // the root SNDINFO lumps

    // Whether the game makes a picture of the lump; "" when it does,
    // else why not. Cached.
    QString pictureProblem(const GameLumps::Lump& lump) const;
    // The picture format the lump's bytes are in, told from its first bytes
    // where they suffice: a large sound is never unpacked whole for it.
    ImageFormat::Kind pictureKind(const GameLumps::Lump& lump) const;
    // "ARCHIVE:path", as the game names a lump in its messages.
    QString gameName(const GameLumps::Lump& lump) const;
    QString entryName(const GameLumps::Lump& lump) const;

private:
    mutable QHash<int, QString> pictureProblems_;
};
