#include "slicer/scratchpng.h"

#include <QFile>

#include <cstring>
#include <vector>

#include <png.h>

namespace scratchpng {

namespace {

struct Sink {
    QFile* file = nullptr;
    QString error;
};

void writeData(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->file->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) {
        sink->error = sink->file->errorString();
        png_error(png, "write failed");
    }
}

void flushData(png_structp png)
{
    static_cast<Sink*>(png_get_io_ptr(png))->file->flush();
}

void onError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    if (sink->error.isEmpty())
        sink->error = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors: libpng leaves it by longjmp.
bool encode(png_structp png, png_infop info, const QImage& rgba, const RowFilter& filter,
            quint32* buffer)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y) {
        if (!filter) {
            png_write_row(png, rgba.constScanLine(y));
            continue;
        }
        std::memcpy(buffer, rgba.constScanLine(y), size_t(rgba.width()) * sizeof(quint32));
        filter(y, buffer);
        png_write_row(png, reinterpret_cast<png_const_bytep>(buffer));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool write(const QImage& rgba, const QString& path, QString* error, const RowFilter& filter)
{
    Q_ASSERT(rgba.format() == QImage::Format_RGBA8888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    Sink sink;
    sink.file = &file;
    std::vector<quint32> buffer(filter ? size_t(rgba.width()) : 0);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &sink, writeData, flushData);
        ok = encode(png, info, rgba, filter, buffer.data());
    } else {
        sink.error = QStringLiteral("out of memory");
    }
    png_destroy_write_struct(&png, &info);
    if (ok && !file.flush()) {
        sink.error = file.errorString();
        ok = false;
    }
    file.close();
    if (!ok) {
        *error = sink.error;
        file.remove();
    }
    return ok;
}

}  // namespace scratchpng
