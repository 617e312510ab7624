// SPDX-License-Identifier: GPL-3.0-or-later
// Looks names up in the game's own files.
#include "archive/gamefiles.h"

#include "archive/doomnames.h"
#include "skin/regularfile.h"

#include <QDir>

std::optional<GameFiles::Installed> GameFiles::findInstalledDoom(const QStringList& folders)
{
    static const QList<QPair<const char*, const char*>> iwads{
        {"doom2.wad", "Doom II"},
        {"doom.wad", "The Ultimate Doom"},
        {"plutonia.wad", "Final Doom: The Plutonia Experiment"},
        {"tnt.wad", "Final Doom: TNT: Evilution"},
        {"freedoom2.wad", "Freedoom: Phase 2"},
        {"freedoom1.wad", "Freedoom: Phase 1"},
        {"doom1.wad", "Doom (shareware)"},
        {"freedm.wad", "FreeDM"},
    };
    for (const auto& iwad : iwads)
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(QLatin1String(iwad.first));
            if (regularfile::check(path))
                return Installed{path,
                                 QStringLiteral("%1 (%2)").arg(QLatin1String(iwad.second), path)};
        }
    return std::nullopt;
}

GameFiles GameFiles::doom()
{
    GameFiles files;
    files.kind_ = Kind::Doom;
    files.source_ = QStringLiteral("Doom's own files");
    return files;
}

GameFiles::Answer GameFiles::holds(const QString& name, Use use) const
{
    const QString upper = name.toUpper();
    switch (kind_) {
    case Kind::Unknown: return Answer::MayHold;
    case Kind::Doom: {
        const bool face = upper.size() > 3 && upper.startsWith(QLatin1String("STF"))
                          && DoomNames::faceNames(QStringLiteral("STF")).contains(upper);
        switch (use) {
        case Use::Face: return face ? Answer::Holds : Answer::Lacks;
        case Use::Sprite: return DoomNames::isSpriteFrame(upper) ? Answer::Holds : Answer::Lacks;
        case Use::Sound: return DoomNames::isSound(upper) ? Answer::Holds : Answer::MayHold;
        case Use::Patch:
            return face || DoomNames::isSpriteFrame(upper) ? Answer::Holds : Answer::MayHold;
        }
        break;
    }
    case Kind::Wad: {
        bool found = false;
        switch (use) {
        case Use::Sprite: found = sprites_.contains(upper); break;
        case Use::Sound:
        case Use::Face: found = global_.contains(upper); break;
        case Use::Patch:
            // An existing texture first (sprites, flats and wall textures
            // are textures), then a lump of the name.
            found = textures_.contains(upper) || sprites_.contains(upper) || flats_.contains(upper)
                    || global_.contains(upper);
            break;
        }
        return found ? Answer::Holds : Answer::Lacks;
    }
    }
    return Answer::MayHold;
}

std::optional<GameFiles> GameFiles::fromWad(const QString& path, QString* error)
{
    *error = QStringLiteral("Cannot open '%1': WAD files are not read yet").arg(path);
    return std::nullopt;
}
