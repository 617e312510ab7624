// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

// How large the preview shows an image. Sprites are drawn small and enlarged
// eight times without smoothing; an image too big for that takes the largest
// whole factor that still fits, and one larger than the preview is scaled
// down to fit. The result never exceeds the preview.
namespace previewscale {

constexpr int enlargement = 8;

// The shown size of an image of size `image` in a preview of size `preview`;
// empty when either is empty.
QSize shownSize(const QSize& image, const QSize& preview);

}  // namespace previewscale
