// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a skin archive as a project; see archiveimport.h.
#include "project/archiveimport.h"

#include "archive/skinarchivefile.h"
#include "archive/skinarchivelumps.h"
#include "packager/filecopy.h"
#include "skin/messagetext.h"
#include "skin/spritelayout.h"
#include "skin/spritelumpname.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace {

using Entry = SkinArchiveFile::Entry;

// The game's short name of an entry: its file name without the last
// suffix, upper case.
QString shortName(const QString& entryName)
{
    const QString file = entryName.section(QLatin1Char('/'), -1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? file : file.left(dot)).toUpper();
}

QString topFolder(const QString& entryName)
{
    return entryName.contains(QLatin1Char('/'))
               ? entryName.section(QLatin1Char('/'), 0, 0).toLower()
               : QString();
}

// The grAb offsets a PNG carries: the last grAb before the first IDAT, as
// the game reads them.
std::optional<SpriteOffset> grabOf(const QByteArray& png)
{
    std::optional<SpriteOffset> found;
    qint64 pos = 8;
    while (pos + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        const char* type = png.constData() + pos + 4;
        if (memcmp(type, "IDAT", 4) == 0 || memcmp(type, "IEND", 4) == 0)
            break;
        const qint64 end = pos + 12 + qint64(length);
        if (length > 0x7fffffffu || end > png.size())
            break;
        if (memcmp(type, "grAb", 4) == 0 && length == 8)
            found = SpriteOffset{qFromBigEndian<qint32>(png.constData() + pos + 8),
                                 qFromBigEndian<qint32>(png.constData() + pos + 12)};
        pos = end;
    }
    return found;
}

class Import {
public:
    Import(const QString& archivePath, const QString& scratch, ArchiveImport::Result* result)
        : archivePath_(archivePath), scratch_(scratch), r_(*result)
    {
    }

    bool run()
    {
        if (!zip_.open(archivePath_))
            return fail(zip_.errorString());
        sortEntries();
        const Entry* skinInfo = rootLump(QStringLiteral("SKININFO"));
        if (!skinInfo)
            return fail(QStringLiteral("%1 holds no SKININFO lump: it is no skin archive.")
                            .arg(messagetext::quoted(archivePath_)));
        if (!readSkinInfo(*skinInfo) || !readReadme() || !readSprites() || !readSounds()
            || !readMugshot())
            return false;
        for (const Entry& entry : other_)
            r_.leftOut << entry.name;
        for (const Entry& entry : files_)
            if (!used_.contains(entry.index))
                r_.leftOut << entry.name;
        r_.leftOut.removeDuplicates();
        r_.ok = true;
        return true;
    }

private:
    bool fail(const QString& error)
    {
        r_.error = error;
        return false;
    }

    bool lumpError(const Entry& entry, const QString& error)
    {
        return fail(QStringLiteral("Cannot read '%1' in %2: %3")
                        .arg(entry.name, messagetext::quoted(archivePath_), error));
    }

    void sortEntries()
    {
        for (const Entry& entry : zip_.entries()) {
            if (entry.directory)
                continue;
            const QString top = topFolder(entry.name);
            if (top.isEmpty() || top == QLatin1String("sprites") || top == QLatin1String("sounds")
                || top == QLatin1String("graphics"))
                files_ << entry;
            else
                other_ << entry;
        }
    }

    const Entry* rootLump(const QString& name)
    {
        for (const Entry& entry : files_)
            if (topFolder(entry.name).isEmpty() && shortName(entry.name) == name) {
                used_.insert(entry.index);
                return &entry;
            }
        return nullptr;
    }

    bool read(const Entry& entry, QByteArray* bytes)
    {
        QString error;
        if (!zip_.read(entry.index, bytes, &error))
            return fail(error);
        return true;
    }

    // Writes an entry's bytes into the scratch folder under its own path.
    bool extract(const Entry& entry, const QByteArray& bytes, QString* path)
    {
        *path = QDir(scratch_).filePath(entry.name);
        return writeFile(*path, bytes);
    }

    bool writeFile(const QString& path, const QByteArray& bytes)
    {
        // A scratch copy: the archive still holds the original, so a plain
        // write serves.
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders_.contains(folder)) {
            QDir().mkpath(folder);
            folders_.insert(folder);
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || !FileCopy::writeAll(file, bytes.constData(), bytes.size()))
            return fail(messagetext::cannotWrite(path, file.errorString()));
        return true;
    }

    bool readSkinInfo(const Entry& entry)
    {
        QByteArray text;
        if (!read(entry, &text))
            return false;
        const skinarchivelumps::SkinInfo info = skinarchivelumps::readSkinInfo(text);
        if (!info.error.isEmpty())
            return lumpError(entry, info.error);
        if (info.skins.isEmpty())
            return lumpError(entry, QStringLiteral("no skin in it"));
        if (info.skins.size() > 1)
            r_.leftOut << QStringLiteral("%1: the skins after the first").arg(entry.name);
        SkinInput& in = r_.input;
        in.className.clear();
        for (const auto& [key, value] : info.skins.first()) {
            const QString lower = value.toLower();
            if (key == QLatin1String("name"))
                in.displayName = value;
            else if (key == QLatin1String("sprite"))
                in.spriteName = value;
            else if (key == QLatin1String("crouchsprite"))
                in.crouchSpriteName = value;
            else if (key == QLatin1String("class"))
                in.className = value;
            else if (key == QLatin1String("face"))
                in.mugshotSpriteName = value;
            else if (key == QLatin1String("gender"))
                // As the game reads it: anything it does not know is male.
                in.genderWord = lower == QLatin1String("female") || lower == QLatin1String("1")
                                    ? QStringLiteral("Female")
                                : lower == QLatin1String("other")
                                        || lower == QLatin1String("cyborg")
                                        || lower == QLatin1String("2")
                                    ? QStringLiteral("Other")
                                    : QStringLiteral("Male");
            else
                r_.leftOut << QStringLiteral("%1: %2 = %3").arg(entry.name, key, value);
        }
        return true;
    }

    bool readReadme()
    {
        const Entry* readme = rootLump(QStringLiteral("README"));
        if (!readme)
            return true;
        QByteArray text;
        if (!read(*readme, &text))
            return false;
        for (QByteArray line : text.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith("Skin author: ")) {
                r_.input.authorName = QString::fromUtf8(line.mid(13));
                break;
            }
        }
        return true;
    }

    bool readSprites()
    {
        SkinInput& in = r_.input;
        QList<const Entry*> entries[2];
        QList<SpriteLumpName> names[2];
        for (const Entry& entry : files_) {
            if (topFolder(entry.name) != QLatin1String("sprites"))
                continue;
            const std::optional<SpriteLumpName> name = SpriteLumpName::parse(shortName(entry.name));
            int posture = -1;
            if (name && name->sprite == in.spriteName.toUpper())
                posture = 0;
            else if (name && !in.crouchSpriteName.isEmpty()
                     && name->sprite == in.crouchSpriteName.toUpper())
                posture = 1;
            if (posture < 0 || !entry.name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
                continue;  // left out at the end
            used_.insert(entry.index);
            entries[posture] << &entry;
            names[posture] << *name;
        }
        for (int posture = 0; posture < 2; ++posture) {
            if (names[posture].isEmpty())
                continue;
            const SpriteLayout layout = SpriteLayout::of(names[posture]);
            if (posture == 0 || names[0].isEmpty()) {
                in.rotationMode = layout.rotationMode;
                in.invert = layout.invert;
                in.frames = layout.frames;
            }
            QVector<QString> paths(entries[posture].size());
            QVector<std::optional<SpriteOffset>> offsets(entries[posture].size());
            QVector<QString> flippedPaths(entries[posture].size());
            for (const SpriteLayout::Fill& fill : layout.fills) {
                const Entry& entry = *entries[posture].at(fill.source);
                if (paths[fill.source].isEmpty()) {
                    QByteArray bytes;
                    if (!read(entry, &bytes) || !extract(entry, bytes, &paths[fill.source]))
                        return false;
                    offsets[fill.source] = grabOf(bytes);
                }
                QString path = paths[fill.source];
                std::optional<SpriteOffset> offset = offsets[fill.source];
                if (fill.flipped) {
                    // What the game shows on the other side: the image
                    // mirrored about its offset.
                    QImage image(path);
                    if (image.isNull())
                        return lumpError(entry, messagetext::notPngImage());
                    if (flippedPaths[fill.source].isEmpty()) {
                        const QString flipped = path.left(path.size() - 4) + "-flipped.png";
                        QByteArray png;
                        QBuffer buffer(&png);
                        buffer.open(QIODevice::WriteOnly);
                        image.mirrored(true, false).save(&buffer, "PNG");
                        if (!writeFile(flipped, png))
                            return false;
                        flippedPaths[fill.source] = flipped;
                    }
                    path = flippedPaths[fill.source];
                    if (offset)
                        offset = SpriteOffset{image.width() - offset->x, offset->y};
                }
                SpritePaths& slot = in.grid[fill.key];
                (posture == 0 ? slot.first : slot.second) = path;
                if (offset)
                    in.offsets[fill.key][size_t(posture)] = offset;
            }
        }
        return true;
    }

    const Entry* entryByPath(const QString& path)
    {
        for (const Entry& entry : files_)
            if (entry.name.compare(path, Qt::CaseInsensitive) == 0)
                return &entry;
        return nullptr;
    }

    // A sound of the game's own gets an empty stand-in of its file name.
    QString builtInSound(const QString& lump)
    {
        for (const QString& name : skinproject::baseSounds())
            if (skinproject::stemOf(name).compare(lump, Qt::CaseInsensitive) == 0) {
                const QString path = QDir(scratch_).filePath(QStringLiteral("builtin/") + name);
                if (!QFileInfo::exists(path) && !writeFile(path, QByteArray()))
                    return QString();
                return path;
            }
        return QString();
    }

    bool readSounds()
    {
        const Entry* lump = rootLump(QStringLiteral("SNDINFO"));
        if (!lump)
            return true;
        QByteArray text;
        if (!read(*lump, &text))
            return false;
        const skinarchivelumps::SndInfo info = skinarchivelumps::readSndInfo(text);
        if (!info.error.isEmpty())
            return lumpError(*lump, info.error);
        for (const QString& command : info.otherCommands)
            r_.leftOut << QStringLiteral("%1: %2").arg(lump->name, command);

        QHash<QString, skinarchivelumps::SndInfo::Sound> sounds;
        for (const auto& sound : info.sounds)
            sounds.insert(sound.name.toLower(), sound);
        QSet<QString> usedSounds;
        QVector<QString> targets(skinproject::soundCategoryCount);
        for (const auto& alias : info.aliases) {
            int category = -1;
            for (int i = 0; i < skinproject::soundCategoryCount; ++i)
                for (const QString& known : skinproject::soundCategories()[size_t(i)].aliases)
                    if (alias.alias.compare(known, Qt::CaseInsensitive) == 0)
                        category = i;
            if (category < 0) {
                r_.leftOut << QStringLiteral("%1: $playeralias %2").arg(lump->name, alias.alias);
                continue;
            }
            if (targets[category].isEmpty())
                targets[category] = alias.target.toLower();
        }
        QHash<QString, QString> extracted;  // entry name -> scratch path
        for (int i = 0; i < skinproject::soundCategoryCount; ++i) {
            if (targets[i].isEmpty())
                continue;
            const QStringList members = info.randoms.contains(targets[i])
                                            ? info.randoms.value(targets[i])
                                            : QStringList{targets[i]};
            QStringList chosen;
            QStringList lumps;
            for (const QString& member : members) {
                const auto sound = sounds.constFind(member.toLower());
                if (sound == sounds.constEnd()) {
                    r_.leftOut << QStringLiteral("%1: sound %2").arg(lump->name, member);
                    continue;
                }
                usedSounds.insert(member.toLower());
                QString path;
                const Entry* file = sound->quoted ? entryByPath(sound->lump) : nullptr;
                if (!sound->quoted)
                    path = builtInSound(sound->lump);
                else if (file && extracted.contains(file->name))
                    path = extracted.value(file->name);
                else if (file) {
                    QByteArray bytes;
                    if (!read(*file, &bytes) || !extract(*file, bytes, &path))
                        return false;
                    used_.insert(file->index);
                    extracted.insert(file->name, path);
                }
                if (!r_.error.isEmpty())
                    return false;
                if (path.isEmpty()) {
                    r_.leftOut
                        << QStringLiteral("%1: sound %2 %3").arg(lump->name, member, sound->lump);
                    continue;
                }
                chosen << path;
                lumps << (sound->quoted ? QString() : sound->lump);
            }
            // The one line "Process Skin" writes for an empty list.
            if (lumps == QStringList{skinproject::soundCategories()[size_t(i)].defaultLump})
                chosen.clear();
            r_.input.sounds[size_t(i)] = chosen;
        }
        for (const auto& sound : info.sounds)
            if (!usedSounds.contains(sound.name.toLower()))
                r_.leftOut << QStringLiteral("%1: sound %2").arg(lump->name, sound.name);
        return true;
    }

    bool readMugshot()
    {
        const Entry* lump = rootLump(QStringLiteral("TEXTURES"));
        if (!lump)
            return true;
        QByteArray text;
        if (!read(*lump, &text))
            return false;
        const skinarchivelumps::Textures textures = skinarchivelumps::readTextures(text);
        if (!textures.error.isEmpty())
            return lumpError(*lump, textures.error);
        const QString face = r_.input.mugshotSpriteName.toUpper();
        const QStringList suffixes{"ST00", "ST01", "ST02", "GOD0", "DEAD0", "QUAD"};
        for (const auto& definition : textures.definitions) {
            const QString name = definition.name.toUpper();
            const bool ours = !face.isEmpty() && name.startsWith(face)
                              && suffixes.contains(name.mid(face.size()))
                              && definition.type.compare("graphic", Qt::CaseInsensitive) == 0
                              && definition.patches.size() == 1;
            if (!ours) {
                r_.leftOut << QStringLiteral("%1: %2 %3")
                                  .arg(lump->name, definition.type, definition.name);
                continue;
            }
            if (!r_.input.mugshotPath.isEmpty())
                continue;
            for (const Entry& entry : files_)
                if (topFolder(entry.name) == QLatin1String("graphics")
                    && shortName(entry.name) == definition.patches.first().toUpper()) {
                    QByteArray bytes;
                    if (!read(entry, &bytes) || !extract(entry, bytes, &r_.input.mugshotPath))
                        return false;
                    used_.insert(entry.index);
                    break;
                }
        }
        return true;
    }

    QString archivePath_;
    QString scratch_;
    ArchiveImport::Result& r_;
    SkinArchiveFile zip_;
    QList<Entry> files_;  // root lumps and files of the folders a skin uses
    QList<Entry> other_;
    QSet<int> used_;
    QSet<QString> folders_;  // made in the scratch folder
};

}  // namespace

ArchiveImport::Result ArchiveImport::open(const QString& archivePath, const QString& scratchFolder)
{
    Result result;
    Import(archivePath, scratchFolder, &result).run();
    if (!result.ok)
        result.leftOut.clear();
    return result;
}
