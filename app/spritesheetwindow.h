// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slicer/transparentsheet.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

class MainWindow;
class QPainter;
class QScrollArea;
class ResizeWindow;

// The sprite selector: a tool window showing the outlined sheet at the zoom
// its small zoom window sets, whole when it fits the screen and scrolling
// when it does not. Every mouse press on the sheet, whatever the button,
// goes to the main window, which picks the box under it, cropping from the
// sheet the selector shows, with the pixels under its outlines put back
// (transparentSheet). From the keyboard, the arrow keys move a highlight
// from box to box, Return or Space picks the highlighted box as a press on
// it would, and + and - zoom. A box picked is marked with the lumps it now
// fills, and the title names the slot the last pick filled.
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
    int highlighted = -1;  // index into the main window's boxes; -1: none

    // The window around the sheet, which scrolls it.
    QScrollArea* frame() const;

    // Hides the selector and its zoom window and lets go of both sheets, for
    // a selector that a new segmentation replaces.
    void discard();

    // Showing or hiding the selector shows or hides its window.
    void setVisible(bool visible) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's size for the sheet at its zoom within `space`, for
    // decorations `decorations`: scroll bars where the sheet is cut.
    QSize frameSizeWithin(const QRect& space, const QMargins& decorations) const;
    // Puts the zoom window and the selector beside the main window.
    void place();
    QRect highlightRect() const;
    // The lumps each picked box fills, written over its top left corner.
    void paintPickMarks(QPainter& painter);

    MainWindow* mainWindow_;
    QPointer<QScrollArea> frame_;
    bool built_ = false;
};
