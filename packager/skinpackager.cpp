#include "packager/skinpackager.h"

#include "packager/skinarchive.h"
#include "packager/skindefinition.h"
#include "packager/sndinfo.h"
#include "packager/spriteexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::function<bool(const QString&)>& replaceProbe()
{
    static std::function<bool(const QString&)> probe;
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

bool SkinPackager::mayReplace(const QString& path)
{
    const auto& probe = replaceProbe();
    return probe ? probe(path) : fileSystemAllowsReplace(path);
}

bool SkinPackager::fileSystemAllowsReplace(const QString& path)
{
    const QFileInfo info(path);
#ifdef Q_OS_UNIX
    // Removing or renaming over a file is a change of its folder.
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct stat folderStat, fileStat;
    if (::access(folder.constData(), W_OK | X_OK) != 0
        || ::stat(folder.constData(), &folderStat) != 0
        || ::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &fileStat) != 0)
        return false;
    const uid_t user = ::geteuid();
    const bool sticky = folderStat.st_mode & S_ISVTX;
    return !sticky || user == 0 || fileStat.st_uid == user || folderStat.st_uid == user;
#else
    // Windows refuses to replace a read-only file or one that another
    // program holds open without sharing it.
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite);
#endif
}

void SkinPackager::installReplaceProbe(std::function<bool(const QString&)> probe)
{
    replaceProbe() = std::move(probe);
}

SkinPackager::Result SkinPackager::package(const SkinInput& input, const QString& destinationPath,
                                           const QString& stagingFolder)
{
    // Whatever an earlier run left must not reach this archive.
    QDir(stagingFolder).removeRecursively();
    if (QFileInfo::exists(stagingFolder))
        return failed(QStringLiteral("Cannot clear the staging folder '%1'.")
                          .arg(QDir::current().absoluteFilePath(stagingFolder)));
    QDir().mkdir(stagingFolder);
    if (!QFileInfo(stagingFolder).isDir())
        return failed(QStringLiteral("Please try processing skin again."));

    QString error;
    if (!SkinDefinition::writeMugshot(input, stagingFolder, &error)
        || !SpriteExport::run(input, stagingFolder, &error)
        || !SndInfo::write(input, stagingFolder, &error))
        return failed(error);

    // Only empty folders go; one that holds files is archived with them.
    QDir().rmdir(stagingFolder + "/sounds");
    QDir().rmdir(stagingFolder + "/sprites/crouching");

    if (!SkinDefinition::writeDefinition(input, stagingFolder, &error)
        || !SkinArchive::write(stagingFolder, destinationPath, &error))
        return failed(error);

    QDir(stagingFolder).removeRecursively();
    return {true, QString()};
}
