// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The candidates for the two costly steps of opening a sheet, measured on
// the benchmark sheet: decoding it (Qt against libspng) and compressing a
// scratch image (zlib through libpng, as before, against libdeflate and
// ISA-L).
namespace means {

void print(const QString& sheetPath, const QImage& transparent, const QString& dir);

}  // namespace means
