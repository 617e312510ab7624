#include "app/cornerplacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

CornerPlacement::CornerPlacement(QWidget* window) : QObject(window), window_(window) {}

void CornerPlacement::apply(QWidget* window)
{
    window->move(0, 0);
    window->installEventFilter(new CornerPlacement(window));
}

bool CornerPlacement::settle()
{
    if (window_->frameGeometry().topLeft() == QPoint(0, 0) || movesLeft_ == 0) {
        deleteLater();
        return true;
    }
    --movesLeft_;
    window_->move(0, 0);
    return false;
}

bool CornerPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // Only once the window is on screen does the window system tell where
    // its frame really is.
    const bool placed = window_->windowHandle() && window_->windowHandle()->isExposed();
    if (watched == window_ && placed
        && (event->type() == QEvent::Move || event->type() == QEvent::Expose
            || event->type() == QEvent::WindowActivate)) {
        if (settle())
            window_->removeEventFilter(this);
    }
    return false;
}
