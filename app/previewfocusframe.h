// SPDX-License-Identifier: GPL-3.0-or-later
// A frame drawn over a widget that paints itself while it has the keyboard
// focus, so that the user sees where the arrow keys go.
#pragma once

#include <QWidget>

class PreviewFocusFrame : public QWidget {
public:
    explicit PreviewFocusFrame(QWidget* watched);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
