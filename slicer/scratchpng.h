// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <functional>

// Writing the slicer's PNG files: the scratch images, as large as the sheet
// and written three times per sheet, and the pieces. libpng lays out the
// file (signature, header, chunks and their checksums). Rows go unfiltered,
// which costs little on sheets with large flat areas.
namespace scratchpng {

// Changes a copy of row `y` just before it is encoded.
using RowFilter = std::function<void(int y, quint32* row)>;

enum class Deflate {
    // ISA-L: several times faster than zlib at a similar size, for images
    // that only this run reads. The bytes can differ from run to run.
    Fast,
    // zlib at its fastest level: the same image always gives the same bytes,
    // for files that go into skins and projects and are compared with
    // earlier ones. At a similar size; slower on large, noisy images.
    Reproducible,
};

// Writes an RGBA8888 image as an 8-bit RGBA PNG, each row passed through
// `filter` when one is given. On failure returns false, puts the reason
// (the system's own words where the system refused) into `error` and
// removes what was written.
bool write(const QImage& rgba, const QString& path, QString* error,
           const RowFilter& filter = RowFilter(), Deflate deflate = Deflate::Fast);

}  // namespace scratchpng
