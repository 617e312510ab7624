// SPDX-License-Identifier: GPL-3.0-or-later
// Hands every event of a widget to a function first, for as long as the
// widget lives; the function returns true for an event it has handled.
#pragma once

#include <QObject>

#include <functional>

class QEvent;

class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> onEvent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QEvent*)> onEvent_;
};
