// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slicer/box.h"
#include "slicer/filestamp.h"
#include "slicer/underoutlines.h"

#include <QImage>
#include <QString>

// The transparent sheet that picks crop from, held decoded in memory so that
// a pick costs the same on any sheet. Its scratch file stays the truth: the
// file is read again whenever it changed on disk since it was last seen, so
// a crop is always the crop of the file as it is now.
class TransparentSheet {
public:
    // Takes `image` as the content of the file at `path` as it is now; with
    // `under`, `image` is the outlined sheet and `under` what its outlines
    // cover, so that the selector's image serves for picks as well.
    void keep(const QString& path, QImage image, UnderOutlines under = UnderOutlines());
    void clear();

    // The crop of `box` from the file; a null image and a message that names
    // the file, says why and asks for the sheet to be opened again when the
    // file is gone, unreadable or does not hold the box.
    QImage crop(const Box& box, QString* error);

    // The image kept: outlined when it came with what its outlines cover.
    const QImage& image() const { return image_; }

private:
    QString path_;
    QImage image_;
    UnderOutlines under_;
    FileStamp stamp_;
};
