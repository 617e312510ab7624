// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/resizewindow.h"

#include "app/spritesheetwindow.h"
#include "slicer/zoom.h"

#include <QSlider>
#include <QVBoxLayout>

// A child of the selector, but the Tool flag set below makes it a window of its own.
ResizeWindow::ResizeWindow(SpritesheetWindow* spriteWindow)
    : QLabel(spriteWindow), parentWindow(spriteWindow), layout(new QVBoxLayout)
{
    // Starts at the same step as the slider and as SpritesheetWindow's starting scalingFactor, so
    // the label and the sheet agree.
    size = new QLabel(zoom::label(zoom::startStep));
    size->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    size->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    layout->addWidget(size);

    sizeSlider = new QSlider(Qt::Horizontal);
    sizeSlider->setRange(zoom::minStep, zoom::maxStep);
    sizeSlider->setValue(zoom::startStep);
    // Every slider change goes straight to SpritesheetWindow::resizeWindow, which resizes the
    // sheet and updates this label's text.
    connect(sizeSlider, &QSlider::valueChanged, parentWindow, &SpritesheetWindow::resizeWindow);
    // A single step of 0 keeps the arrow keys from zooming by accident.
    sizeSlider->setSingleStep(0);
    layout->addWidget(sizeSlider);

    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Resize Spritesheet"));
    setLayout(layout);
}
