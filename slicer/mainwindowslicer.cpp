// PLACEHOLDER written by the lead so that the window builds before the
// slicer's window code lands. The slicer engineer replaces this whole file.
#include "app/mainwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void MainWindow::buildSpritesheetRow()
{
    spritesheetNameTrue.clear();
    spritesheetLayout = new QHBoxLayout;
    spritesheetLabel = new QLabel(QStringLiteral("[None]"));
    spritesheetButton = new QPushButton(QStringLiteral("Open Spritesheet"));
    spritesheetButton2 = new QPushButton(QStringLiteral("Reopen"));
    spritesheetLayout->addWidget(spritesheetLabel);
    spritesheetLayout->addWidget(spritesheetButton);
    spritesheetLayout->addWidget(spritesheetButton2);
}

void MainWindow::addSpritesheetDialog() {}
void MainWindow::processSpritesheet() {}
void MainWindow::windowGetPixel(QMouseEvent*) {}
