// SPDX-License-Identifier: GPL-3.0-or-later
// An event filter that calls a function, parented to the widget it watches.
#include "app/eventhook.h"

EventHook::EventHook(QObject* watched, std::function<bool(QEvent*)> onEvent)
    : QObject(watched), onEvent_(std::move(onEvent))
{
    watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && onEvent_(event))
        return true;
    return QObject::eventFilter(watched, event);
}
