// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/workingfolder.h"

#include "launcher/baseassetsync.h"
#include "skin/messagetext.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>
#include <utility>

// Works out where the per-user working folder lies and makes it ready in two steps that callers
// take in order. create() makes only the folder, so a lock can be taken there first. prepare()
// then adds .baseassets/ and .tempassets/ and brings .baseassets/ up to date through
// BaseAssetSync. Both clear error_ first and leave the failure's reason in it.
QString WorkingFolder::locate(const QByteArray& xdgDataHome, const QByteArray& home,
                              const QString& passwordHome)
{
    QString dataHome = QFile::decodeName(xdgDataHome);
    // An unset variable decodes to an empty path, which counts as relative; e.g. HOME="/home/a"
    // then gives "/home/a/.local/share/morvadel".
    if (QDir::isRelativePath(dataHome)) {
        QString homeFolder = QFile::decodeName(home);
        if (QDir::isRelativePath(homeFolder))
            homeFolder = passwordHome;
        if (QDir::isRelativePath(homeFolder))
            return QString();
        dataHome = homeFolder + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(dataHome + QStringLiteral("/morvadel"));
}

WorkingFolder::WorkingFolder(QString path) : path_(std::move(path)) {}

bool WorkingFolder::create()
{
    error_.clear();
    return makeFolder(path_);
}

bool WorkingFolder::prepare(const QString& installedAssets)
{
    error_.clear();
    notices_.clear();
    const QDir folder(path_);
    const QString copies = folder.filePath(QStringLiteral(".baseassets"));
    // The folder itself is made again in case create() was skipped. The first failure stops the
    // chain and keeps its message.
    if (!makeFolder(path_) || !makeFolder(copies)
        || !makeFolder(folder.filePath(QStringLiteral(".tempassets"))))
        return false;

    BaseAssetSync sync(installedAssets, copies);
    if (!sync.run()) {
        error_ = sync.errorMessage();
        return false;
    }
    const QDir installed(installedAssets);
    for (const QString& name : sync.keptCopies())
        notices_ << QStringLiteral("Kept your own %1; the installed version is %2.")
                        .arg(messagetext::quoted(QDir(copies).filePath(name)),
                             messagetext::quoted(installed.filePath(name)));
    return true;
}

bool WorkingFolder::makeFolder(const QString& path)
{
    // QDir::mkpath() would not say why it failed.
    std::error_code failure;
    // An existing folder is no failure.
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), failure);
    if (!failure)
        return true;
    error_ = messagetext::cannotCreateFolder(path, messagetext::systemReason(failure.value()));
    return false;
}
