// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon, drawn as vectors at the size asked for: the window
// icon is its 32 pixel form, and the desktop icons are drawn at each size
// they ship in rather than scaled from that one.
#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace morvadelicon {

// A purple tile with a dark figure (head and body) on it, the colours of the
// window's theme. Up to 32 pixels the tile is flat, as the window icon always
// was; larger sizes get a light from above, a rim and a rounded figure, which
// at small sizes would only blur the edges.
inline QImage draw(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const QColor tile(198, 99, 255);
    const QColor figure(53, 53, 53);
    if (size <= 32) {
        // Coordinates of the 32 pixel design, so that 32 is it pixel for pixel.
        p.scale(size / 32.0, size / 32.0);
        p.setBrush(tile);
        p.drawRoundedRect(1, 1, 30, 30, 6, 6);
        p.setBrush(figure);
        p.drawEllipse(QPointF(16, 10), 5, 5);
        p.drawRect(10, 16, 12, 12);
        return icon;
    }

    // Whole pixels for the tile's edges, so that they stay sharp.
    const qreal unit = size / 32.0;
    const qreal margin = qMax<qreal>(1, qRound(unit));
    const QRectF tileRect(margin, margin, size - 2 * margin, size - 2 * margin);
    const qreal radius = 6 * unit;
    QLinearGradient light(tileRect.topLeft(), tileRect.bottomLeft());
    light.setColorAt(0, tile.lighter(118));
    light.setColorAt(1, tile.darker(118));
    p.setBrush(light);
    p.drawRoundedRect(tileRect, radius, radius);
    // A darker rim keeps the tile apart from a light background.
    const qreal rim = qMax<qreal>(1, qRound(unit / 2));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(tile.darker(150), rim));
    p.drawRoundedRect(tileRect.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), radius - rim / 2,
                      radius - rim / 2);
    p.setPen(Qt::NoPen);

    // The figure: the same head and body, the body's top corners rounded
    // into shoulders and its foot square on the tile.
    p.scale(unit, unit);
    p.setBrush(figure);
    p.drawEllipse(QPointF(16, 10), 5, 5);
    QPainterPath body;
    body.moveTo(10, 28);
    body.lineTo(10, 19);
    body.quadTo(10, 16, 13, 16);
    body.lineTo(19, 16);
    body.quadTo(22, 16, 22, 19);
    body.lineTo(22, 28);
    body.closeSubpath();
    p.drawPath(body);
    // A soft highlight on the head, from the same light as the tile.
    QRadialGradient shine(QPointF(14.5, 8.5), 4);
    shine.setColorAt(0, QColor(255, 255, 255, 60));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawEllipse(QPointF(16, 10), 5, 5);
    return icon;
}

}  // namespace morvadelicon
