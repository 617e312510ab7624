// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/scratchpng.h"

#include <QFile>

#include <cstring>
#include <memory>
#include <vector>

#include <isa-l/igzip_lib.h>
#include <png.h>
#include <zlib.h>

namespace scratchpng {

namespace {

// About this much image data goes to the compressor at a time, and one IDAT
// chunk holds about this much compressed data.
constexpr size_t batchBytes = 256 * 1024;
constexpr size_t chunkBytes = 256 * 1024;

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

void flushData(png_structp) {}

void onError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    if (sink->error.isEmpty())
        sink->error = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The libpng calls, each kept free of C++ objects with destructors: libpng
// leaves them by longjmp.
bool writeHeader(png_structp png, png_infop info, int width, int height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool writeChunk(png_structp png, const char* name, const uchar* data, size_t length)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(name), data, length);
    return true;
}

// Compressed image data, handed out in IDAT chunks of about `chunkBytes`.
// Both compressors name their output the same way: a next byte and the
// room left after it.
class IdatChunks {
public:
    explicit IdatChunks(png_structp png) : png_(png), out_(chunkBytes) {}

    // Points the output at the empty buffer.
    void rewind(uchar** next, quint32* room)
    {
        *next = out_.data();
        *room = quint32(out_.size());
    }

    // Writes what the buffer holds as one chunk, then rewinds.
    bool flush(uchar** next, quint32* room)
    {
        const size_t used = out_.size() - *room;
        if (used > 0 && !writeChunk(png_, "IDAT", out_.data(), used))
            return false;
        rewind(next, room);
        return true;
    }

private:
    png_structp png_;
    std::vector<uchar> out_;
};

// The image data as one zlib stream made by ISA-L. Fast, but the bytes it
// makes of an image depend on where its state lies in memory: about one run
// in two hundred writes the same small image as other, equally valid, bytes.
class IsalIdat {
public:
    explicit IsalIdat(png_structp png)
        : chunks_(png), stream_(new isal_zstream), levelBuffer_(ISAL_DEF_LVL1_DEFAULT)
    {
        isal_deflate_init(stream_.get());
        stream_->level = 1;
        stream_->level_buf = levelBuffer_.data();
        stream_->level_buf_size = quint32(levelBuffer_.size());
        stream_->gzip_flag = IGZIP_ZLIB;
        stream_->flush = NO_FLUSH;
        chunks_.rewind(&stream_->next_out, &stream_->avail_out);
    }

    bool add(const uchar* data, size_t length, bool last)
    {
        stream_->next_in = const_cast<uchar*>(data);
        stream_->avail_in = quint32(length);
        stream_->end_of_stream = last ? 1 : 0;
        for (;;) {
            if (stream_->avail_out == 0 && !chunks_.flush(&stream_->next_out, &stream_->avail_out))
                return false;
            if (isal_deflate(stream_.get()) != COMP_OK)
                return false;
            const bool done =
                last ? stream_->internal_state.state == ZSTATE_END : stream_->avail_in == 0;
            if (done && stream_->avail_out > 0)
                break;
        }
        return !last || chunks_.flush(&stream_->next_out, &stream_->avail_out);
    }

private:
    IdatChunks chunks_;
    std::unique_ptr<isal_zstream> stream_;
    std::vector<uchar> levelBuffer_;
};

// The image data as one zlib stream made by zlib, byte for byte the same
// for the same image wherever and however often it is written.
class ZlibIdat {
public:
    explicit ZlibIdat(png_structp png) : chunks_(png)
    {
        ready_ = deflateInit(&stream_, Z_BEST_SPEED) == Z_OK;
        chunks_.rewind(&stream_.next_out, &stream_.avail_out);
    }
    ~ZlibIdat()
    {
        if (ready_)
            deflateEnd(&stream_);
    }
    ZlibIdat(const ZlibIdat&) = delete;
    ZlibIdat& operator=(const ZlibIdat&) = delete;

    bool add(const uchar* data, size_t length, bool last)
    {
        if (!ready_)
            return false;
        stream_.next_in = const_cast<uchar*>(data);
        stream_.avail_in = uInt(length);
        for (;;) {
            if (stream_.avail_out == 0 && !chunks_.flush(&stream_.next_out, &stream_.avail_out))
                return false;
            const int status = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR)
                return false;
            const bool done = last ? status == Z_STREAM_END : stream_.avail_in == 0;
            if (done && stream_.avail_out > 0)
                break;
        }
        return !last || chunks_.flush(&stream_.next_out, &stream_.avail_out);
    }

private:
    IdatChunks chunks_;
    z_stream stream_{};
    bool ready_ = false;
};

template <class Idat>
bool encode(png_structp png, png_infop info, const QImage& rgba, const RowFilter& filter,
            QString* error)
{
    const int width = rgba.width();
    const int height = rgba.height();
    if (!writeHeader(png, info, width, height))
        return false;
    // Every row starts with its filter type, 0 for none.
    const size_t rowBytes = size_t(width) * 4;
    const int rowsPerBatch = int(std::max<size_t>(1, batchBytes / (rowBytes + 1)));
    std::vector<uchar> batch(size_t(rowsPerBatch) * (rowBytes + 1));
    // The filter changes a copy of the row where its pixels are aligned; in
    // the batch they sit one byte off.
    std::vector<quint32> filtered(filter ? size_t(width) : 0);
    Idat idat(png);
    for (int y0 = 0; y0 < height; y0 += rowsPerBatch) {
        const int rows = std::min(rowsPerBatch, height - y0);
        uchar* out = batch.data();
        for (int y = y0; y < y0 + rows; ++y) {
            *out++ = 0;
            const uchar* row = rgba.constScanLine(y);
            if (filter) {
                std::memcpy(filtered.data(), row, rowBytes);
                filter(y, filtered.data());
                row = reinterpret_cast<const uchar*>(filtered.data());
            }
            std::memcpy(out, row, rowBytes);
            out += rowBytes;
        }
        if (!idat.add(batch.data(), size_t(out - batch.data()), y0 + rows == height)) {
            if (error->isEmpty())
                *error = QStringLiteral("the image data could not be compressed");
            return false;
        }
    }
    return writeChunk(png, "IEND", nullptr, 0);
}

}  // namespace

bool write(const QImage& rgba, const QString& path, QString* error, const RowFilter& filter,
           Deflate deflate)
{
    Q_ASSERT(rgba.format() == QImage::Format_RGBA8888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    Sink sink;
    sink.file = &file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &sink, writeData, flushData);
        ok = deflate == Deflate::Reproducible
                 ? encode<ZlibIdat>(png, info, rgba, filter, &sink.error)
                 : encode<IsalIdat>(png, info, rgba, filter, &sink.error);
    } else {
        sink.error = QStringLiteral("out of memory");
    }
    png_destroy_write_struct(&png, &info);
    if (ok && !file.flush()) {
        sink.error = file.errorString();
        ok = false;
    }
    file.close();
    if (ok && file.error() != QFileDevice::NoError) {
        sink.error = file.errorString();
        ok = false;
    }
    if (!ok) {
        *error = sink.error;
        file.remove();
    }
    return ok;
}

}  // namespace scratchpng
