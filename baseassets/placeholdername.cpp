// SPDX-License-Identifier: GPL-3.0-or-later
// Finds a picture among the placeholders by its pixels.
#include "baseassets/placeholderdigest.h"

namespace placeholderdigest {

// Scans the compiled-in table and returns true at the first entry of that size, without touching
// any pixels.
bool sizeKnown(int width, int height)
{
    for (int i = 0; i < knownCount; ++i)
        if (known[i].width == width && known[i].height == height)
            return true;
    return false;
}

QString nameOf(const QImage& image)
{
    if (image.isNull())
        return QString();
    // The digest is taken lazily, at most once, and only when some entry has the image's size, so
    // a picture of an unlisted size is never hashed.
    quint64 digest = 0;
    bool digested = false;
    for (int i = 0; i < knownCount; ++i) {
        const Known& k = known[i];
        if (k.width != image.width() || k.height != image.height())
            continue;
        if (!digested) {
            digest = of(image);
            digested = true;
        }
        // The first entry in table order with the same size and digest wins.
        if (k.digest == digest)
            return QString::fromLatin1(k.name);
    }
    return QString();
}

}  // namespace placeholderdigest
