// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a skin archive as a project; see archiveimport.h.
#include "project/archiveimport.h"

#include "skin/offsetrule.h"

#include "archive/gamepicture.h"
#include "archive/skinarchivefile.h"
#include "archive/skininforeader.h"
#include "archive/sndinforeader.h"
#include "archive/texturesreader.h"
#include "project/scratchwriter.h"
#include "skin/messagetext.h"
#include "skin/regularfile.h"
#include "skin/skinproject.h"
#include "skin/spritelayout.h"
#include "skin/spritelumpname.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QSet>
#include <QStorageInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using Entry = SkinArchiveFile::Entry;

// The game's short name of an entry: its file name without the last
// suffix, upper case, cut to eight characters.
QString shortName(const QString& entryName)
{
    return skinproject::lumpNameOf(entryName);
}

QString topFolder(const QString& entryName)
{
    return entryName.contains(QLatin1Char('/'))
               ? entryName.section(QLatin1Char('/'), 0, 0).toLower()
               : QString();
}

// An entry extracts under the scratch folder only if its name stays there:
// an archive may name an entry "/home/me/.bashrc" or "sprites/../../x".
bool staysInside(const QString& entryName)
{
    if (entryName.isEmpty() || QDir::isAbsolutePath(entryName)
        || entryName.contains(QLatin1Char('\\')))
        return false;
    const QVector<QStringRef> parts = entryName.splitRef(QLatin1Char('/'));
    for (const QStringRef& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

class Import {
public:
    Import(const QString& archivePath, const QString& scratch, qint64 limit,
           ArchiveImport::Result* result)
        : archivePath_(archivePath), scratch_(scratch), r_(*result),
          limit_(limit > 0 ? limit : ArchiveImport::unpackCap)
    {
    }

    bool run()
    {
        QString reason;
        // Tested first: the archive is opened twice, and a FIFO would hold
        // the second open for good.
        if (!regularfile::check(archivePath_, &reason))
            return fail(messagetext::cannotOpen(archivePath_, reason));
        if (!zip_.open(archivePath_))
            return fail(zip_.errorString());
        sortEntries();
        const Entry* skinInfo = rootLump(QStringLiteral("SKININFO"));
        // The older form, which the game still reads: plain "key = value"
        // lines with the same keys. Packed again, it becomes a SKININFO.
        const Entry* sSkin = skinInfo ? nullptr : rootLump(QStringLiteral("S_SKIN"));
        if (!skinInfo && !sSkin)
            return fail(QStringLiteral("%1 holds no SKININFO lump: it is no skin archive.")
                            .arg(messagetext::quoted(archivePath_)));
        limitToFreeSpace();
        if (!(skinInfo ? readSkinInfo(*skinInfo, false) : readSkinInfo(*sSkin, true))
            || !readReadme() || !readSprites() || !readSounds() || !readMugshot())
            return false;
        if (!writer_.finish())
            return fail(writer_.error());
        for (const Entry& entry : other_)
            r_.leftOut << entry.name;
        for (const File& file : files_)
            if (!used_.contains(file.entry.index))
                r_.leftOut << file.entry.name;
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

    QString lumpErrorText(const Entry& entry, const QString& error) const
    {
        return QStringLiteral("Cannot read '%1' in %2: %3")
            .arg(entry.name, messagetext::quoted(archivePath_), error);
    }

    bool lumpError(const Entry& entry, const QString& error)
    {
        return fail(lumpErrorText(entry, error));
    }

    void sortEntries()
    {
        for (const Entry& entry : zip_.entries()) {
            if (entry.directory)
                continue;
            const QString top = topFolder(entry.name);
            if (!staysInside(entry.name))
                other_ << entry;
            else if (top.isEmpty() || top == QLatin1String("sprites")
                     || top == QLatin1String("sounds") || top == QLatin1String("graphics")) {
                files_ << File{entry, top, shortName(entry.name)};
                if (!byPath_.contains(entry.name.toLower()))
                    byPath_.insert(entry.name.toLower(), files_.size() - 1);
                if (top == QLatin1String("sounds"))
                    soundsByShortName_.insert(files_.last().shortName, files_.size() - 1);
            } else {
                other_ << entry;
            }
        }
    }

    const Entry* rootLump(const QString& name)
    {
        for (const File& file : files_)
            if (file.top.isEmpty() && file.shortName == name) {
                used_.insert(file.entry.index);
                return &file.entry;
            }
        return nullptr;
    }

    // At most unpackCap bytes, and never more than the scratch folder's
    // disk has free less a margin: an archive of a few megabytes may hold
    // gigabytes of data.
    void limitToFreeSpace()
    {
        const QStorageInfo disk(scratch_);
        const qint64 free = disk.isValid() ? disk.bytesAvailable() : -1;
        if (free >= 0)
            limit_ = qMin(limit_, qMax<qint64>(0, free - ArchiveImport::freeSpaceMargin));
    }

    bool counted(const Entry& entry, qint64 bytes)
    {
        if (unpacked_ + bytes <= limit_) {
            unpacked_ += bytes;
            return true;
        }
        const QLocale c = QLocale::c();
        return fail(
            QStringLiteral("Cannot open %1: its files would take more than %2 unpacked "
                           "('%3' alone takes %4), and at most %5 may be unpacked into "
                           "%6 (%7, and never more than the free space there less %8).")
                .arg(messagetext::quoted(archivePath_), c.formattedDataSize(unpacked_ + bytes),
                     entry.name, c.formattedDataSize(bytes), c.formattedDataSize(limit_),
                     messagetext::quoted(scratch_), c.formattedDataSize(ArchiveImport::unpackCap),
                     c.formattedDataSize(ArchiveImport::freeSpaceMargin)));
    }

    bool read(const Entry& entry, QByteArray* bytes)
    {
        QString error;
        if (!counted(entry, qint64(entry.size)))
            return false;
        if (!zip_.read(entry.index, bytes, &error))
            return fail(error);
        // The listed size is the archive's word; the data counts.
        unpacked_ += qint64(bytes->size()) - qint64(entry.size);
        return true;
    }

    // Writes an entry's bytes into the scratch folder under its own path.
    bool extract(const Entry& entry, const QByteArray& bytes, QString* path)
    {
        *path = scratch_ + QLatin1Char('/') + entry.name;
        return writeFile(*path, bytes);
    }

    bool writeFile(const QString& path, const QByteArray& bytes)
    {
        if (!settle(path))
            return false;
        writer_.write(path, bytes);
        return true;
    }

    // Two entries of one name (a ZIP file may hold them): the second must
    // not race the first on another thread, it replaces it.
    bool settle(const QString& path)
    {
        if (queued_.contains(path) && !writer_.finish())
            return fail(writer_.error());
        queued_.insert(path);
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

    // A text as the form and a project file hold it: each control
    // character (a tab, a line break) a space, said in the box.
    QString cleaned(const QString& text, const QString& part)
    {
        QString clean = text;
        for (QChar& c : clean)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char(' ');
        if (clean != text)
            r_.leftOut << QStringLiteral("%1: control characters, each kept as a space").arg(part);
        return clean;
    }

    // The first `length` characters, as the game uses them.
    QString cut(const QString& value, int length, const QString& part)
    {
        if (value.size() <= length)
            return value;
        r_.leftOut << QStringLiteral("%1 = %2: the game uses its first %3 characters")
                          .arg(part, value)
                          .arg(length);
        return value.left(length);
    }

    // The name of the lump after `entry` in the game's order of the
    // archive's lumps, by full path: an S_SKIN's sprite name when it gives
    // none.
    QString nextLumpName(const Entry& entry)
    {
        QStringList names;
        for (const Entry& other : zip_.entries())
            if (!other.directory)
                names << other.name.toLower();
        std::sort(names.begin(), names.end());
        const int at = names.indexOf(entry.name.toLower());
        return at >= 0 && at + 1 < names.size() ? shortName(names.at(at + 1)) : QString();
    }

    bool readSkinInfo(const Entry& entry, bool sSkin)
    {
        QByteArray text;
        if (!read(entry, &text))
            return false;
        const SkinInfoReader::Reading reading =
            sSkin ? SkinInfoReader::readSSkin(text) : SkinInfoReader::readSkinInfo(text);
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
        if (sSkin)
            r_.leftOut << QStringLiteral("%1: the older form of SKININFO, packed again as one")
                              .arg(entry.name);
        const QString name = cleaned(skin.name, entry.name + QStringLiteral(": name"));
        in.displayName = name.left(skinproject::displayNameLimit);
        if (name.size() > skinproject::displayNameLimit)
            r_.leftOut << QStringLiteral("%1: name = %2: the form keeps its first %3 characters")
                              .arg(entry.name, name)
                              .arg(skinproject::displayNameLimit);
        QString sprite = skin.sprite;
        if (sSkin && !skin.hasSprite)
            sprite = nextLumpName(entry).left(4);
        in.spriteName = cut(cleaned(sprite, entry.name + QStringLiteral(": sprite")), 4,
                            entry.name + QStringLiteral(": sprite"));
        in.crouchSpriteName =
            cut(cleaned(skin.crouchSprite, entry.name + QStringLiteral(": crouchsprite")), 4,
                entry.name + QStringLiteral(": crouchsprite"));
        in.className = cleaned(skin.className, entry.name + QStringLiteral(": class"));
        in.mugshotSpriteName = cut(cleaned(skin.face, entry.name + QStringLiteral(": face")), 3,
                                   entry.name + QStringLiteral(": face"));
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
                r_.input.authorName = cleaned(QString::fromUtf8(line.mid(13)),
                                              readme->name + QStringLiteral(": Skin author"));
                break;
            }
        }
        return true;
    }

    // The palette of the archive's Doom-format pictures: the game's lookup
    // of PLAYPAL, the root's last by path, else Doom's own. Read when the
    // first such picture is met.
    bool palette(const GamePalette** palette)
    {
        if (!palette_) {
            const File* playpal = nullptr;
            for (const File& file : files_)
                if (file.top.isEmpty() && file.shortName == QLatin1String("PLAYPAL")
                    && (!playpal || file.entry.name.toLower() > playpal->entry.name.toLower()))
                    playpal = &file;
            QByteArray lump;
            if (playpal && !read(playpal->entry, &lump))
                return false;
            palette_ = GamePalette::fromLump(lump);
            if (!palette_)
                palette_ = GamePalette::doom();
        }
        *palette = &*palette_;
        return true;
    }

    // An entry of a sprite's name as the game reads it: by content, a PNG
    // as it is, a JPEG or Doom-format picture as a PNG file of what the
    // game draws with its offsets. False only for an error that stops the
    // import; *bytes empty for an entry the game takes for no picture.
    bool pictureBytes(const Entry& entry, QByteArray* bytes, std::optional<SpriteOffset>* offset)
    {
        QString reason;
        const std::optional<GamePicture> picture = GamePicture::read(*bytes, &reason);
        if (!picture) {
            r_.leftOut << QStringLiteral("%1: %2").arg(entry.name, reason);
            bytes->clear();
            return true;
        }
        *offset = picture->offset();
        if (picture->format() == GamePicture::Format::Png)
            return true;
        const GamePalette* colours = nullptr;
        if (!palette(&colours))
            return false;
        *bytes = picture->png(*colours);
        if (bytes->isEmpty())
            r_.leftOut << QStringLiteral("%1: %2").arg(entry.name, messagetext::damagedImageData());
        return true;
    }

    // Where a picture's PNG file goes in the scratch folder: under the
    // entry's own name, ending in .png, and no other file's place.
    QString picturePath(const Entry& entry) const
    {
        QString name = entry.name;
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            name += QLatin1String(".png");
        const QString path = scratch_ + QLatin1Char('/') + name;
        if (!queued_.contains(path))
            return path;
        return QStringLiteral("%1/%2-%3.png").arg(scratch_, name.chopped(4)).arg(entry.index);
    }

    bool readSprites()
    {
        SkinInput& in = r_.input;
        // Every entry of the sprite's name counts, in the game's order of
        // paths: sprites/, the root, graphics/ and sounds/ alike, whatever
        // its extension; its content decides whether it is a picture.
        struct Named {
            QString path;  // lower case
            const Entry* entry;
            SpriteLumpName name;
            int posture;
        };
        QVector<Named> named;
        for (const File& file : files_) {
            const std::optional<SpriteLumpName> name = SpriteLumpName::parse(file.shortName);
            int posture = -1;
            if (name && name->sprite == in.spriteName.toUpper())
                posture = 0;
            else if (name && !in.crouchSpriteName.isEmpty()
                     && name->sprite == in.crouchSpriteName.toUpper())
                posture = 1;
            if (posture < 0)
                continue;  // left out at the end
            used_.insert(file.entry.index);
            named.append({file.entry.name.toLower(), &file.entry, *name, posture});
        }
        std::stable_sort(named.begin(), named.end(),
                         [](const Named& a, const Named& b) { return a.path < b.path; });
        QList<const Entry*> candidates[2];
        QList<SpriteLumpName> candidateNames[2];
        for (const Named& n : qAsConst(named)) {
            candidates[n.posture] << n.entry;
            candidateNames[n.posture] << n.name;
        }
        bool standing = false;
        for (int posture = 0; posture < 2; ++posture) {
            // Read in the archive's order: libzip reading a large archive
            // from its file then never seeks back.
            const int candidateCount = candidates[posture].size();
            QVector<int> order(candidateCount);
            for (int i = 0; i < candidateCount; ++i)
                order[i] = i;
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                return candidates[posture].at(a)->index < candidates[posture].at(b)->index;
            });
            QVector<QString> candidatePaths(candidateCount);
            QVector<QByteArray> candidateBytes(candidateCount);
            QVector<std::optional<SpriteOffset>> candidateOffsets(candidateCount);
            for (const int source : order) {
                const Entry& entry = *candidates[posture].at(source);
                QByteArray& bytes = candidateBytes[source];
                if (!read(entry, &bytes) || !pictureBytes(entry, &bytes, &candidateOffsets[source]))
                    return false;
                if (bytes.isEmpty())
                    continue;
                candidatePaths[source] = picturePath(entry);
                if (!writeFile(candidatePaths[source], bytes))
                    return false;
            }
            // The pictures among them, in path order.
            QList<const Entry*> entries;
            QList<SpriteLumpName> names;
            QVector<QString> paths;
            QVector<QByteArray> bytes;
            QVector<std::optional<SpriteOffset>> offsets;
            for (int i = 0; i < candidateCount; ++i) {
                if (candidatePaths[i].isEmpty())
                    continue;
                entries << candidates[posture].at(i);
                names << candidateNames[posture].at(i);
                paths << candidatePaths[i];
                bytes << candidateBytes[i];
                offsets << candidateOffsets[i];
            }
            if (names.isEmpty())
                continue;
            const SpriteLayout layout = SpriteLayout::of(names);
            if (posture == 0 || !standing) {
                in.rotationMode = layout.rotationMode;
                in.invert = layout.invert;
                in.frameKinds = layout.frameKinds;
                in.frames = layout.frames;
            }
            standing = standing || posture == 0;
            QVector<QString> flippedPaths(names.size());
            for (const SpriteLayout::Fill& fill : layout.fills) {
                const Entry& entry = *entries.at(fill.source);
                QString path = paths[fill.source];
                std::optional<SpriteOffset> offset = offsets[fill.source];
                if (fill.flipped) {
                    // What the game shows on the other side: the image
                    // mirrored, and its offset as the game mirrors it.
                    QBuffer header(&bytes[fill.source]);
                    const int width = QImageReader(&header, "png").size().width();
                    if (width <= 0)
                        return lumpError(entry, messagetext::notPngImage());
                    if (flippedPaths[fill.source].isEmpty()) {
                        // Decoded, mirrored and encoded on a writing thread:
                        // a five-angle skin has hundreds of these.
                        const QString flipped = path.left(path.size() - 4) + "-flipped.png";
                        if (!settle(flipped) || !counted(entry, bytes[fill.source].size()))
                            return false;
                        writer_.writeMirrored(flipped, bytes[fill.source],
                                              lumpErrorText(entry, messagetext::notPngImage()));
                        flippedPaths[fill.source] = flipped;
                    }
                    path = flippedPaths[fill.source];
                    if (offset)
                        offset = offsetrule::mirrored(*offset, width);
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
        const auto found = byPath_.constFind(path.toLower());
        return found == byPath_.constEnd() ? nullptr : &files_.at(found.value()).entry;
    }

    // A sound of the game's own gets an empty stand-in of its file name.
    QString builtInSound(const QString& lump)
    {
        for (const QString& name : skinproject::baseSounds())
            if (skinproject::stemOf(name).compare(lump, Qt::CaseInsensitive) == 0) {
                const QString path = QDir(scratch_).filePath(QStringLiteral("builtin/") + name);
                if (!queued_.contains(path) && !writeFile(path, QByteArray()))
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
            const auto found = soundsByShortName_.constFind(lump.toUpper());
            if (found != soundsByShortName_.constEnd())
                file = &files_.at(found.value()).entry;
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
            // Of two for one sound the game keeps the last.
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
            for (const File& file : files_)
                if (file.top == QLatin1String("graphics")
                    && file.shortName == definition.patches.first().name.toUpper()) {
                    const Entry& entry = file.entry;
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
    struct File {
        Entry entry;
        QString top;  // lower case, empty for a root lump
        QString shortName;
    };
    QVector<File> files_;                    // root lumps and files of the folders a skin uses
    QHash<QString, int> byPath_;             // lower-cased entry name -> files_ index
    QHash<QString, int> soundsByShortName_;  // the last of sounds/ by each short name
    QList<Entry> other_;
    QSet<int> used_;
    QHash<QString, QString> extracted_;  // entry name -> its scratch copy
    QSet<QString> queued_;               // scratch files written or on their way
    ScratchWriter writer_;
    std::optional<GamePalette> palette_;  // once read
    qint64 limit_;                        // of unpacked_
    qint64 unpacked_ = 0;                 // bytes read for the scratch folder so far
};

}  // namespace

ArchiveImport::Result ArchiveImport::open(const QString& archivePath, const QString& scratchFolder,
                                          qint64 limit)
{
    Result result;
    Import(archivePath, scratchFolder, limit, &result).run();
    if (!result.ok)
        result.leftOut.clear();
    return result;
}
