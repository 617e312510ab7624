// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slicer/filestamp.h"

#include <QIODevice>
#include <QImage>
#include <QString>

// Reading a PNG file as the slicer sees it: 8 bits per channel in RGBA
// order, with exactly the pixels Qt reads from it. libspng decodes, about
// twice as fast as Qt; 16-bit samples are brought down to 8 bits by Qt's own
// conversion, which rounds where libspng would cut. Grey with a transparent
// colour, which Qt turns into transparent black, and any file libspng
// refuses go to Qt, so that both roads accept the same files. (Where Qt
// itself goes wrong, on 16-bit RGB with a transparent colour, whose alpha it
// leaves unset, this reads what the file holds.)
namespace pngreader {

// The image as Format_RGBA8888, or a null image with the reason, without the
// path, in `reason`. `stamp`, when given, receives the stamp of the file
// that was read, taken from the open file itself.
QImage readRgba(const QString& path, QString* reason, FileStamp* stamp = nullptr);

// The same from a device open for reading (a file, bytes in memory) and
// standing at the start of the PNG data.
QImage readRgba(QIODevice& device, QString* reason);

}  // namespace pngreader
