// SPDX-License-Identifier: GPL-3.0-or-later
// The `morvadel` command: makes the user's working folder ready and replaces
// itself with the program running in that folder, so that the program's
// exit status is the command's.
//
// The program and the shipped base assets are found relative to this
// executable, so that an installation under any prefix, or one staged under
// DESTDIR, works as it is.

#include "launcher/folderlock.h"
#include "launcher/workingfolder.h"
#include "skin/messagetext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

QString passwordHome()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

// Someone can see a box: a display is named and Qt is not told to draw off
// screen (as tests and scripts do).
bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// On the terminal always; in a box as well when started from a desktop menu,
// where nobody reads the terminal.
int fail(const QString& message, const QString& iconFile)
{
    std::fprintf(stderr, "morvadel: %s\n", qPrintable(message));
    if (displayAvailable()) {
        int argc = 1;
        char name[] = "morvadel";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        QApplication::setWindowIcon(QIcon(iconFile));
        QMessageBox::critical(nullptr, QStringLiteral("Error!"), message);
    }
    return 1;
}

}  // namespace

int main(int, char**)
{
    // The kernel's link names this executable even when it was reached
    // through a symbolic link or a relative PATH entry.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir binDir = QFileInfo(self).absoluteDir();
    const QString program =
        QDir::cleanPath(binDir.filePath(QStringLiteral(MORVADEL_PROGRAM_FROM_BINDIR)));
    const QString assets =
        QDir::cleanPath(binDir.filePath(QStringLiteral(MORVADEL_BASEASSETS_FROM_BINDIR)));
    const QString icon = QDir(assets).filePath(QStringLiteral("brolm.ico"));
    if (self.isEmpty())
        return fail(QStringLiteral("Cannot find where morvadel is installed."), icon);

    const QString location =
        WorkingFolder::locate(qgetenv("XDG_DATA_HOME"), qgetenv("HOME"), passwordHome());
    if (location.isEmpty())
        return fail(QStringLiteral("Cannot find the home folder: HOME is not set."), icon);
    WorkingFolder folder(location);
    if (!folder.create())
        return fail(folder.errorMessage(), icon);
    // The lock comes before anything in the folder changes: a copy running
    // there reads the base assets and must not see them rewritten.
    FolderLock lock(folder.path());
    if (lock.state() == FolderLock::State::HeldElsewhere)
        return fail(FolderLock::alreadyRunningMessage(folder.path()), icon);
    if (lock.state() == FolderLock::State::Unavailable)
        return fail(lock.errorMessage(), icon);
    if (!folder.prepare(assets))
        return fail(folder.errorMessage(), icon);
    for (const QString& notice : folder.notices())
        std::fprintf(stderr, "morvadel: %s\n", qPrintable(notice));

    const QByteArray folderName = QFile::encodeName(folder.path());
    if (::chdir(folderName.constData()) != 0) {
        const int reason = errno;
        return fail(QStringLiteral("Cannot enter the folder %1: %2.")
                        .arg(messagetext::quoted(folder.path()),
                             QString::fromLocal8Bit(std::strerror(reason))),
                    icon);
    }
    const QByteArray programName = QFile::encodeName(program);
    char name[] = "morvadel";
    char* const argv[] = {name, nullptr};
    // The program takes the lock over, so the folder is never unlocked
    // between here and its own check. Should the hand-on fail, the lock
    // goes with the exec and the program takes it again at once; only a
    // launch in that instant could then slip in.
    lock.handOn();
    ::execv(programName.constData(), argv);
    const int reason = errno;
    return fail(
        QStringLiteral("Cannot start %1: %2.")
            .arg(messagetext::quoted(program), QString::fromLocal8Bit(std::strerror(reason))),
        icon);
}
