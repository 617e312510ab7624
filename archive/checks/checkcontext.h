// SPDX-License-Identifier: GPL-3.0-or-later
// What every rule group of the archive check reads: the lumps the game makes
// of the archive, its text lumps read once, the skins they define, and
// whether the game makes a picture of a lump.
#pragma once

#include "archive/archivecontents.h"
#include "archive/gamefiles.h"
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
    // The files the game loads before the archive. Unknown, Doom's names
    // stand in for them with `doom`.
    GameFiles gameFiles;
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
        // Its place in the game's list when the game reaches it, as its
        // messages number it: Base is 0, and a skin removed before it no
        // longer counts. Skins of archives loaded before this one would
        // come first; none is assumed.
        int gameNumber = 0;
        // The name the game lists it under: cut to 24 characters, "skinN"
        // when it has none or an earlier skin has it, "" for the nameless
        // skin of a SKININFO of comments only.
        QString listedName;
        QString entry;         // the entry that defines it, as stored
        bool removed = false;  // the game removes it from its list
        bool hidden = false;   // left out of the list, yet kept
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
    // The game's own files as the checks look names up in them.
    GameFiles gameFiles;
    GameLumps lumps;
    QList<const GameLumps::Lump*> skinInfoLumps;
    QList<SkinInfoReader::Reading> skinInfoReadings;  // one per lump above
    QList<SkinSource> skins;
    QList<TexturesSource> textures;  // the root TEXTURES lumps the game reads
    QList<SndInfoSource> sndInfos;   // the root SNDINFO lumps

    // Whether the game makes a picture of the lump; "" when it does,
    // else why not. Cached.
    QString pictureProblem(const GameLumps::Lump& lump) const;
    // The lumps with a short name whose first four characters are `sprite`
    // (upper case), in the game's order.
    const QList<const GameLumps::Lump*>& lumpsOfSprite(const QString& sprite) const;
    // The first skin the game keeps or removes that uses `sprite` (upper
    // case) as its sprite or crouching sprite, or nullptr.
    const SkinSource* skinOfSprite(const QString& sprite) const;
    // The skin whose listed name is `name` (as the game compares names,
    // ignoring case), or nullptr.
    const SkinSource* skinNamed(const QString& name) const;
    // The picture format the lump's bytes are in, told from its first bytes
    // where they suffice: a large sound is never unpacked whole for it.
    ImageFormat::Kind pictureKind(const GameLumps::Lump& lump) const;
    // "ARCHIVE:path", as the game names a lump in its messages.
    QString gameName(const GameLumps::Lump& lump) const;
    QString entryName(const GameLumps::Lump& lump) const;

private:
    // Numbers, names and removals of the skins, as the game goes through
    // them in order.
    void listSkins();

    mutable QHash<int, QString> pictureProblems_;
    QHash<QString, QList<const GameLumps::Lump*>> bySprite_;
};
