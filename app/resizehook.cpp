// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/resizehook.h"

#include <QEvent>
#include <QWidget>

// Parented to the watched widget, the hook is deleted with it, and the function is no longer
// called after that.
ResizeHook::ResizeHook(QWidget* watched, std::function<void()> onResize)
    : QObject(watched), onResize_(std::move(onResize))
{
    watched->installEventFilter(this);
}

bool ResizeHook::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        onResize_();
    // Returning false leaves the resize to the widget as usual.
    return false;
}
