// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slicer/box.h"
#include "slicer/claimedspans.h"

#include <QImage>
#include <QList>
#include <QtGlobal>

// Finding the sprites on a spritesheet. Every image here is an
// 8-bit-per-channel RGBA image (QImage::Format_RGBA8888); a colour is the
// pixel's four bytes read as one 32-bit word, so two colours are equal only
// when all four channels are.
namespace segmentation {

// Reach, along each axis, within which a sprite pixel joins its neighbour.
constexpr int lenienceVar = 2;

// The outline drawn on the edge pixels of every box.
constexpr uchar outlineR = 214, outlineG = 139, outlineB = 255, outlineA = 255;

quint32 colourWord(uchar r, uchar g, uchar b, uchar a);

// Clears every pixel of the top-left pixel's colour when that colour is not
// transparent. Returns the marker colour: the background colour itself, or
// its R, G and B with A = 50 when the background is transparent.
quint32 removeBackground(QImage& sheet);

// The boxes of the sheet's sprites in the order the row-major scan meets
// their seeds. A pixel of the marker colour counts as already claimed. When
// `claimed` is given, it receives the pixels the regions claimed, from which
// the drawn image is painted.
QList<Box> findBoxes(const QImage& sheet, quint32 marker, ClaimedSpans* claimed = nullptr);

// Paints every box's own edge pixels in the outline colour.
void outlineBoxes(QImage& sheet, const QList<Box>& boxes);

}  // namespace segmentation
