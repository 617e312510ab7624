// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/zoom.h"

namespace zoom {

namespace {

// Division rounding towards minus infinity, so that a press just left of or
// above the sheet never lands on column or row 0.
int floorDiv(qint64 a, int b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return int(q);
}

}  // namespace

QString label(int step)
{
    QString text = QString::number(step / 4.0, 'g', 4);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text + QLatin1Char('x');
}

QSize scaledSize(const QSize& sheet, int step)
{
    const QPoint corner = shownPosition(QPoint(sheet.width(), sheet.height()), step);
    return QSize(corner.x(), corner.y());
}

QPoint sheetPosition(const QPoint& position, int step)
{
    return QPoint(floorDiv(4 * qint64(position.x()), step),
                  floorDiv(4 * qint64(position.y()), step));
}

QPoint shownPosition(const QPoint& sheet, int step)
{
    return QPoint(int(qint64(sheet.x()) * step / 4), int(qint64(sheet.y()) * step / 4));
}

}  // namespace zoom
