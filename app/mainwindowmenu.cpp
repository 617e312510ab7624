// SPDX-License-Identifier: GPL-3.0-or-later
// The window's "File" menu. Each command's handler lives with the work it
// does; this only lays the menu out in its fixed order.
#include "app/mainwindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

void MainWindow::buildFileMenu()
{
    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    openProjectAction = fileMenu->addAction(QStringLiteral("&Open Project…"));
    openProjectAction->setShortcut(QKeySequence::Open);
    recentProjectsMenu = fileMenu->addMenu(QStringLiteral("&Recent Projects"));
    saveProjectAction = fileMenu->addAction(QStringLiteral("&Save Project"));
    saveProjectAction->setShortcut(QKeySequence::Save);
    saveProjectAsAction = fileMenu->addAction(QStringLiteral("Save Project &As…"));
    saveProjectAsAction->setShortcut(QKeySequence::SaveAs);
    fileMenu->addSeparator();
    openSkinArchiveAction = fileMenu->addAction(QStringLiteral("Open Skin &Archive…"));
    importSpritesAction = fileMenu->addAction(QStringLiteral("&Import Sprites…"));
    importSpritesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    checkSkinArchiveAction = fileMenu->addAction(QStringLiteral("&Check Skin Archive…"));
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction(QStringLiteral("&Quit"));
    quitAction->setShortcut(QKeySequence::Quit);
    quitAction->setMenuRole(QAction::QuitRole);
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
}
