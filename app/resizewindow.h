// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

class QSlider;
class QVBoxLayout;
class SpritesheetWindow;

// The selector's zoom window: a label showing the zoom and a slider of the
// eight quarter steps from 0.25x to 2.0x, kept above other windows.
class ResizeWindow : public QLabel {
    Q_OBJECT

public:
    explicit ResizeWindow(SpritesheetWindow* spriteWindow);

    SpritesheetWindow* parentWindow = nullptr;
    QVBoxLayout* layout = nullptr;
    QLabel* size = nullptr;
    QSlider* sizeSlider = nullptr;
};
