// SPDX-License-Identifier: GPL-3.0-or-later
// Draws sprites as the game places them: a floor line, the actor's position
// marked on it, each sprite put with its draw offsets on that position, the
// enlargement of the plain preview. No widgets: it paints on any QPainter,
// and tests read the pixels of render().
#pragma once

#include "skin/skininput.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

struct PreviewLayer {
    QImage image;
    SpriteOffset offset;    // as the file is written
    bool mirrored = false;  // drawn flipped, as the engine draws the mirror view
    qreal opacity = 1.0;
    // Invalid: drawn in its own colours. Otherwise every drawn pixel takes
    // this colour at tintStrength, so that onion frames tell apart.
    QColor tint = QColor();
};

class OffsetPreview {
public:
    static const QColor floorColour;
    static const QColor originColour;

    // The actor's position: the middle of the canvas, on a floor line an
    // eighth of the height above its bottom, room for feet set below it.
    static QPoint origin(const QSize& canvas);
    // Canvas pixels per sprite pixel for sprites up to `sprite` in size: the
    // plain preview's eightfold, or the largest factor that fits above the
    // floor.
    static int scaleFor(const QSize& canvas, const QSize& sprite);
    // The canvas rectangle a layer covers: its offset pixel lies just right
    // of and below the origin.
    static QRect placement(const QSize& canvas, int scale, const PreviewLayer& layer);

    // Layers from the bottom up, then the floor line and origin over them,
    // then `caption` (the offsets as numbers) in the top-left corner.
    static void paint(QPainter& painter, const QSize& canvas, int scale,
                      const QList<PreviewLayer>& layers, const QString& caption,
                      const QColor& captionColour = QColor(230, 230, 230));
    // The same on a transparent image of the canvas's size.
    static QImage render(const QSize& canvas, int scale, const QList<PreviewLayer>& layers,
                         const QString& caption = QString());

    // How much of its own colour a tinted layer loses to the tint.
    static constexpr qreal tintStrength = 0.6;
    // The layer's image as drawn: tinted, if it has a tint.
    static QImage shownImage(const PreviewLayer& layer);

    // The onion frames around `current` in the list: up to `count` before
    // it (side -1, -2, ...) and after it (1, 2, ...), round the list's ends
    // as an animation loops, each frame once and never `current` itself.
    // Farthest first, so that the nearest are drawn over them.
    struct OnionFrame {
        QString frame;
        int side = 0;
    };
    static QList<OnionFrame> onionFrames(const QStringList& frames, const QString& current,
                                         int count);

    // The offsets after the sprite was dragged on the canvas from `from` to
    // `to`, starting at `start`: whole sprite pixels, as the mouse moved.
    static SpriteOffset dragged(const SpriteOffset& start, const QPoint& from, const QPoint& to,
                                int scale, bool mirrored);
};
