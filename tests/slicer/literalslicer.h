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
