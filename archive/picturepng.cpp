// SPDX-License-Identifier: GPL-3.0-or-later
// PNG encoding through libpng, the grAb chunk among its unknown chunks.
#include "archive/picturepng.h"

#include <QtEndian>

#include <png.h>

#include <cstring>
#include <vector>

namespace {

void append(png_structp png, png_bytep data, png_size_t length)
{
    // libpng's write callback: each piece it produces is appended to the QByteArray that encode()
    // passes as the I/O pointer.
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), int(length));
}

void flush(png_structp) {}

// Quiet: a failure shows in the empty result.
void onError(png_structp png, png_const_charp)
{
    // Jumps back to the setjmp in write(), which then returns false; a libpng error handler must
    // not return.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors: libpng leaves it by longjmp.
bool write(png_structp png, png_infop info, const QImage& image, bool palette,
           const std::vector<png_color>& colours, const std::vector<png_byte>& alphas,
           png_unknown_chunk* grab, const std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The RGB or RGBA choice matches the format encode() converted a non-palette image to.
    const int type = palette                   ? PNG_COLOR_TYPE_PALETTE
                     : image.hasAlphaChannel() ? PNG_COLOR_TYPE_RGB_ALPHA
                                               : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        // Empty when every palette entry is opaque, in which case no tRNS chunk is written.
        if (!alphas.empty())
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    }
    // The chunk's location, set in encode(), places it right after IHDR.
    if (grab)
        png_set_unknown_chunks(png, info, grab, 1);
    png_write_info(png, info);
    // The row pointers point into the image's scanlines, so the image must outlive this call.
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

QByteArray PicturePng::encode(const QImage& source, const std::optional<SpriteOffset>& offset)
{
    if (source.isNull())
        return QByteArray();
    // Only Format_Indexed8 keeps its indices; every other format, other indexed ones included,
    // goes through the RGB path.
    const bool palette = source.format() == QImage::Format_Indexed8;
    QImage image = source;
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    if (palette) {
        const QVector<QRgb> table = image.colorTable();
        // A colour table longer than 256 entries is cut to its first 256, the most a PNG palette
        // holds.
        for (int i = 0; i < table.size() && i < 256; ++i) {
            colours.push_back(
                {png_byte(qRed(table[i])), png_byte(qGreen(table[i])), png_byte(qBlue(table[i]))});
            alphas.push_back(png_byte(qAlpha(table[i])));
        }
        // tRNS lists the alphas up to the last that is not opaque.
        while (!alphas.empty() && alphas.back() == 255)
            alphas.pop_back();
    } else {
        // These two formats lay out bytes R, G, B and then A when present, as libpng expects for
        // colour types 2 and 6, so the scanlines go to it unchanged.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888
                                                              : QImage::Format_RGB888);
    }
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = image.scanLine(y);

    // x then y, big-endian signed 32-bit, as the game reads them.
    png_byte grabData[8];
    png_unknown_chunk grab{};
    if (offset) {
        // Five bytes: the four letters and the terminating zero fill the name field.
        std::memcpy(grab.name, "grAb", 5);
        qToBigEndian(offset->x, grabData);
        qToBigEndian(offset->y, grabData + 4);
        // grabData lives until encode() returns, after libpng has written the chunk.
        grab.data = grabData;
        grab.size = sizeof grabData;
        grab.location = PNG_HAVE_IHDR;
    }
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // If either libpng struct could not be made, ok stays false and the result is empty.
    if (info) {
        png_set_write_fn(png, &bytes, append, flush);
        ok = write(png, info, image, palette, colours, alphas, offset ? &grab : nullptr, rows);
    }
    png_destroy_write_struct(&png, &info);
    // Bytes that a failed write already appended are discarded.
    return ok ? bytes : QByteArray();
}
