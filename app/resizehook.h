// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a function each time a widget changes size, for as long as the
// widget lives.
class ResizeHook : public QObject {
public:
    ResizeHook(QWidget* watched, std::function<void()> onResize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onResize_;
};
