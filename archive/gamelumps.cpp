// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the game's lump list of a skin archive.
#include "archive/gamelumps.h"

#include "skin/skinproject.h"

#include <algorithm>

// Any method number other than these six leaves the entry out of the game's lumps.
bool GameLumps::methodSupported(int method)
{
    // Stored, shrink, implode, deflate, bzip2, LZMA.
    return method == 0 || method == 1 || method == 6 || method == 8 || method == 12 || method == 14;
}

bool GameLumps::isNamespace(const QString& topFolder)
{
    static const QStringList spaces{
        QStringLiteral("sprites"), QStringLiteral("graphics"),  QStringLiteral("sounds"),
        QStringLiteral("patches"), QStringLiteral("flats"),     QStringLiteral("textures"),
        QStringLiteral("music"),   QStringLiteral("colormaps"), QStringLiteral("acs"),
        QStringLiteral("hires"),   QStringLiteral("voices"),    QStringLiteral("voxels"),
    };
    // The top folder is lower-cased first, so "Sprites" counts as the sprites namespace.
    return spaces.contains(topFolder.toLower());
}

QString GameLumps::shortNameOf(const QString& fileName)
{
    return skinproject::lumpNameOf(fileName);
}

// contents_ is a reference, so the ArchiveContents must outlive this object.
GameLumps::GameLumps(const ArchiveContents& contents) : contents_(contents)
{
    for (int i = 0; i < contents.entries.size(); ++i) {
        const ArchiveContents::Entry& entry = contents.entries.at(i);
        // lump.entry keeps the index into all entries, so skipped entries leave gaps in it.
        if (entry.directory || entry.encrypted || !methodSupported(entry.method))
            continue;
        Lump lump;
        lump.entry = i;
        // Backslashes become slashes and case is dropped: "Sprites\PLAYA1.png" becomes
        // "sprites/playa1.png".
        lump.path = QString(entry.name).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
        // A path ending in a slash is a folder even when not flagged as a directory, and is
        // skipped.
        if (lump.path.endsWith(QLatin1Char('/')))
            continue;
        const int slash = lump.path.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            // A root file keeps an empty space and stays named; a file under any other top folder
            // gets that folder as its space but no short name.
            lump.space = lump.path.left(slash);
            lump.named = isNamespace(lump.space);
        }
        if (lump.named) {
            // The short name comes from the last path component, so "sprites/sub/playa1.png" still
            // gets one from "playa1.png".
            lump.shortName = shortNameOf(lump.path.mid(lump.path.lastIndexOf('/') + 1));
            if (lump.space == QLatin1String("sprites"))
                lump.shortName.replace(QLatin1Char('^'), QLatin1Char('\\'));
        }
        lumps_.append(lump);
    }
    // The stable sort keeps archive order among equal paths, and a later insert replaces the
    // earlier index, so byPath_ holds the last lump of a duplicated path.
    std::stable_sort(lumps_.begin(), lumps_.end(),
                     [](const Lump& a, const Lump& b) { return a.path < b.path; });
    for (int i = 0; i < lumps_.size(); ++i)
        byPath_.insert(lumps_.at(i).path, i);
}

QByteArray GameLumps::data(const Lump& lump) const
{
    return contents_.data(lump.entry);
}

QByteArray GameLumps::firstBytes(const Lump& lump, int bytes) const
{
    return contents_.firstBytes(lump.entry, bytes);
}

quint64 GameLumps::size(const Lump& lump) const
{
    return contents_.entries.at(lump.entry).size;
}

bool GameLumps::readable(const Lump& lump) const
{
    return contents_.entries.at(lump.entry).dataRead;
}

const GameLumps::Lump* GameLumps::byPath(const QString& path) const
{
    // The path is normalised as the constructor normalises entry names.
    const auto it = byPath_.constFind(QString(path).replace('\\', '/').toLower());
    return it == byPath_.cend() ? nullptr : &lumps_.at(*it);
}

const GameLumps::Lump* GameLumps::byShortName(const QString& name, const QString& space) const
{
    const QString wanted = name.toUpper();
    // Searching from the end finds the last match in game order; space must be given lower case,
    // as stored.
    for (int i = lumps_.size() - 1; i >= 0; --i) {
        const Lump& lump = lumps_.at(i);
        if (lump.named && lump.space == space && lump.shortName == wanted)
            return &lump;
    }
    return nullptr;
}

QList<const GameLumps::Lump*> GameLumps::allByShortName(const QString& name) const
{
    QList<const Lump*> found;
    const QString wanted = name.toUpper();
    for (const Lump& lump : lumps_)
        if (lump.named && lump.shortName == wanted)
            found << &lump;
    return found;
}
