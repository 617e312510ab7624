// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a skin project with the files it owns; see projectfiles.h.
#include "project/projectfiles.h"

#include "packager/filecopy.h"
#include "skin/messagetext.h"
#include "skin/regularfile.h"
#include "skin/skinjson.h"
#include "skin/wholefile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

const QString ProjectFiles::writtenListName = QStringLiteral(".morvadel-written");

namespace {

bool isInside(const QString& absolutePath, const QString& folder)
{
    return !folder.isEmpty() && absolutePath.startsWith(folder + QLatin1Char('/'));
}

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QStringList readWrittenList(const QString& path)
{
    QFile file(path);
    if (!regularfile::check(path) || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool writeWrittenList(const QString& path, const QStringList& names, QString* reason)
{
    if (names.isEmpty())
        return QFile::remove(path) || !QFileInfo::exists(path);
    return wholefile::write(path, names.join(QLatin1Char('\n')).toUtf8() + '\n', reason);
}

// One save in progress: what it copied and created, to take back on failure.
class Save {
public:
    Save(const QString& filesFolder, const QString& baseAssets, const QStringList& ownedFolders)
        : filesFolder_(filesFolder), baseAssetsFolder_(QDir(baseAssets).path() + QLatin1Char('/'))
    {
        for (const QString& folder : ownedFolders)
            if (!folder.isEmpty())
                owned_ << absolute(folder);
    }

    // Where `path` is named by the saved project. `name` is its stable name
    // in the files folder should the project own it.
    QString place(const QString& path, const QString& name)
    {
        if (path.startsWith(baseAssetsFolder_) || path.isEmpty())
            return path;
        const QString source = absolute(path);
        if (isInside(source, filesFolder_))
            return source;
        bool owned = false;
        for (const QString& folder : owned_)
            owned = owned || isInside(source, folder);
        if (!owned)
            return source;
        const auto known = targets_.constFind(source);
        if (known != targets_.constEnd())
            return known.value();
        const QString target = freeName(name);
        targets_.insert(source, target);
        copies_.append({source, target});
        return target;
    }

    // Every copy is named in the folder's list before it is made: a save
    // killed halfway leaves no copy that a later save does not know to
    // remove.
    bool listCopies(QString* error)
    {
        if (copies_.isEmpty())
            return true;
        if (!makeFolder(filesFolder_, error))
            return false;
        const QString listPath = filesFolder_ + QLatin1Char('/') + ProjectFiles::writtenListName;
        listBefore_ = readWrittenList(listPath);
        listTimeBefore_ = QFileInfo(listPath).lastModified();
        QStringList names = listBefore_;
        for (const auto& copy : qAsConst(copies_))
            names << QDir(filesFolder_).relativeFilePath(copy.second);
        names.removeDuplicates();
        QString reason;
        if (!writeWrittenList(listPath, names, &reason)) {
            *error = messagetext::cannotWrite(listPath, reason);
            return false;
        }
        listWritten_ = true;
        return true;
    }

    bool copyAll(QString* error)
    {
        QByteArray buffer(copyChunk, Qt::Uninitialized);
        for (const auto& [source, target] : copies_) {
            if (!makeFolder(QFileInfo(target).absolutePath(), error))
                return false;
            const bool ok = copy(source, target, &buffer, error);
            copied_ << target;  // a part of it may be there
            if (!ok)
                return false;
        }
        return true;
    }

    // Takes back what this save wrote, newest first.
    void undo()
    {
        for (const QString& file : copied_)
            QFile::remove(file);
        if (listWritten_) {
            // As it was, its time too: nothing tells the save was tried.
            const QString listPath =
                filesFolder_ + QLatin1Char('/') + ProjectFiles::writtenListName;
            QString ignored;
            QFile list(listPath);
            if (writeWrittenList(listPath, listBefore_, &ignored) && !listBefore_.isEmpty()
                && list.open(QIODevice::Append))
                list.setFileTime(listTimeBefore_, QFileDevice::FileModificationTime);
        }
        for (auto it = createdFolders_.crbegin(); it != createdFolders_.crend(); ++it)
            QDir().rmdir(*it);
    }

    bool isCopy(const QString& path) const
    {
        for (const auto& copy : copies_)
            if (copy.second == path)
                return true;
        return false;
    }

    QStringList copiedNames() const
    {
        QStringList names;
        for (const QString& file : copied_)
            names << QDir(filesFolder_).relativeFilePath(file);
        return names;
    }

private:
    static constexpr int copyChunk = 256 * 1024;

    // The bytes only: a project's copy is a new file of this save, its
    // times those of the save. Never over a file that is there.
    static bool copy(const QString& source, const QString& target, QByteArray* buffer,
                     QString* error)
    {
        QFile in(source);
        QString reason;
        // A FIFO would hold the open for good.
        if (!regularfile::check(source, &reason)) {
            *error = messagetext::cannotRead(source, reason);
            return false;
        }
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            *error = messagetext::cannotRead(source, in.errorString());
            return false;
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            *error = messagetext::cannotWrite(target, out.errorString());
            return false;
        }
        for (;;) {
            const qint64 got = in.read(buffer->data(), buffer->size());
            if (got < 0) {
                *error = messagetext::cannotRead(source, in.errorString());
                return false;
            }
            if (got == 0)
                break;
            if (!FileCopy::writeAll(out, buffer->constData(), got)) {
                *error = messagetext::cannotWrite(target, out.errorString());
                return false;
            }
        }
        out.close();
        if (out.error() != QFileDevice::NoError) {
            *error = messagetext::cannotWrite(target, out.errorString());
            return false;
        }
        return true;
    }

    // "A0-standing.png", else "A0-standing-2.png", ...; "sounds/x.wav", else
    // "sounds/2/x.wav", ...: a sound or mugshot keeps its file name, which
    // the archive uses.
    QString freeName(const QString& name)
    {
        const bool keepFileName = name.contains(QLatin1Char('/'));
        for (int n = 1;; ++n) {
            QString candidate = name;
            if (n > 1 && keepFileName)
                candidate = name.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/%1/").arg(n)
                            + name.section(QLatin1Char('/'), -1);
            else if (n > 1)
                candidate = QFileInfo(name).completeBaseName() + QStringLiteral("-%1.").arg(n)
                            + QFileInfo(name).suffix();
            const QString path = filesFolder_ + QLatin1Char('/') + candidate;
            // Case folded: the folder may live on a file system that does.
            if (!taken_.contains(path.toLower()) && !QFileInfo::exists(path)) {
                taken_.insert(path.toLower());
                return path;
            }
        }
    }

    bool makeFolder(const QString& folder, QString* error)
    {
        if (knownFolders_.contains(folder))
            return true;
        if (QFileInfo(folder).isDir()) {
            knownFolders_.insert(folder);
            return true;
        }
        if (!makeFolder(QFileInfo(folder).absolutePath(), error))
            return false;
        if (!QDir().mkdir(folder)) {
            *error = messagetext::cannotCreateFolder(folder, messagetext::systemReason(errno));
            return false;
        }
        createdFolders_ << folder;
        knownFolders_.insert(folder);
        return true;
    }

    QString filesFolder_;
    QString baseAssetsFolder_;
    QStringList owned_;
    QHash<QString, QString> targets_;  // source -> copy
    QList<std::pair<QString, QString>> copies_;
    QStringList copied_;
    QStringList createdFolders_;
    QSet<QString> knownFolders_;
    QSet<QString> taken_;  // names given in this save, lower case
    QStringList listBefore_;
    QDateTime listTimeBefore_;
    bool listWritten_ = false;
};

// Every path of the project, for the files folder's tidy-up.
QSet<QString> namedPaths(const SkinInput& in)
{
    QSet<QString> named{in.mugshotPath};
    for (const SpritePaths& paths : in.grid)
        named << paths.first << paths.second;
    for (const QStringList& list : in.sounds)
        for (const QString& path : list)
            named << path;
    return named;
}

// The paths the project file at `jsonPath` names as it is on disk now; none
// when it is not there or does not read.
QSet<QString> namedOnDisk(const QString& jsonPath, const QString& baseAssets)
{
    QFile file(jsonPath);
    if (!regularfile::check(jsonPath) || !file.open(QIODevice::ReadOnly))
        return {};
    const skinjson::Reading reading =
        skinjson::read(file.readAll(), QFileInfo(jsonPath).absolutePath(), baseAssets);
    QSet<QString> named;
    for (const skinjson::PathPlace& given : reading.paths)
        named << absolute(given.path);
    return named;
}

// After the new JSON is in place: files this program wrote that neither it
// nor the project file it replaced names go, with the folders that held
// only them. The file replaced may have been another window's: what it
// names stays until a save that follows it no longer names it.
void tidyUp(const QString& filesFolder, const QStringList& copied, const SkinInput& saved,
            const QSet<QString>& namedBefore)
{
    const QDir folder(filesFolder);
    const QString listPath = folder.filePath(ProjectFiles::writtenListName);
    const QSet<QString> named = namedPaths(saved) + namedBefore;
    QStringList written;
    QStringList candidates = readWrittenList(listPath) + copied;
    candidates.removeDuplicates();
    if (candidates.isEmpty())
        return;  // nothing of this program's there
    for (const QString& name : candidates) {
        const QString path = QDir::cleanPath(folder.filePath(name));
        if (!isInside(path, filesFolder))
            continue;  // a list edited by hand names nothing outside
        if (named.contains(path)) {
            written << name;
            continue;
        }
        QFile::remove(path);
        for (QString parent = QFileInfo(path).absolutePath(); isInside(parent, filesFolder);
             parent = QFileInfo(parent).absolutePath())
            if (!QDir().rmdir(parent))
                break;
    }
    if (written.isEmpty()) {
        QFile::remove(listPath);
        QDir().rmdir(filesFolder);
        return;
    }
    if (written == readWrittenList(listPath))
        return;
    // Losing the list costs only a tidy-up later; the save itself is done.
    QString ignored;
    writeWrittenList(listPath, written, &ignored);
}

}  // namespace

QByteArray ProjectFiles::stampOf(const QByteArray& json)
{
    return QCryptographicHash::hash(json, QCryptographicHash::Sha256);
}

QByteArray ProjectFiles::stampOnDisk(const QString& jsonPath)
{
    QFile file(jsonPath);
    if (!regularfile::check(jsonPath) || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return stampOf(file.readAll());
}

QString ProjectFiles::filesFolderHolding(const QString& path)
{
    // Through links, as the file system resolves them.
    QString folder = QFileInfo(absolute(path)).absolutePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (!real.isEmpty())
        folder = real;
    const QString suffix = QStringLiteral("-files");
    for (; folder.size() > 1; folder = QFileInfo(folder).absolutePath()) {
        if (!folder.endsWith(suffix))
            continue;
        if (QFileInfo::exists(folder + QLatin1Char('/') + writtenListName)
            || QFileInfo(folder.left(folder.size() - suffix.size()) + QStringLiteral(".json"))
                   .isFile())
            return folder;
    }
    return QString();
}

QString ProjectFiles::filesFolder(const QString& jsonPath)
{
    const QFileInfo json(absolute(jsonPath));
    return json.absolutePath() + QLatin1Char('/') + json.completeBaseName()
           + QStringLiteral("-files");
}

ProjectFiles::Saved ProjectFiles::save(const SkinInput& input, const QString& jsonPath,
                                       const QString& baseAssets, const QStringList& ownedFolders)
{
    Saved result;
    const QString json = absolute(jsonPath);
    const QString folder = filesFolder(json);
    // The JSON would replace one of the files a project names, and the copies
    // would go into a folder inside that project's own.
    const QString holding = filesFolderHolding(json);
    if (!holding.isEmpty()) {
        result.error = QStringLiteral("Cannot save the project as %1: the folder %2 holds the "
                                      "files of a skin project, which saving there would "
                                      "replace or leave behind. Please choose a place outside "
                                      "it.")
                           .arg(messagetext::quoted(json), messagetext::quoted(holding));
        return result;
    }
    Save save(folder, baseAssets, ownedFolders);

    SkinInput& out = result.input;
    out = input;
    out.mugshotPath = save.place(
        input.mugshotPath, QStringLiteral("mugshot/") + skinproject::fileNameOf(input.mugshotPath));
    for (auto it = out.grid.begin(); it != out.grid.end(); ++it) {
        it.value().first = save.place(it.value().first, it.key() + QStringLiteral("-standing.png"));
        it.value().second =
            save.place(it.value().second, it.key() + QStringLiteral("-crouching.png"));
    }
    for (QStringList& list : out.sounds)
        for (QString& path : list)
            path = save.place(path, QStringLiteral("sounds/") + skinproject::fileNameOf(path));

    // A copy of the files folder that another window's save removed since
    // this window opened the project: the JSON would name a missing file.
    // One the project file on disk names as missing already stays named.
    const QSet<QString> namedBefore = namedOnDisk(json, baseAssets);
    QStringList gone;
    for (const QString& path : namedPaths(out))
        if (isInside(path, folder) && !save.isCopy(path) && !namedBefore.contains(path)
            && !QFileInfo::exists(path))
            gone << messagetext::quoted(path);
    if (!gone.isEmpty()) {
        gone.sort();
        result.error = QStringLiteral("Cannot save the project as %1: another save has removed "
                                      "files of its folder that this project names:\n%2\n"
                                      "Please choose other files for them, or open the project "
                                      "again.")
                           .arg(messagetext::quoted(json), gone.join(QLatin1Char('\n')));
        return result;
    }

    // A folder the JSON cannot be written into stops the save before
    // anything is copied, with the system's reason.
    {
        QTemporaryFile probe(json + QStringLiteral(".XXXXXX"));
        if (!probe.open()) {
            result.error = messagetext::cannotWrite(json, probe.errorString());
            return result;
        }
    }
    if (!save.listCopies(&result.error) || !save.copyAll(&result.error)) {
        save.undo();
        return result;
    }
    QString reason;
    const QByteArray bytes = skinjson::write(out, QFileInfo(json).absolutePath(), baseAssets);
    if (!wholefile::write(json, bytes, &reason)) {
        save.undo();
        result.error = messagetext::cannotWrite(json, reason);
        return result;
    }
    tidyUp(folder, save.copiedNames(), out, namedBefore);
    result.stamp = stampOf(bytes);
    result.ok = true;
    return result;
}
