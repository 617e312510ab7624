// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spritesheetwindow.h"

#include "app/mainwindow.h"
#include "app/resizewindow.h"
#include "slicer/zoom.h"

#include <QCloseEvent>
#include <QPainter>
#include <QSlider>

SpritesheetWindow::SpritesheetWindow(MainWindow* mainWindow, const QPixmap& pixmap)
    : QLabel(mainWindow), mainWindow_(mainWindow)
{
    w = new ResizeWindow(this);
    w->show();
    w->lower();
    scalingFactor = zoom::startStep;
    skinImgTrue = pixmap;
    const QSize size = zoom::scaledSize(pixmap.size(), scalingFactor);
    setFixedWidth(size.width());
    setFixedHeight(size.height());
    setPixmap(pixmap);
    setScaledContents(true);
    setWindowFlags(Qt::Tool);
    setWindowTitle(QStringLiteral("Sprite Selector"));
}

void SpritesheetWindow::resizeWindow(int i)
{
    if (i == scalingFactor)
        return;
    scalingFactor = i;
    const QSize size = zoom::scaledSize(skinImgTrue.size(), i);
    setFixedWidth(size.width());
    setFixedHeight(size.height());
    w->size->setText(zoom::label(i));
}

void SpritesheetWindow::mousePressEvent(QMouseEvent* event)
{
    mainWindow_->windowGetPixel(event);
}

void SpritesheetWindow::paintEvent(QPaintEvent* event)
{
    // To scale its contents, a label keeps a copy of the pixmap converted
    // for drawing, as large as the sheet, even when the scale is 1. At that
    // zoom the sheet is drawn as it is: the same pixels, without the copy.
    const QPixmap shown = pixmap(Qt::ReturnByValue);
    if (!shown.isNull() && shown.size() == contentsRect().size()
        && shown.devicePixelRatio() == 1.0) {
        QPainter painter(this);
        painter.drawPixmap(contentsRect().topLeft(), shown);
        return;
    }
    QLabel::paintEvent(event);
}

void SpritesheetWindow::closeEvent(QCloseEvent* event)
{
    w->close();
    QLabel::closeEvent(event);
}

void SpritesheetWindow::discard()
{
    // The zoom window is a window of its own: hiding the selector leaves it
    // on screen.
    w->hide();
    hide();
    clear();
    skinImgTrue = QPixmap();
    transparentSheet.clear();
}
