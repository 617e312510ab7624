// SPDX-License-Identifier: GPL-3.0-or-later
// Re-encodes the PNG files that the game would refuse or draw otherwise.
#include "packager/gamereadypng.h"

#include "archive/pngchunks.h"
#include "packager/pngoffset.h"
#include "skin/messagetext.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

bool GameReadyPng::mend(const QByteArray& png, QByteArray* out, QString* reason)
{
    const PngChunks chunks = PngChunks::read(png);
    if (chunks.isGameReady()) {
        *out = png;
        return true;
    }
    QBuffer source;
    source.setData(png);
    source.open(QIODevice::ReadOnly);
    // Auto-detection is off, so the bytes are decoded as PNG or not at all: data in another format
    // gives a null image and the damaged-data reason below.
    QImageReader reader(&source, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        *reason = messagetext::damagedImageData();
        return false;
    }
    QByteArray encoded;
    QBuffer target(&encoded);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "png");
    // Whatever the source's depth (16 bits per channel, for one), the pixels are written as 8 bits
    // per channel with alpha.
    if (!writer.write(image.convertToFormat(QImage::Format_RGBA8888))) {
        *reason = writer.errorString();
        return false;
    }
    // The offsets the game would have taken, had it read the source.
    if (const auto grab = chunks.lastGrab()) {
        const PngOffset::Edit edit = PngOffset::apply(encoded, qint32(grab->x), qint32(grab->y));
        // Only Changed replaces the bytes. Unchanged means the offsets are already in place, such
        // as 0, 0 with no grAb written.
        if (edit.status == PngOffset::Status::Changed)
            encoded = edit.bytes;
    }
    *out = encoded;
    return true;
}
