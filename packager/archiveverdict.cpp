// SPDX-License-Identifier: GPL-3.0-or-later
// Writes, checks and places the skin archive.
#include "packager/archiveverdict.h"

#include "archive/skinarchivecheck.h"
#include "packager/skinarchive.h"
#include "skin/messagetext.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#endif

namespace {

std::function<void(const QString&)>& seam()
{
    static std::function<void(const QString&)> installed;
    return installed;
}

// Replaces `target` by `source` in one step, as the archive writer does.
bool replaceFile(const QString& source, const QString& target, QString* reason)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                    reinterpret_cast<const wchar_t*>(target.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *reason = qt_error_string(int(GetLastError()));
    return false;
#else
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData())
        == 0)
        return true;
    *reason = messagetext::systemReason(errno);
    return false;
#endif
}

QString findingLine(const Finding& finding)
{
    QString line = finding.entry.isEmpty() ? QString() : finding.entry + QStringLiteral(": ");
    return line + finding.problem + QStringLiteral(" — in the game: ") + finding.consequence;
}

// Besides what stops the game or drops the skin, a sound the form chose
// that the game would not find in what was written ("not present": a
// backslash in its name, a file outside sounds/): the skin would ship
// without it and no message would tell.
bool refused(const Finding& finding)
{
    if (finding.severity == Finding::Severity::Fatal
        || finding.severity == Finding::Severity::Dropped)
        return true;
    return finding.severity == Finding::Severity::Damaged
           && (finding.rule == 40 || finding.rule == 45)
           && finding.consequence.contains(QLatin1String("\"not present\""));
}

}  // namespace

void ArchiveVerdict::installSeam(std::function<void(const QString&)> installed)
{
    seam() = std::move(installed);
}

bool ArchiveVerdict::writeChecked(const QString& rootPath, const QString& destinationPath,
                                  QString* error, WorkProgress* progress)
{
    // libzip would only say that the operation is not supported.
    if (QFileInfo(destinationPath).isDir()) {
        *error = QStringLiteral("Cannot write the skin archive '%1': a folder of that name is in "
                                "the way")
                     .arg(destinationPath);
        return false;
    }
    // A name of its own beside the destination, so that the rename stays on
    // one file system and no file of the user's is overwritten.
    QTemporaryFile reserved(destinationPath + QStringLiteral(".XXXXXX"));
    if (!reserved.open()) {
        *error = QStringLiteral("Cannot write the skin archive '%1': %2")
                     .arg(destinationPath, reserved.errorString());
        return false;
    }
    // Freed again: the writer makes the file anew, with the permissions a
    // new file gets rather than the temporary file's private ones.
    const QString checkedPath = reserved.fileName();
    reserved.setAutoRemove(false);
    reserved.close();
    reserved.remove();
    QString writeError;
    if (!SkinArchive::write(rootPath, checkedPath, &writeError, progress)) {
        *error = writeError.replace(checkedPath, destinationPath);
        return false;
    }
    if (seam())
        seam()(checkedPath);

    // Messages name the archive as the game will know it.
    ArchiveContents contents;
    QList<Finding> findings;
    if (ArchiveContents::load(checkedPath, &contents, &writeError)) {
        contents.archiveName = QFileInfo(destinationPath).fileName();
        findings = SkinArchiveCheck::run(contents);
    } else {
        findings = SkinArchiveCheck::runFile(checkedPath);
    }
    const auto first = std::find_if(findings.cbegin(), findings.cend(), refused);
    if (first != findings.cend()) {
        QFile::remove(checkedPath);
        *error = QStringLiteral("The skin archive '%1' was not saved: %2\n%3")
                     .arg(destinationPath,
                          Finding::breaksSkin(findings)
                              ? QStringLiteral("the game would not load the skin.")
                              : QStringLiteral("the game would not find a sound of the skin."),
                          findingLine(*first));
        return false;
    }
    QString reason;
    if (!replaceFile(checkedPath, destinationPath, &reason)) {
        QFile::remove(checkedPath);
        *error =
            QStringLiteral("Cannot write the skin archive '%1': %2").arg(destinationPath, reason);
        return false;
    }
    return true;
}
