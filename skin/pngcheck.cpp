// SPDX-License-Identifier: GPL-3.0-or-later
// PngCheck: libpng driven with its messages caught instead of printed.
#include "skin/pngcheck.h"

#include "skin/messagetext.h"

#include <QIODevice>

#include <vector>

#include <png.h>

struct PngCheck::State {
    QIODevice* device = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    QString error;
    bool headerRead = false;
    std::vector<png_byte> row;
};

namespace {

void onError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<QString*>(png_get_error_ptr(png));
    if (error->isEmpty())
        *error = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

// Warnings are about chunks libpng drops and goes on without (a damaged
// text chunk, say): they stop nothing, so they are not shown either.
void onWarning(png_structp, png_const_charp) {}

void readData(png_structp png, png_bytep data, png_size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    char* out = reinterpret_cast<char*>(data);
    while (length > 0) {
        const qint64 got = device->read(out, qint64(length));
        if (got <= 0)
            png_error(png, got < 0 ? "the file cannot be read" : "the file ends too early");
        out += got;
        length -= png_size_t(got);
    }
}

// The libpng calls, each kept free of C++ objects with destructors: libpng
// leaves them by longjmp.
bool readInfo(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    return true;
}

int prepareRows(png_structp png, png_infop info, png_size_t* rowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return -1;
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *rowBytes = png_get_rowbytes(png, info);
    return passes;
}

bool readAllRows(png_structp png, png_infop info, png_bytep row, int passes, png_uint_32 height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row, nullptr);
    png_read_end(png, info);
    return true;
}

}  // namespace

PngCheck::PngCheck(QIODevice* device) : state_(new State)
{
    state_->device = device;
    state_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state_->error, onError, onWarning);
    if (state_->png)
        state_->info = png_create_info_struct(state_->png);
    if (!state_->info)
        return;
    png_set_read_fn(state_->png, device, readData);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As Qt's reader sets it: some writers declare a smaller window than
    // their data uses, and Qt reads those files.
    png_set_option(state_->png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
}

PngCheck::~PngCheck()
{
    png_destroy_read_struct(&state_->png, &state_->info, nullptr);
    delete state_;
}

QString PngCheck::readHeader()
{
    if (!state_->info)
        return QStringLiteral("out of memory");
    if (!readInfo(state_->png, state_->info))
        return state_->error;
    state_->headerRead = true;
    size_ = QSize(int(png_get_image_width(state_->png, state_->info)),
                  int(png_get_image_height(state_->png, state_->info)));
    return QString();
}

QString PngCheck::readRows()
{
    Q_ASSERT(state_->headerRead);
    png_size_t rowBytes = 0;
    const int passes = prepareRows(state_->png, state_->info, &rowBytes);
    if (passes < 0)
        return state_->error;
    try {
        state_->row.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("out of memory");
    }
    if (!readAllRows(state_->png, state_->info, state_->row.data(), passes,
                     png_get_image_height(state_->png, state_->info)))
        return state_->error;
    return QString();
}

QString PngCheck::damaged(const QString& words)
{
    return messagetext::damagedImageData() + QStringLiteral(" (") + words + QLatin1Char(')');
}
