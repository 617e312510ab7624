// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch folder's clean-up at close.
#include "slicer/scratchfolder.h"

#include "slicer/sheetslicer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

namespace scratchfolder {

bool isSlicerFile(const QString& name)
{
    // The slicer's own path functions give the names, so that the two never
    // drift apart.
    const QString here;
    for (const QString& sheet : {sheetslicer::transparentPath(here), sheetslicer::drawnPath(here),
                                 sheetslicer::borderedPath(here)})
        if (name == QFileInfo(sheet).fileName())
            return true;
    static const QRegularExpression piece(
        QStringLiteral("\\Aspritesheet_piece_(0|[1-9][0-9]*)\\.png\\z"));
    return piece.match(name).hasMatch();
}

namespace {

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The files noted, absolute, as written: the folder's link is not followed.
struct Written {
    std::mutex mutex;
    QSet<QString> paths;
};

Written& written()
{
    static Written list;
    return list;
}

}  // namespace

void noteWritten(const QString& path)
{
    Written& list = written();
    const std::lock_guard<std::mutex> lock(list.mutex);
    list.paths.insert(absolute(path));
}

void empty(const QString& folder)
{
    const QDir scratch(folder);
    if (!scratch.exists())
        return;
    const bool usersFolder = QFileInfo(folder).isSymLink();
    QSet<QString> ours;
    {
        Written& list = written();
        const std::lock_guard<std::mutex> lock(list.mutex);
        ours = list.paths;
    }
    const QString prefix = absolute(folder) + QLatin1Char('/');
    const QStringList names =
        scratch.entryList({QStringLiteral("*")}, QDir::Files | QDir::System, QDir::Name);
    for (const QString& name : names)
        if (!usersFolder || ours.contains(prefix + name))
            QFile::remove(scratch.filePath(name));
}

}  // namespace scratchfolder
