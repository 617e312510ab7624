// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/previewscale.h"

#include <algorithm>

namespace previewscale {

QSize shownSize(const QSize& image, const QSize& preview)
{
    if (image.isEmpty() || preview.isEmpty())
        return QSize();
    const int factor =
        std::min({enlargement, preview.width() / image.width(), preview.height() / image.height()});
    if (factor >= 1)
        return image * factor;
    // Larger than the preview: fit it in, proportions kept, at least a pixel
    // each way so that a hairline image still shows.
    const QSize fitted = image.scaled(preview, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

}  // namespace previewscale
