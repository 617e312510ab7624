// SPDX-License-Identifier: GPL-3.0-or-later
#include "means.h"

#include "slicer/pngreader.h"
#include "slicer/scratchpng.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include <png.h>
#include <zlib.h>
#ifdef MORVADEL_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace means {

namespace {

// Seconds of CPU time used by every thread of the process, so work handed to other threads counts,
// while time spent waiting does not.
double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The least CPU time of five runs, in milliseconds.
double bestCpuMs(const std::function<void()>& work)
{
    // Starts above any real run, so the first run always replaces it.
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const double start = cpuSeconds();
        work();
        // Each run is timed on its own and only the smallest is kept, so a run slowed by other
        // load on the machine drops out.
        best = std::min(best, cpuSeconds() - start);
    }
    return best * 1e3;
}

// libpng's write callback: the FILE* comes back as the io pointer given to png_set_write_fn below.
void toFile(png_structp png, png_bytep data, png_size_t length)
{
    std::fwrite(data, 1, length, static_cast<FILE*>(png_get_io_ptr(png)));
}

// Does nothing; the stream is flushed when the file is closed at the end of the write.
void noFlush(png_structp) {}

// The scratch image as the previous writer made it: libpng and zlib at level
// 1, rows unfiltered; `strategy` as zlib takes it.
void writeWithZlib(const QImage& rgba, const QString& path, int strategy)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, file, toFile, noFlush);
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Every row gets the filter byte for none, the same layout the libdeflate measurement builds
    // by hand.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, strategy);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y)
        png_write_row(png, rgba.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Decimal megabytes: a 4096 x 4096 RGBA image of 67,108,864 bytes prints as 67.1.
double megabytes(qint64 bytes)
{
    return bytes / 1e6;
}

}  // namespace

void print(const QString& sheetPath, const QImage& transparent, const QString& dir)
{
    std::printf("\n(6) the means, CPU time of one run (least of five)\n");
    // The decoded image is dropped at once, so the time covers the file read, the decode and the
    // allocation of the pixels.
    const double qtDecode = bestCpuMs([&] { QImage decoded(sheetPath); });
    const double spngDecode = bestCpuMs([&] {
        QString reason;
        pngreader::readRgba(sheetPath, &reason);
    });
    std::printf("    decoding the sheet: Qt %.1f ms, libspng (as the slicer reads) %.1f ms\n",
                qtDecode, spngDecode);

    std::printf("    writing the transparent scratch image (%.0f MB of pixels):\n",
                megabytes(transparent.sizeInBytes()));
    // Every writer overwrites this one file, so the size printed after each timing is that
    // writer's output from its last run.
    const QString path = dir + QStringLiteral("/compressed.png");
    const double zlibDefault =
        bestCpuMs([&] { writeWithZlib(transparent, path, Z_DEFAULT_STRATEGY); });
    std::printf("      zlib level 1 through libpng (before): %6.1f ms, %5.1f MB\n", zlibDefault,
                megabytes(QFileInfo(path).size()));
    const double zlibRle = bestCpuMs([&] { writeWithZlib(transparent, path, Z_RLE); });
    std::printf("      zlib level 1, run-length strategy:    %6.1f ms, %5.1f MB\n", zlibRle,
                megabytes(QFileInfo(path).size()));
#ifdef MORVADEL_LIBDEFLATE
    {
        // libdeflate compresses whole buffers only: the unfiltered image
        // data is laid out first, which the time includes.
        const size_t rowBytes = size_t(transparent.width()) * 4 + 1;
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
        // One filter byte plus four bytes per pixel for each row, as in a PNG's image data: a
        // width of 4096 gives rows of 16,385 bytes.
        std::vector<uchar> in(rowBytes * size_t(transparent.height()));
        // Sized to the compressor's bound, so the output buffer cannot run out of room.
        std::vector<uchar> out(libdeflate_zlib_compress_bound(compressor, in.size()));
        size_t size = 0;
        const double ms = bestCpuMs([&] {
            for (int y = 0; y < transparent.height(); ++y) {
                // Filter byte 0, no filter, matching the rows libpng writes above.
                in[size_t(y) * rowBytes] = 0;
                std::copy_n(transparent.constScanLine(y), rowBytes - 1,
                            in.begin() + size_t(y) * rowBytes + 1);
            }
            size =
                libdeflate_zlib_compress(compressor, in.data(), in.size(), out.data(), out.size());
        });
        libdeflate_free_compressor(compressor);
        // Only the zlib stream is counted, with no PNG chunks around it, hence "data only".
        std::printf("      libdeflate level 1 (data only):      %6.1f ms, %5.1f MB\n", ms,
                    megabytes(qint64(size)));
    }
#else
    std::printf("      libdeflate: not installed\n");
#endif
    // Any failure stops the benchmark, so a time is never printed for a file that was not written.
    const double isal = bestCpuMs([&] {
        QString error;
        if (!scratchpng::write(transparent, path, &error))
            qFatal("%s", qPrintable(error));
    });
    std::printf("      ISA-L level 1 (the slicer's writer):  %6.1f ms, %5.1f MB\n", isal,
                megabytes(QFileInfo(path).size()));
}

}  // namespace means
