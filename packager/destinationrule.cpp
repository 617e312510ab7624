// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/destinationrule.h"

#include "packager/nativepath.h"
#include "skin/messagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const QString DestinationRule::scratchPath = QStringLiteral(".tempassets");

namespace {

// Absolute and written out, "." and ".." resolved by the text alone.
QString lexical(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// As the file system resolves it: every link in the part that exists is
// followed, the rest is taken as written. The lexical form stands in when
// the file system cannot tell.
QString resolved(const QString& path)
{
    std::error_code code;
    const fs::path real = fs::weakly_canonical(fs::absolute(nativepath::from(path), code), code);
    return code ? lexical(path) : QDir::cleanPath(nativepath::toQString(real));
}

// The staging folder is never followed when it is a link (the run removes
// the link and makes a real folder in its place), so its place is its
// parent's real place and its own name.
QString stagingPlace(const QString& stagingFolder)
{
    const QFileInfo info(lexical(stagingFolder));
    return QDir::cleanPath(resolved(info.path()) + QLatin1Char('/') + info.fileName());
}

bool within(const QString& path, const QString& folder)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (path.compare(folder, cs) == 0)
        return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix, cs);
}

QString refusal(const QString& destinationPath, const QString& what, const QString& folder,
                const QString& fate)
{
    return QStringLiteral("Cannot save the skin in %1: that folder is part of the %2 %3, "
                          "which %4. Please choose another folder.")
        .arg(messagetext::quoted(QFileInfo(destinationPath).path()), what,
             messagetext::quoted(folder), fate);
}

}  // namespace

QString DestinationRule::problem(const QString& destinationPath, const QString& stagingFolder,
                                 const QString& scratchFolder)
{
    // A path through a link named like the staging folder is checked as
    // written too: by the time the archive is written the link is gone.
    const QString destinationReal = resolved(destinationPath);
    const QString destinationWritten = lexical(destinationPath);
    if (within(destinationReal, stagingPlace(stagingFolder))
        || within(destinationWritten, lexical(stagingFolder)))
        return refusal(destinationPath, QStringLiteral("staging folder"), lexical(stagingFolder),
                       QStringLiteral("is removed at the end of every run"));
    if (scratchFolder.isEmpty())
        return QString();
    if (within(destinationReal, resolved(scratchFolder))
        || within(destinationWritten, lexical(scratchFolder)))
        return refusal(destinationPath, QStringLiteral("scratch folder"), lexical(scratchFolder),
                       QStringLiteral("is emptied when the program closes"));
    return QString();
}
