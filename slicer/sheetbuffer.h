// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

// Sheet-sized images. The first write to each 4 KiB page of a fresh
// allocation costs a page fault, and on a large sheet those faults cost as
// much as decoding it (a 4096 x 4096 sheet is 16,384 pages). A new
// sheet-sized image therefore asks the kernel for huge pages before it is
// first written, where the system offers them.
namespace sheetbuffer {

// An uninitialised image of `size` in `format`; null when out of memory.
QImage allocate(const QSize& size, QImage::Format format);

// A deep copy of `image` in a buffer of its own, made as allocate() makes
// one; null when out of memory.
QImage copy(const QImage& image);

}  // namespace sheetbuffer
