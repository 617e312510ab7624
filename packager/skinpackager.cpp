// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/skinpackager.h"

#include "packager/archiveverdict.h"
#include "packager/destinationrule.h"
#include "packager/skinarchive.h"
#include "packager/skindefinition.h"
#include "packager/sndinfo.h"
#include "packager/spriteexport.h"
#include "packager/stagingfolder.h"
#include "skin/messagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::function<QString(const QString&)>& replaceProbe()
{
    static std::function<QString(const QString&)> probe;
    return probe;
}

SkinPackager::Result failed(const QString& error)
{
    return {false, error};
}

}  // namespace

const QString SkinPackager::stagingPath = QStringLiteral("library");

QString SkinPackager::archiveFileName(const QString& displayName)
{
    return QString(displayName).remove(QChar(' ')).toLower() + "-skin.pk3";
}

QString SkinPackager::destinationPath(const QString& folder, const QString& displayName)
{
    // The dialog returns the root folder as "/", every other one without a
    // trailing separator.
    const QString separator = folder.endsWith('/') ? QString() : QStringLiteral("/");
    return folder + separator + archiveFileName(displayName);
}

QString SkinPackager::destinationProblem(const QString& destinationPath,
                                         const QString& stagingFolder, const QString& scratchFolder)
{
    return DestinationRule::problem(destinationPath, stagingFolder, scratchFolder);
}

QString SkinPackager::scratchPath()
{
    return DestinationRule::scratchPath;
}

QString SkinPackager::replaceProblem(const QString& path)
{
    const auto& probe = replaceProbe();
    return probe ? probe(path) : fileSystemReplaceProblem(path);
}

QString SkinPackager::fileSystemReplaceProblem(const QString& path)
{
    using messagetext::quoted;
    const QFileInfo info(path);
    const QString folderPath = info.absolutePath();
#ifdef Q_OS_UNIX
    // Removing or renaming over a file is a change of its folder.
    const QByteArray folder = QFile::encodeName(folderPath);
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        const int error = errno;
        const QString text =
            QStringLiteral("The folder %1 is not writable").arg(quoted(folderPath));
        return error == EACCES
                   ? text + '.'
                   : text + QStringLiteral(": ") + messagetext::systemReason(error) + '.';
    }
    struct stat folderStat, fileStat;
    if (::stat(folder.constData(), &folderStat) != 0)
        return messagetext::cannotRead(folderPath, messagetext::systemReason(errno));
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &fileStat) != 0)
        return messagetext::cannotRead(path, messagetext::systemReason(errno));
    const uid_t user = ::geteuid();
    const bool sticky = folderStat.st_mode & S_ISVTX;
    if (sticky && user != 0 && fileStat.st_uid != user && folderStat.st_uid != user)
        return QStringLiteral("In the folder %1 only the owner of the file may replace it.")
            .arg(quoted(folderPath));
    return QString();
#else
    if (!QFileInfo(folderPath).isWritable())
        return QStringLiteral("The folder %1 is not writable.").arg(quoted(folderPath));
    // Windows refuses to replace a file that another program holds open
    // without sharing it. A read-only flag is cleared before the
    // replacement, so it only decides how the file is opened here.
    QFile file(path);
    const bool readOnly = !(file.permissions() & QFileDevice::WriteOwner);
    if (!file.open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        return QStringLiteral("Another program holds the file open.");
    return QString();
#endif
}

void SkinPackager::installArchiveSeam(std::function<void(const QString&)> seam)
{
    ArchiveVerdict::installSeam(std::move(seam));
}

void SkinPackager::installReplaceProbe(std::function<QString(const QString&)> probe)
{
    replaceProbe() = std::move(probe);
}

SkinPackager::Result SkinPackager::package(const SkinInput& input, const QString& destinationPath,
                                           const QString& stagingFolder,
                                           const QString& scratchFolder, WorkProgress* progress)
{
    const QString refused = destinationProblem(destinationPath, stagingFolder, scratchFolder);
    if (!refused.isEmpty())
        return failed(refused);

    // Absolute, so that every message names the whole path.
    const QString staging = QDir::current().absoluteFilePath(stagingFolder);
    // Whatever an earlier run left must not reach this archive.
    QString reason;
    if (!StagingFolder::clear(staging, &reason))
        return failed(QStringLiteral("Cannot clear the staging folder %1: %2.")
                          .arg(messagetext::quoted(staging), reason));
    QString error;
    if (!StagingFolder::makeFolder(staging, &error) || !QFileInfo(staging).isDir())
        return failed(QStringLiteral("Please try processing skin again.\n") + error);

    // The user chose to stop: nothing is left behind, not even the staging.
    const auto stopped = [&] {
        StagingFolder::clear(staging, &reason);
        return Result{false,
                      QStringLiteral("Process Skin was cancelled. Nothing was written to %1.")
                          .arg(messagetext::quoted(destinationPath)),
                      true};
    };
    if (!SkinDefinition::writeMugshot(input, staging, &error))
        return failed(error);
    WorkProgress::begin(progress, QStringLiteral("Writing the sprites"), 0);
    if (!SpriteExport::run(input, staging, &error))
        return failed(error);
    if (WorkProgress::cancelled(progress))
        return stopped();
    if (!SndInfo::write(input, staging, &error, progress))
        return WorkProgress::cancelled(progress) ? stopped() : failed(error);
    if (WorkProgress::cancelled(progress))
        return stopped();

    // Only empty folders go; one that holds files is archived with them.
    QDir().rmdir(staging + "/sounds");
    QDir().rmdir(staging + "/sprites/crouching");

    if (!SkinDefinition::writeDefinition(input, staging, &error))
        return failed(error);
#ifdef Q_OS_WIN
    // Windows will not rename over a read-only file; the user has chosen to
    // replace it.
    if (QFileInfo(destinationPath).isFile())
        QFile::setPermissions(destinationPath,
                              QFile::permissions(destinationPath) | QFileDevice::WriteOwner);
#endif
    // The archive is judged by the game's rules before it takes the
    // destination's name: a skin the game would refuse never replaces one.
    if (!ArchiveVerdict::writeChecked(staging, destinationPath, &error, progress))
        return WorkProgress::cancelled(progress) ? stopped() : failed(error);

    StagingFolder::clear(staging, &reason);
    return {true, QString()};
}
