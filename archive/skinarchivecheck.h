// SPDX-License-Identifier: GPL-3.0-or-later
// Judges a skin archive by the rules the game loads it by: each rule group
// is a function that adds what it finds, so that each can be tested alone.
#pragma once

#include "archive/archivecontents.h"
#include "archive/finding.h"
#include "archive/gamelumps.h"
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

class SkinArchiveCheck {
public:
    using Options = ArchiveCheckOptions;

    // What the checks share: the lumps and the text lumps read once.
    struct Context {
        explicit Context(const ArchiveContents& contents, Options options = {});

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
        // "ARCHIVE:path", as the game names a lump in its messages.
        QString gameName(const GameLumps::Lump& lump) const;
        QString entryName(const GameLumps::Lump& lump) const;

    private:
        mutable QHash<int, QString> pictureProblems_;
    };

    // Every check, worst finding first.
    static QList<Finding> run(const ArchiveContents& contents, Options options = {});
    // Loads the archive first; an archive that does not open is a finding.
    static QList<Finding> runFile(const QString& path, Options options = {});
    // The finding for a file that is not opened at all; `error` says why
    // ("Cannot open '<path>': <reason>").
    static QList<Finding> unopened(const QString& error, const QByteArray& head = {},
                                   const QString& archiveName = {});

    // The 47 names of the status bar's face pictures for a face of 3
    // characters, level digit filled in.
    static QStringList doomFaceNames(const QString& face);

    // [A] rules, each group alone.
    static void checkEntries(const Context& c, QList<Finding>* out);         // 1
    static void checkPaths(const Context& c, QList<Finding>* out);           // 2-5
    static void checkSkinInfo(const Context& c, QList<Finding>* out);        // 6-13
    static void checkFrames(const Context& c, QList<Finding>* out);          // 14-19
    static void checkPngs(const Context& c, QList<Finding>* out);            // 22-25
    static void checkTextures(const Context& c, QList<Finding>* out);        // 26-27
    static void checkSndInfo(const Context& c, QList<Finding>* out);         // 29-31, 34, 44, 45
    static void checkPlacement(const Context& c, QList<Finding>* out);       // 40, 41
    static void checkByteOrderMarks(const Context& c, QList<Finding>* out);  // 7
    // [G] rules for Doom's player.
    static void checkDoomPlayer(const Context& c, QList<Finding>* out);  // 12, 20, 21, 28, 32, 36
};
