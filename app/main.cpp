// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "app/theme.h"
#include "launcher/folderlock.h"
#include "slicer/sheetslicer.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#ifdef Q_OS_WIN
#include <shobjidl.h>
#endif

int main(int, char**)
{
    // Before any thread starts: Open gives back what it freed.
    sheetslicer::shareOneHeap();
#ifdef Q_OS_WIN
    // Groups the program's windows under its own taskbar entry.
    SetCurrentProcessExplicitAppUserModelID(L"" MORVADEL_APP_USER_MODEL_ID);
#endif
    // The command line is never handed to the toolkit: options such as
    // -style or -platform must not change the program.
    int argc = 1;
    char name[] = "morvadel";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    applyTheme(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(".baseassets/brolm.ico")));
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(MORVADEL_APP_ID));

    // One copy per working folder. The box comes before any window and
    // before anything in the folder is touched. Without a lock nothing
    // would keep a second copy from emptying this one's scratch folder.
    const QString folder = QDir::currentPath();
    const FolderLock lock(folder);
    if (lock.state() == FolderLock::State::HeldElsewhere) {
        showError(nullptr, FolderLock::alreadyRunningMessage(folder));
        return 1;
    }
    if (lock.state() == FolderLock::State::Unavailable) {
        showError(nullptr, lock.errorMessage());
        return 1;
    }

    // The window places itself at the top-left corner before it first shows.
    MainWindow window;
    app.exec();
    return 0;
}
