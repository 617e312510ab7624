// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cornerplacement.h"

#include <QWidget>
#include <QWindow>

void placeAtCorner(QWidget* window)
{
    placeFrameAt(window, QPoint(0, 0));
}

void placeFrameAt(QWidget* window, const QPoint& corner)
{
    window->move(corner);
    // Showing sizes the window to its layout unless it was given a size;
    // doing that now keeps show() from setting the geometry again, which
    // would turn the corner back into a client-area position.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    window->winId();
    window->windowHandle()->setFramePosition(corner);
}
