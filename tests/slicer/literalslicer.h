// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slicer/box.h"

#include <QImage>
#include <QList>

// The segmentation rules followed word by word, pixel by pixel: the slow,
// obviously right answer that the program's own segmentation is held to.
struct LiteralSlice {
    QImage transparent;  // after the background removal
    QImage drawn;        // every claimed pixel painted in the marker colour
    QImage bordered;     // the transparent sheet with every box outlined
    QList<Box> boxes;
};

LiteralSlice literalSlice(const QImage& sheet);

// Its steps one by one, on an RGBA8888 image changed in place: the background
// removal returns the marker colour; the scan and growth paint every claimed
// pixel in it and return the boxes.
QRgb literalRemoveBackground(QImage& image);
QList<Box> literalFindBoxes(QImage& image, QRgb marker);
