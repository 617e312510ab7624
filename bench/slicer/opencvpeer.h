// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The same job as "Open Spritesheet" done the usual way with OpenCV: read
// with alpha, clear the background colour, dilate the sprite mask by 5 x 5,
// label it with statistics, outline the boxes and write three PNG files at
// OpenCV's default settings. Returns the number of boxes.
namespace opencvpeer {

int open(const QString& sheetPath, const QString& outputDir);

}  // namespace opencvpeer
