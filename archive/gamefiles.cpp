// SPDX-License-Identifier: GPL-3.0-or-later
// Looks names up in the game's own files.
#include "archive/gamefiles.h"

#include "archive/doomnames.h"
#include "archive/wadfile.h"
#include "skin/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

std::optional<GameFiles::Installed> GameFiles::findInstalledDoom(const QStringList& folders)
{
    // The list's order is the order of preference: each file name is tried in every folder before
    // the next name, so doom2.wad in the second folder wins over doom.wad in the first.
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
            // The first path regularfile::check accepts is returned, titled with the game's name
            // and the path in parentheses.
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
    // Names are compared upper case, as the WAD sets store them, so any case of a name gets the
    // same answer.
    const QString upper = name.toUpper();
    switch (kind_) {
    // With nothing known of the game's files, every name and use is MayHold.
    case Kind::Unknown: return Answer::MayHold;
    case Kind::Doom: {
        // A face must be one of the 47 names DoomNames lists for STF; other STF names are none of
        // Doom's faces.
        const bool face = upper.size() > 3 && upper.startsWith(QLatin1String("STF"))
                          && DoomNames::faceNames(QStringLiteral("STF")).contains(upper);
        switch (use) {
        case Use::Face: return face ? Answer::Holds : Answer::Lacks;
        case Use::Sprite: return DoomNames::isSpriteFrame(upper) ? Answer::Holds : Answer::Lacks;
        // Faces and sprites missing from Doom's lists are Lacks, while a sound or patch missing
        // from them may still be among Doom's lumps, so MayHold.
        case Use::Sound: return DoomNames::isSound(upper) ? Answer::Holds : Answer::MayHold;
        case Use::Patch:
            return face || DoomNames::isSpriteFrame(upper) ? Answer::Holds : Answer::MayHold;
        }
        break;
    }
    case Kind::Wad: {
        // Every name of a WAD is known, so the answer here is only Holds or Lacks.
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

namespace {

// The names of the wall textures a TEXTURE1 or TEXTURE2 lump defines: a
// count, an offset per texture, and at each offset the name in 8 bytes.
// What lies outside the lump is left out.
QSet<QString> wallTextures(const QByteArray& lump)
{
    QSet<QString> names;
    if (lump.size() < 4)
        return names;
    const qint64 count = qFromLittleEndian<qint32>(lump.constData());
    // The loop ends at the count or at the first offset entry that would run past the lump, so a
    // negative count reads nothing; with a count of 3 and a 12-byte lump only two offsets are
    // read.
    for (qint64 i = 0; i < count && 4 + 4 * (i + 1) <= lump.size(); ++i) {
        const qint64 at = qFromLittleEndian<qint32>(lump.constData() + 4 + 4 * i);
        if (at < 0 || at + 8 > lump.size())
            continue;
        const QByteArray name = lump.mid(int(at), 8);
        // The name ends at its first NUL, or takes all 8 bytes when it has none.
        const int end = name.indexOf('\0');
        names << QString::fromLatin1(end < 0 ? name : name.left(end)).toUpper();
    }
    return names;
}

}  // namespace

std::optional<GameFiles> GameFiles::fromWad(const QString& path, QString* error)
{
    WadFile wad;
    if (!wad.open(path)) {
        *error = wad.errorString();
        return std::nullopt;
    }
    GameFiles files;
    files.kind_ = Kind::Wad;
    files.source_ = QFileInfo(path).fileName();
    for (const WadFile::Lump& lump : wad.lumps()) {
        switch (lump.space) {
        case WadFile::Space::Global: files.global_ << lump.name; break;
        case WadFile::Space::Sprites: files.sprites_ << lump.name; break;
        case WadFile::Space::Flats: files.flats_ << lump.name; break;
        }
        // Only global TEXTURE1 and TEXTURE2 lumps add wall textures; a read that fails adds none
        // and its reason is dropped.
        if (lump.space == WadFile::Space::Global
            && (lump.name == QLatin1String("TEXTURE1") || lump.name == QLatin1String("TEXTURE2"))) {
            QByteArray bytes;
            QString ignored;
            if (wad.read(lump.index, &bytes, &ignored, qint64(16) << 20))
                files.textures_ += wallTextures(bytes);
        }
    }
    return files;
}
