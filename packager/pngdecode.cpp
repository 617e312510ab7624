// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/pngdecode.h"

#include "skin/messagetext.h"

#include <QIODevice>

#include <climits>

PngDecode::PngDecode(QIODevice* device) : device_(device), check_(device) {}

QString PngDecode::readHeader()
{
    if (device_->peek(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return messagetext::notPngImage();
    const QString problem = check_.readHeader();
    if (!problem.isEmpty())
        return PngCheck::damaged(problem);
    return QString();
}

QString PngDecode::decodeAll()
{
    // Past 2 GiB of pixels Qt cannot hold the image: say so rather than
    // blame the data. The product of two 32-bit sizes fits in 64 bits.
    const QSize size = check_.size();
    if (quint64(size.width()) * quint64(size.height()) > quint64(INT_MAX) / 4)
        return QStringLiteral("a %1 x %2 image is too large to decode")
            .arg(size.width())
            .arg(size.height());
    const QString problem = check_.readRows();
    if (!problem.isEmpty())
        return PngCheck::damaged(problem);
    return QString();
}
