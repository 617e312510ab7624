// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a skin archive as a project; see archiveimport.h.
#include "project/archiveimport.h"

#include "skin/grabchunk.h"
#include "skin/offsetrule.h"

#include "archive/skinarchivefile.h"
#include "archive/skininforeader.h"
#include "archive/sndinforeader.h"
#include "archive/texturesreader.h"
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

// Qt maps PNG quality q to zlib level (100 - q) * 9 / 91: 90 is level 1.
constexpr int fastestPngQuality = 90;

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

    // The problems the game reports: a script error refuses the archive,
    // what the game skips is listed.
    bool problems(const Entry& entry, const QList<LumpProblem>& found)
    {
        for (const LumpProblem& problem : found) {
            if (problem.effect == LumpProblem::Effect::ScriptError)
                return lumpError(entry,
                                 QStringLiteral("line %1: %2").arg(problem.line).arg(problem.text));
            if (problem.effect == LumpProblem::Effect::Ignored)
                r_.leftOut << QStringLiteral("%1 line %2: %3")
                                  .arg(entry.name)
                                  .arg(problem.line)
                                  .arg(problem.text);
        }
        return true;
    }

    bool readSkinInfo(const Entry& entry)
    {
        QByteArray text;
        if (!read(entry, &text))
            return false;
        const SkinInfoReader::Reading reading = SkinInfoReader::readSkinInfo(text);
        if (!problems(entry, reading.problems))
            return false;
        if (reading.skins.isEmpty())
            return lumpError(entry, QStringLiteral("no skin in it"));
        const SkinInfoReader::Skin& skin = reading.skins.first();
        if (skin.dropped) {
            for (const LumpProblem& problem : reading.problems)
                if (problem.effect == LumpProblem::Effect::DropsSkin)
                    return lumpError(
                        entry, QStringLiteral("line %1: %2").arg(problem.line).arg(problem.text));
            return lumpError(entry,
                             QStringLiteral("line %1: the game drops this skin").arg(skin.line));
        }
        if (reading.skins.size() > 1)
            r_.leftOut << QStringLiteral("%1: the skins after the first").arg(entry.name);
        SkinInput& in = r_.input;
        in.displayName = skin.name;
        in.spriteName = skin.sprite;
        in.crouchSpriteName = skin.crouchSprite;
        in.className = skin.className;
        in.mugshotSpriteName = skin.face;
        // As the game reads it: anything it does not know is male.
        const QString gender = skin.gender.toLower();
        in.genderWord = gender == QLatin1String("female") || gender == QLatin1String("1")
                            ? QStringLiteral("Female")
                        : gender == QLatin1String("other") || gender == QLatin1String("cyborg")
                                || gender == QLatin1String("2")
                            ? QStringLiteral("Other")
                            : QStringLiteral("Male");
        const QStringList known{"name", "sprite", "crouchsprite", "class", "face", "gender"};
        for (const SkinInfoReader::KeyValue& key : skin.keys)
            if (!known.contains(key.key))
                r_.leftOut << QStringLiteral("%1: %2 = %3").arg(entry.name, key.key, key.value);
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
                    offsets[fill.source] = GrabChunk::read(bytes);
                }
                QString path = paths[fill.source];
                std::optional<SpriteOffset> offset = offsets[fill.source];
                if (fill.flipped) {
                    // What the game shows on the other side: the image
                    // mirrored, and its offset as the game mirrors it.
                    QImage image(path);
                    if (image.isNull())
                        return lumpError(entry, messagetext::notPngImage());
                    if (flippedPaths[fill.source].isEmpty()) {
                        const QString flipped = path.left(path.size() - 4) + "-flipped.png";
                        QByteArray png;
                        QBuffer buffer(&png);
                        buffer.open(QIODevice::WriteOnly);
                        // A scratch image that the packager copies as it is into a
                        // deflated archive: the fastest compression serves.
                        image.mirrored(true, false).save(&buffer, "PNG", fastestPngQuality);
                        if (!writeFile(flipped, png))
                            return false;
                        flippedPaths[fill.source] = flipped;
                    }
                    path = flippedPaths[fill.source];
                    if (offset)
                        offset = offsetrule::mirrored(*offset, image.width());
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

    // A sound's lump: a file of the archive by its full path, else, for a
    // short name, the game's own sound or a file of sounds/ by short name.
    bool soundPath(const QString& lump, QString* path)
    {
        path->clear();
        const Entry* file = entryByPath(lump);
        const bool shortName = lump.size() <= 8 && !lump.contains('.') && !lump.contains('/');
        if (!file && shortName) {
            *path = builtInSound(lump);
            if (!path->isEmpty() || !r_.error.isEmpty())
                return r_.error.isEmpty();
            for (const Entry& entry : files_)
                if (topFolder(entry.name) == QLatin1String("sounds")
                    && this->shortName(entry.name) == lump.toUpper())
                    file = &entry;
        }
        if (!file)
            return true;
        const auto known = extracted_.constFind(file->name);
        if (known != extracted_.constEnd()) {
            *path = known.value();
            return true;
        }
        QByteArray bytes;
        if (!read(*file, &bytes) || !extract(*file, bytes, path))
            return false;
        used_.insert(file->index);
        extracted_.insert(file->name, *path);
        return true;
    }

    static QString shortName(const QString& entryName) { return ::shortName(entryName); }

    bool readSounds()
    {
        const Entry* lump = rootLump(QStringLiteral("SNDINFO"));
        if (!lump)
            return true;
        QByteArray text;
        if (!read(*lump, &text))
            return false;
        const SndInfoReader::Reading info = SndInfoReader::read(text);
        if (!problems(*lump, info.problems))
            return false;

        QHash<QString, QString> lumps;  // lower-cased sound name -> lump
        for (const auto& definition : info.definitions)
            lumps.insert(definition.name.toLower(), definition.lump);
        QHash<QString, QStringList> randoms;
        for (const auto& random : info.randoms)
            randoms.insert(random.name.toLower(), random.members);
        QSet<QString> usedSounds;
        QVector<QString> targets(skinproject::soundCategoryCount);
        for (const auto& player : info.playerSounds) {
            int category = -1;
            for (int i = 0; i < skinproject::soundCategoryCount; ++i)
                for (const QString& known : skinproject::soundCategories()[size_t(i)].aliases)
                    if (player.sound.compare(known, Qt::CaseInsensitive) == 0)
                        category = i;
            if (category < 0 || player.command != QLatin1String("playeralias")) {
                r_.leftOut << QStringLiteral("%1 line %2: $%3 %4")
                                  .arg(lump->name)
                                  .arg(player.line)
                                  .arg(player.command, player.sound);
                continue;
            }
            if (targets[category].isEmpty())
                targets[category] = player.target.toLower();
        }
        for (const auto& alias : info.aliases)
            r_.leftOut << QStringLiteral("%1 line %2: $alias %3")
                              .arg(lump->name)
                              .arg(alias.line)
                              .arg(alias.name);
        for (int i = 0; i < skinproject::soundCategoryCount; ++i) {
            if (targets[i].isEmpty())
                continue;
            const QStringList members =
                randoms.contains(targets[i]) ? randoms.value(targets[i]) : QStringList{targets[i]};
            QStringList chosen;
            QStringList builtIn;
            for (const QString& member : members) {
                const auto sound = lumps.constFind(member.toLower());
                QString path;
                if (sound != lumps.constEnd() && !soundPath(sound.value(), &path))
                    return false;
                if (path.isEmpty()) {
                    r_.leftOut << QStringLiteral("%1: sound %2").arg(lump->name, member);
                    continue;
                }
                usedSounds.insert(member.toLower());
                chosen << path;
                builtIn << (path.startsWith(QDir(scratch_).filePath(QStringLiteral("builtin/")))
                                ? sound.value()
                                : QString());
            }
            // The one line "Process Skin" writes for an empty list.
            if (builtIn == QStringList{skinproject::soundCategories()[size_t(i)].defaultLump})
                chosen.clear();
            r_.input.sounds[size_t(i)] = chosen;
        }
        for (const auto& definition : info.definitions)
            if (!usedSounds.contains(definition.name.toLower()))
                r_.leftOut << QStringLiteral("%1: sound %2").arg(lump->name, definition.name);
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
        const TexturesReader::Reading textures = TexturesReader::read(text);
        if (!problems(*lump, textures.problems))
            return false;
        const QString face = r_.input.mugshotSpriteName.toUpper();
        const QStringList suffixes{"ST00", "ST01", "ST02", "GOD0", "DEAD0", "QUAD"};
        for (const auto& definition : textures.definitions) {
            const QString name = definition.name.toUpper();
            const bool ours =
                !face.isEmpty() && name.startsWith(face) && suffixes.contains(name.mid(face.size()))
                && definition.kind == QLatin1String("graphic") && definition.patches.size() == 1;
            if (!ours) {
                r_.leftOut << QStringLiteral("%1: %2 %3")
                                  .arg(lump->name, definition.kind, definition.name);
                continue;
            }
            if (!r_.input.mugshotPath.isEmpty())
                continue;
            for (const Entry& entry : files_)
                if (topFolder(entry.name) == QLatin1String("graphics")
                    && shortName(entry.name) == definition.patches.first().name.toUpper()) {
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
    QSet<QString> folders_;              // made in the scratch folder
    QHash<QString, QString> extracted_;  // entry name -> its scratch copy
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
