// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/pngdecode.h"

#include "skin/messagetext.h"

#include <QIODevice>
#include <QImage>

#include <climits>

PngDecode::PngDecode(QIODevice* device) : device_(device), reader_(device, "png")
{
    reader_.setAutoDetectImageFormat(false);
}

QString PngDecode::readHeader()
{
    if (device_->peek(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return messagetext::notPngImage();
    const QSize declared = reader_.size();
    if (!declared.isValid())
        return messagetext::damagedImageData();
    size_ = declared;
    return QString();
}

QString PngDecode::decodeAll()
{
    // Past 2 GiB of pixels Qt cannot hold the image: say so rather than
    // blame the data.
    if (qint64(size_.width()) * size_.height() * 4 > qint64(INT_MAX))
        return QStringLiteral("a %1 x %2 image is too large to decode")
            .arg(size_.width())
            .arg(size_.height());
    if (reader_.read().isNull())
        return messagetext::damagedImageData();
    return QString();
}
