// SPDX-License-Identifier: GPL-3.0-or-later
// "Align to Anchors": offsets for the sprites of a set, predicted from the
// few whose offsets a person set. A sprite's column comes from where its
// body is thickest, its row from how far the anchors reach below the floor.
#pragma once

#include "skin/skininput.h"

#include <QChar>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

struct AlignPicture {
    QImage image;
    int rotation = 0;  // 0 (one view for all) or 1..8
    QChar frame;
    bool anchor = false;
    SpriteOffset offset;  // an anchor's own offsets; not read otherwise
};

class OffsetAlign {
public:
    // How a sprite's horizontal offset was found.
    enum class Estimate {
        Anchor,        // kept as it was
        Core,          // the thick parts of the body
        Box,           // the middle of the opaque box
        Mass,          // the mean column of opaque pixels
        Registration,  // the shift that lays it best over its rotation's anchor
        BottomCentre,  // no anchor at all, or nothing opaque to go by
    };
    struct Result {
        SpriteOffset offset;
        Estimate estimate = Estimate::BottomCentre;
    };

    // One result per picture, in their order. Anchors keep their offsets.
    static QVector<Result> align(const QVector<AlignPicture>& pictures);

    // "anchor", "core", "box", "mass", "registration", "bottom-centre".
    static QString nameOf(Estimate estimate);

    // What the game draws of a pixel: alpha of 128 or more.
    static bool isOpaque(QRgb pixel) { return qAlpha(pixel) >= 128; }

    // The smallest rectangle around the opaque pixels; empty when none.
    static QRect opaqueBox(const QImage& image);

    // The three column estimates of a picture, in its opaque box's
    // coordinates: core, box, mass.
    struct Columns {
        double core = 0, box = 0, mass = 0;
    };
    static Columns columnsOf(const QImage& image, const QRect& box);
};
