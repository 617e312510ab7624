// SPDX-License-Identifier: GPL-3.0-or-later
// The preview with offsets shown.
#include "editor/offsetpreview.h"

#include "editor/previewscale.h"
#include "skin/offsetrule.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

const QColor OffsetPreview::floorColour(128, 128, 128);
const QColor OffsetPreview::originColour(255, 64, 64);

namespace {

constexpr int originArm = 6;

}  // namespace

// The origin is centred horizontally and lies one eighth of the height above the bottom; a 400×320
// canvas puts it at (200, 280).
QPoint OffsetPreview::origin(const QSize& canvas)
{
    return {canvas.width() / 2, canvas.height() - canvas.height() / 8};
}

// The room is only the space above the floor line. The scale is the whole ratio of shown to sprite
// height, and never below 1. An empty sprite gets the default enlargement.
int OffsetPreview::scaleFor(const QSize& canvas, const QSize& sprite)
{
    if (sprite.isEmpty())
        return previewscale::enlargement;
    const QSize room(canvas.width(), origin(canvas).y());
    const QSize shown = previewscale::shownSize(sprite, room);
    // Sprites larger than the room are drawn at their own size: the feet and
    // the origin matter more than the top of a giant sprite.
    return std::max(1, shown.height() / sprite.height());
}

// The top-left corner is the origin minus the scaled offset, so the offset's pixel lands on the
// origin. With offset (16, 40), scale 2 and origin (200, 280), the corner is (168, 200). A
// mirrored layer uses the mirrored offset because its image is flipped when drawn.
QRect OffsetPreview::placement(const QSize& canvas, int scale, const PreviewLayer& layer)
{
    const SpriteOffset offset =
        layer.mirrored ? offsetrule::mirrored(layer.offset, layer.image.width()) : layer.offset;
    const QPoint at = origin(canvas);
    return QRect(at.x() - offset.x * scale, at.y() - offset.y * scale, layer.image.width() * scale,
                 layer.image.height() * scale);
}

// The floor line goes first, then the layers in list order, so later layers cover earlier ones.
// The cross is drawn last at full opacity and stays visible over the sprites. save and restore
// hand the painter back as it came.
void OffsetPreview::paint(QPainter& painter, const QSize& canvas, int scale,
                          const QList<PreviewLayer>& layers, const QString& caption,
                          const QColor& captionColour)
{
    const QPoint at = origin(canvas);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, at.y(), canvas.width(), 1), floorColour);
    for (const PreviewLayer& layer : layers) {
        if (layer.image.isNull())
            continue;
        painter.setOpacity(layer.opacity);
        const QImage shown = shownImage(layer);
        painter.drawImage(placement(canvas, scale, layer),
                          layer.mirrored ? shown.mirrored(true, false) : shown);
    }
    painter.setOpacity(1.0);
    painter.fillRect(QRect(at.x() - originArm, at.y(), 2 * originArm + 1, 1), originColour);
    painter.fillRect(QRect(at.x(), at.y() - originArm, 1, 2 * originArm + 1), originColour);
    if (!caption.isEmpty()) {
        painter.setPen(captionColour);
        painter.drawText(QRect(6, 4, canvas.width() - 12, 40), Qt::AlignLeft | Qt::AlignTop,
                         caption);
    }
    painter.restore();
}

// Without a valid tint the image is returned unchanged. Otherwise the tint is laid over it at
// tintStrength opacity.
QImage OffsetPreview::shownImage(const PreviewLayer& layer)
{
    if (!layer.tint.isValid())
        return layer.image;
    QImage tinted = layer.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // Over the drawn pixels only: transparent ones stay so.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.setOpacity(tintStrength);
    painter.fillRect(tinted.rect(), layer.tint);
    return tinted;
}

// Neighbours wrap around the list, and a frame already taken is skipped, so short lists do not
// repeat. With frames A to E, current A and count 2, the list nearest first is E(-1), B(1), D(-2),
// C(2), and it is returned reversed, farthest first. A current frame that is not in the list gives
// none.
QList<OffsetPreview::OnionFrame> OffsetPreview::onionFrames(const QStringList& frames,
                                                            const QString& current, int count)
{
    const int at = frames.indexOf(current);
    const int n = frames.size();
    QList<OnionFrame> nearFirst;
    if (at < 0)
        return nearFirst;
    QStringList taken{current};
    for (int k = 1; k <= count; ++k) {
        for (int side : {-k, k}) {
            const QString frame = frames.at(((at + side) % n + n) % n);
            if (taken.contains(frame))
                continue;
            taken << frame;
            nearFirst.append({frame, side});
        }
    }
    QList<OnionFrame> farFirst;
    for (auto it = nearFirst.crbegin(); it != nearFirst.crend(); ++it)
        farFirst.append(*it);
    return farFirst;
}

// The canvas starts transparent. The painter is ended before the image is returned, so all drawing
// is done by then.
QImage OffsetPreview::render(const QSize& canvas, int scale, const QList<PreviewLayer>& layers,
                             const QString& caption)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, canvas, scale, layers, caption);
    painter.end();
    return image;
}

// The mouse distance is divided by the scale and rounded to the nearest pixel; 5 screen pixels at
// scale 2 gives lround(2.5) = 3. The signs follow nudge, and each axis is clamped to ±32767.
SpriteOffset OffsetPreview::dragged(const SpriteOffset& start, const QPoint& from, const QPoint& to,
                                    int scale, bool mirrored)
{
    const int step = std::max(1, scale);
    const auto pixels = [step](int distance) { return int(std::lround(double(distance) / step)); };
    const int dx = pixels(to.x() - from.x());
    const int dy = pixels(to.y() - from.y());
    const auto bounded = [](qint64 v) { return qint32(std::clamp<qint64>(v, -32767, 32767)); };
    return {bounded(mirrored ? qint64(start.x) + dx : qint64(start.x) - dx),
            bounded(qint64(start.y) - dy)};
}
