// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/sndinfo.h"

#include "packager/filecopy.h"
#include "packager/lumptext.h"
#include "packager/stagingfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstring>

using skinproject::fileNameOf;
using skinproject::stemOf;

namespace {

// Same path, or the same bytes: one copy serves both. Unreadable files never
// count as the same; their copy reports the failure. The contents are
// compared piece by piece: sounds may be larger than memory allows, or than
// one array can hold.
bool sameFile(const QString& a, const QString& b)
{
    // Equal path strings match before any file is looked at, so the same path listed twice shares
    // a name even when it cannot be read.
    if (a == b)
        return true;
    const QFileInfo infoA(a), infoB(b);
    // Sizes that differ settle the answer without reading a byte, and anything that is not a
    // regular file never matches.
    if (!infoA.isFile() || !infoB.isFile() || infoA.size() != infoB.size())
        return false;
    // Canonical paths resolve links and relative parts, so two spellings of one file match without
    // comparing contents.
    if (infoA.canonicalFilePath() == infoB.canonicalFilePath())
        return true;
    QFile fileA(a), fileB(b);
    if (!fileA.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !fileB.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // The two buffers are allocated once and reused: a file of 2.5 MB is compared in pieces of 1,
    // 1 and 0.5 MB.
    constexpr qint64 pieceSize = 1024 * 1024;
    QByteArray pieceA(int(pieceSize), Qt::Uninitialized), pieceB(int(pieceSize), Qt::Uninitialized);
    for (qint64 left = infoA.size(); left > 0;) {
        const qint64 want = qMin(left, pieceSize);
        // A short read from either file counts as a difference.
        if (fileA.read(pieceA.data(), want) != want || fileB.read(pieceB.data(), want) != want
            || memcmp(pieceA.constData(), pieceB.constData(), size_t(want)) != 0)
            return false;
        left -= want;
    }
    return true;
}

QString numberedName(const QString& fileName, int number)
{
    const int dot = fileName.lastIndexOf('.');
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    return stem + '_' + QString::number(number) + extension;
}

}  // namespace

QString SndInfo::soundPrefix(const QString& displayName)
{
    // "Big Bob" gives "skin/bigbob/".
    return "skin/" + QString(displayName).remove(QChar(' ')).toLower() + '/';
}

bool SndInfo::isBuiltIn(const QString& path)
{
    // The list is built once on the first call, and only the file name is compared, so a built-in
    // sound's folder does not matter.
    static const QStringList builtIn = skinproject::baseSounds();
    return builtIn.contains(fileNameOf(path));
}

QMap<QString, QString> SndInfo::soundFileNames(const SkinInput::SoundLists& sounds)
{
    QMap<QString, QString> names;     // path -> name in sounds/
    QMap<QString, QString> holderOf;  // lower-case name -> path copied under it
    // Categories are walked in order and then paths within each, so this order decides which file
    // is met first and keeps the plain name.
    for (const QStringList& list : sounds) {
        for (const QString& path : list) {
            // A path chosen in two categories keeps the name it got first.
            if (isBuiltIn(path) || names.contains(path))
                continue;
            const QString fileName = fileNameOf(path);
            QString name = fileName;
            // Two different files named pain.wav get pain.wav and pain_2.wav, and a third
            // identical to the second stops at pain_2.wav and shares it.
            for (int number = 2;; ++number) {
                const auto holder = holderOf.constFind(name.toLower());
                if (holder == holderOf.cend())
                    break;
                if (sameFile(*holder, path))
                    break;
                name = numberedName(fileName, number);
            }
            names.insert(path, name);
            // The first path under a name stays its holder; a later identical file reusing the
            // name does not replace it.
            if (!holderOf.contains(name.toLower()))
                holderOf.insert(name.toLower(), path);
        }
    }
    return names;
}

QString SndInfo::text(const QString& displayName, const QString& genderWord,
                      const SkinInput::SoundLists& sounds, const QMap<QString, QString>& fileNames)
{
    const QString prefix = soundPrefix(displayName);
    const auto& categories = skinproject::soundCategories();
    QStringList lines;
    for (int i = 0; i < skinproject::soundCategoryCount; ++i) {
        const skinproject::SoundCategory& category = categories[i];
        const QString group = prefix + category.typeWord;
        QStringList soundNames;
        // An empty category still gets one member, its default lump, so the $random group is never
        // empty.
        if (sounds[i].isEmpty()) {
            soundNames << group + '1';
            lines << soundNames.last() + ' ' + category.defaultLump;
        }
        for (const QString& path : sounds[i]) {
            // Members are numbered from 1 in list order: a built-in sound goes in as its bare
            // stem, a custom one as its quoted path under sounds/.
            soundNames << group + QString::number(soundNames.size() + 1);
            if (isBuiltIn(path))
                lines << soundNames.last() + ' ' + stemOf(path);
            else
                lines << soundNames.last() + " \"sounds/" + fileNames.value(path, fileNameOf(path))
                             + '"';
        }
        lines << "$random " + group + " { " + soundNames.join(' ') + " }";
        for (const QString& alias : category.aliases)
            lines << "$playeralias \"" + displayName + "\" " + genderWord + ' ' + alias + ' '
                         + group;
        // The empty entry becomes the blank line between two blocks; the last block has none after
        // it.
        if (i + 1 < skinproject::soundCategoryCount)
            lines << QString();
    }
    return LumpText::join(lines, false);
}

bool SndInfo::write(const SkinInput& input, const QString& stagingPath, QString* error)
{
    const QString folder = stagingPath + "/sounds";
    if (!StagingFolder::makeFolder(folder, error))
        return false;
    // The copy and the lump use the same map, so every sounds/ path in SNDINFO.txt is a file
    // copied here.
    const QMap<QString, QString> names = soundFileNames(input.sounds);
    // The first file met under a name is the one copied.
    QSet<QString> copied;
    for (const QStringList& list : input.sounds) {
        for (const QString& path : list) {
            const auto name = names.constFind(path);
            // Built-in paths are not in the map and are skipped, and a name already copied is
            // copied only once.
            if (name == names.cend() || copied.contains(*name))
                continue;
            // The first failed copy stops the run before SNDINFO.txt is written.
            if (!FileCopy::copy(path, folder + '/' + *name, error))
                return false;
            copied.insert(*name);
        }
    }
    return LumpText::write(stagingPath + "/SNDINFO.txt",
                           text(input.displayName, input.genderWord, input.sounds, names), error);
}
