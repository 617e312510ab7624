// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/pngreader.h"

#include "skin/messagetext.h"
#include "skin/pngcheck.h"
#include "slicer/sheetbuffer.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <climits>
#include <cstring>
#include <memory>

#include <png.h>
#include <spng.h>

namespace pngreader {

namespace {

// Ancillary chunks beyond this are left to Qt, which reads past them.
constexpr size_t chunkLimit = 64 * 1024 * 1024;

struct Source {
    QIODevice* file = nullptr;
    bool ioFailed = false;
};

int readFromFile(spng_ctx*, void* user, void* destination, size_t length)
{
    auto* source = static_cast<Source*>(user);
    char* out = static_cast<char*>(destination);
    while (length > 0) {
        const qint64 got = source->file->read(out, qint64(length));
        if (got < 0) {
            source->ioFailed = true;
            return SPNG_IO_ERROR;
        }
        if (got == 0)
            return SPNG_IO_EOF;
        out += got;
        length -= size_t(got);
    }
    return 0;
}

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

QString tooLarge(quint32 width, quint32 height)
{
    return QStringLiteral("a %1 x %2 image is too large to open").arg(width).arg(height);
}

QString noMemory(const QSize& size)
{
    return QStringLiteral("not enough memory for a %1 x %2 image")
        .arg(size.width())
        .arg(size.height());
}

enum class Outcome { Decoded, Failed, LeftToQt };

// Decodes with libspng where it matches Qt. On Failed, `reason` holds why.
Outcome decodeWithSpng(QIODevice& file, QImage* image, QString* reason)
{
    Source source{&file};
    std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(0));
    if (!ctx) {
        *reason = QStringLiteral("out of memory");
        return Outcome::Failed;
    }
    spng_set_png_stream(ctx.get(), readFromFile, &source);
    spng_set_chunk_limits(ctx.get(), chunkLimit, chunkLimit);
    // As libpng: a damaged critical chunk is an error, a damaged ancillary
    // chunk is dropped.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);

    auto failure = [&](int code) {
        if (source.ioFailed) {
            *reason = file.errorString();
            return Outcome::Failed;
        }
        *reason = QString::fromUtf8(spng_strerror(code));
        return Outcome::LeftToQt;
    };

    spng_ihdr ihdr;
    if (const int code = spng_get_ihdr(ctx.get(), &ihdr))
        return failure(code);
    if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE && ihdr.bit_depth <= 8) {
        spng_trns trns;
        const int code = spng_get_trns(ctx.get(), &trns);
        if (code == 0)
            return Outcome::LeftToQt;
        if (code != SPNG_ECHUNKAVAIL)
            return failure(code);
    }

    // 16-bit samples are decoded as they are and brought down to 8 bits by
    // Qt's own conversion, which rounds where libspng would cut.
    const bool wide = ihdr.bit_depth > 8;
    const QSize size(int(ihdr.width), int(ihdr.height));
    QImage decoded = wide ? QImage(size, QImage::Format_RGBA64)
                          : sheetbuffer::allocate(size, QImage::Format_RGBA8888);
    if (decoded.isNull()) {
        *reason = noMemory(size);
        return Outcome::Failed;
    }
    if (const int code =
            spng_decode_image(ctx.get(), decoded.bits(), size_t(decoded.sizeInBytes()),
                              wide ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return failure(code);
    if (wide) {
        decoded = std::move(decoded).convertToFormat(QImage::Format_RGBA8888);
        if (decoded.isNull()) {
            *reason = noMemory(size);
            return Outcome::Failed;
        }
    }
    *image = std::move(decoded);
    return Outcome::Decoded;
}

// Whether every chunk's declared length fits in what is left of the file.
// Qt's reader takes a length at its word and allocates it before it reads,
// so a file of a few bytes could otherwise ask for a gigabyte.
bool chunksFitInFile(QIODevice& file)
{
    const qint64 size = file.size();
    qint64 at = 8;
    uchar head[8];
    while (at + 8 <= size) {
        if (!file.seek(at) || file.read(reinterpret_cast<char*>(head), 8) != 8)
            return false;
        const qint64 length = qFromBigEndian<quint32>(head);
        if (length > size - at - 12)
            return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    return true;
}

QImage decodeWithQt(QIODevice& file, QString* reason)
{
    if (!chunksFitInFile(file)) {
        *reason = messagetext::damagedImageData();
        return QImage();
    }
    // libpng, under Qt's reader, prints its errors itself; read by it here
    // first, a file it refuses never reaches Qt, and its words go into the
    // one message.
    if (!file.seek(0)) {
        *reason = file.errorString();
        return QImage();
    }
    {
        PngCheck check(&file);
        QString problem = check.readHeader();
        if (problem.isEmpty())
            problem = check.readRows();
        if (!problem.isEmpty()) {
            *reason = PngCheck::damaged(problem);
            return QImage();
        }
    }
    if (!file.seek(0)) {
        *reason = file.errorString();
        return QImage();
    }
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        *reason = reader.errorString();
        return image;
    }
    const QSize size = image.size();
    image = std::move(image).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        *reason = noMemory(size);
    return image;
}

}  // namespace

QImage readRgba(QIODevice& file, QString* reason)
{
    // Told apart first, since a decoder that meets another format only says
    // that its data ended or made no sense.
    char signature[8];
    if (file.peek(signature, sizeof signature) != qint64(sizeof signature)
        || png_sig_cmp(reinterpret_cast<png_const_bytep>(signature), 0, sizeof signature) != 0) {
        const auto* asFile = qobject_cast<QFileDevice*>(&file);
        *reason = !asFile || asFile->error() == QFileDevice::NoError ? messagetext::notPngImage()
                                                                     : file.errorString();
        return QImage();
    }
    // A header may declare any size. Past 2 GiB of pixels the raster code
    // cannot address the image, and the allocation alone may succeed on
    // credit and bring the program down once it is touched. Told before
    // either decoder looks: they refuse such sizes only in their own words.
    uchar head[24];
    if (file.peek(reinterpret_cast<char*>(head), sizeof head) == qint64(sizeof head)
        && std::memcmp(head + 12, "IHDR", 4) == 0) {
        const quint32 width = qFromBigEndian<quint32>(head + 16);
        const quint32 height = qFromBigEndian<quint32>(head + 20);
        // Two 32-bit sizes multiply without overflow in 64 bits unsigned;
        // the four bytes per pixel go into the limit, not the product.
        if (quint64(width) * quint64(height) > quint64(INT_MAX) / 4) {
            *reason = tooLarge(width, height);
            return QImage();
        }
    }
    QImage image;
    QString spngReason;
    switch (decodeWithSpng(file, &image, &spngReason)) {
    case Outcome::Decoded: break;
    case Outcome::Failed: *reason = spngReason; return QImage();
    case Outcome::LeftToQt:
        image = decodeWithQt(file, reason);
        if (image.isNull()) {
            // Where both refuse the file, libspng says more precisely why.
            if (!spngReason.isEmpty())
                *reason = spngReason;
            return image;
        }
        break;
    }
    return image;
}

QImage readRgba(const QString& path, QString* reason, FileStamp* stamp)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return QImage();
    }
    QImage image = readRgba(file, reason);
    if (!image.isNull() && stamp)
        *stamp = FileStamp::ofDescriptor(file.handle());
    return image;
}

}  // namespace pngreader
