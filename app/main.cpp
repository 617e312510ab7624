#include "app/mainwindow.h"
#include "app/theme.h"

#include <QApplication>
#include <QIcon>

#ifdef Q_OS_WIN
#include <shobjidl.h>
#endif

int main(int, char**)
{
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

    // The window places itself at the top-left corner before it first shows.
    MainWindow window;
    app.exec();
    return 0;
}
