// SPDX-License-Identifier: GPL-3.0-or-later
// A child laid over the whole widget, painted after it, letting every mouse
// event through.
#include "app/previewfocusframe.h"

#include <QEvent>
#include <QPainter>

// Made a child of the watched widget, so it lies over that widget and is deleted along with it.
PreviewFocusFrame::PreviewFocusFrame(QWidget* watched) : QWidget(watched)
{
    // Clicks pass through to the widget below, and no background is filled, so only the frame's
    // lines cover the widget.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(watched->rect());
    watched->installEventFilter(this);
    show();
}

bool PreviewFocusFrame::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    // The frame follows the widget's size, and a focus change repaints it so that the frame
    // appears or vanishes.
    case QEvent::Resize: setGeometry(parentWidget()->rect()); break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: update(); break;
    default: break;
    }
    // Returning false lets the watched widget handle every event as usual.
    return false;
}

void PreviewFocusFrame::paintEvent(QPaintEvent*)
{
    if (!parentWidget()->hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), 2);
    painter.setPen(pen);
    // Inset by one pixel so that the wide pen's stroke, centred on the rectangle, stays within the
    // widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}
