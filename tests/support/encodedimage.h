// SPDX-License-Identifier: GPL-3.0-or-later
// An image's bytes as a file of it would hold them, for fixtures that put
// pictures into archives and folders without writing them out first.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray encoded(const QImage& image, const char* format = "png")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
