// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slicer/transparentsheet.h"

#include <QLabel>
#include <QPixmap>

class MainWindow;
class ResizeWindow;

// The sprite selector: a tool window showing the outlined sheet, whole, at
// the zoom its small zoom window sets. Every mouse press on it, whatever the
// button, goes to the main window, which picks the box under it, cropping
// from the sheet the selector shows, with the pixels under its outlines put
// back (transparentSheet).
class SpritesheetWindow : public QLabel {
    Q_OBJECT

public:
    SpritesheetWindow(MainWindow* mainWindow, const QPixmap& pixmap);

    // Zoom step i of 1 to 8, each a quarter of the sheet's size.
    void resizeWindow(int i);

    ResizeWindow* w = nullptr;
    int scalingFactor = 4;
    QPixmap skinImgTrue;  // the outlined sheet as received, unscaled
    TransparentSheet transparentSheet;

    // Hides the selector and its zoom window and lets go of both sheets, for
    // a selector that a new segmentation replaces.
    void discard();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindow* mainWindow_;
};
