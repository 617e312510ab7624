// SPDX-License-Identifier: GPL-3.0-or-later
// The placeholder sprites known by their pixels: a digest of each one's
// pixels, taken when they are drawn at build time and compiled in, so that
// a picture can be told to be one without the pictures themselves.
#pragma once

#include <QImage>
#include <QString>

namespace placeholderdigest {

struct Known {
    const char* name;  // "BLS7A1"
    int width, height;
    quint64 digest;
};

// The placeholders as drawn (placeholderdigests.cpp, written at build time).
extern const Known known[];
extern const int knownCount;

// A digest of the pixels as 8-bit RGBA, every fully transparent pixel taken
// as (0, 0, 0, 0): the same for the same picture whatever file holds it.
quint64 of(const QImage& image);

// Whether a picture of that size may be a placeholder: the test to make
// before decoding one.
bool sizeKnown(int width, int height);
// The name of the placeholder whose pixels `image` has, or "".
QString nameOf(const QImage& image);

}  // namespace placeholderdigest
