// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/pngcheck.h"

#include <QSize>
#include <QString>

class QIODevice;

// Tells whether a PNG image can be used: a header alone says nothing about
// the data behind it, so a file cut off or damaged after a valid header is
// only found by decoding every row. The pixels are dropped again. Each step
// returns an empty text when all is well, otherwise the reason, worded for
// messagetext::cannotRead() and its kind.
class PngDecode {
public:
    explicit PngDecode(QIODevice* device);

    // The PNG signature and a readable header. Another format, a JPEG
    // under a .png name for one, is no PNG image even though Qt reads it.
    QString readHeader();
    // The size the header declares; valid once readHeader() succeeded.
    QSize size() const { return check_.size(); }
    // Decodes the whole image, after readHeader().
    QString decodeAll();

private:
    QIODevice* device_;
    PngCheck check_;
};
