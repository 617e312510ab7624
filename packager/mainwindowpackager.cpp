// PLACEHOLDER written by the lead so that the window builds before the
// packager's window code lands. The packager engineer replaces this file.
#include "app/mainwindow.h"

void MainWindow::processSkin() {}
bool MainWindow::setPNGOffset(const QString&, qint32, qint32) { return false; }
