#pragma once

#include "slicer/filestamp.h"

#include <QImage>
#include <QString>

// Reading a PNG file as the slicer sees it: 8 bits per channel in RGBA
// order. libspng decodes the flavours in which it gives exactly the pixels
// Qt gives (8 bits or fewer per channel, except grey with a transparent
// colour, which Qt turns into transparent black); Qt decodes the rest, and
// any file libspng refuses, so that both roads accept the same files.
namespace pngreader {

// The image as Format_RGBA8888, or a null image with the reason, without the
// path, in `reason`. `stamp`, when given, receives the stamp of the file
// that was read, taken from the open file itself.
QImage readRgba(const QString& path, QString* reason, FileStamp* stamp = nullptr);

}  // namespace pngreader
