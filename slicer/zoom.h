// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

// The selector's zoom: steps 1 to 8, each a quarter of the sheet's size.
namespace zoom {

constexpr int minStep = 1;
constexpr int maxStep = 8;
constexpr int startStep = 4;

// "0.25x" ... "2.0x": the factor in its shortest decimal form, with at least
// one digit after the point.
QString label(int step);

// The whole part of W * step / 4 by the whole part of H * step / 4.
QSize scaledSize(const QSize& sheet, int step);

// The sheet pixel under a press at `position` in the selector: each
// coordinate is 4 * p / step with the fraction dropped. The nominal factor is
// used even where the window's size lost a fraction.
QPoint sheetPosition(const QPoint& position, int step);

// Where the selector shows sheet pixel `sheet`'s top left corner: each
// coordinate is p * step / 4 with the fraction dropped, as scaledSize().
QPoint shownPosition(const QPoint& sheet, int step);

}  // namespace zoom
