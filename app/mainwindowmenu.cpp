// SPDX-License-Identifier: GPL-3.0-or-later
// The window's "File" menu; the "Edit" and "Help" menus are built with
// the undo history and the keys. Each command's handler lives with the work it
// does; this only lays the menu out in its fixed order.
#include "app/mainwindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// The platform's key for a command; where it has none (some desktops know
// no key for quitting or saving under a new name), the usual one.
QKeySequence standardOr(QKeySequence::StandardKey key, int fallback)
{
    return QKeySequence::keyBindings(key).isEmpty() ? QKeySequence(fallback) : QKeySequence(key);
}

}  // namespace

void MainWindow::buildFileMenu()
{
    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    newProjectAction = fileMenu->addAction(QStringLiteral("&New Project"));
    newProjectAction->setShortcut(QKeySequence::New);
    openProjectAction = fileMenu->addAction(QStringLiteral("&Open Project…"));
    openProjectAction->setShortcut(QKeySequence::Open);
    recentProjectsMenu = fileMenu->addMenu(QStringLiteral("&Recent Projects"));
    saveProjectAction = fileMenu->addAction(QStringLiteral("&Save Project"));
    saveProjectAction->setShortcut(QKeySequence::Save);
    saveProjectAsAction = fileMenu->addAction(QStringLiteral("Save Project &As…"));
    saveProjectAsAction->setShortcut(
        standardOr(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    fileMenu->addSeparator();
    openSkinArchiveAction = fileMenu->addAction(QStringLiteral("Open S&kin Archive…"));
    importSpritesAction = fileMenu->addAction(QStringLiteral("&Import Sprites…"));
    importSpritesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    checkSkinArchiveAction = fileMenu->addAction(QStringLiteral("&Check Skin Archive…"));
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction(QStringLiteral("&Quit"));
    quitAction->setShortcut(standardOr(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
    quitAction->setMenuRole(QAction::QuitRole);
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
}
