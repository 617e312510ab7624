#pragma once

#include <QImage>
#include <QString>

#include <functional>

// Writing the slicer's scratch images. They are as large as the sheet and
// written three times per sheet, so they trade size for speed: no row
// filter and the fastest deflate level, which keeps them a few percent of
// the raw size on sheets with large flat areas.
namespace scratchpng {

// Changes a copy of row `y` just before it is encoded.
using RowFilter = std::function<void(int y, quint32* row)>;

// Writes an RGBA8888 image as an 8-bit RGBA PNG, each row passed through
// `filter` when one is given. On failure returns false and puts the reason
// into `error`.
bool write(const QImage& rgba, const QString& path, QString* error,
           const RowFilter& filter = RowFilter());

}  // namespace scratchpng
