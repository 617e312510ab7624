// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets into the folder given (fuzz/seeds
// of the repository): small PNGs of every flavour the reader meets, grAb
// chunks before and after IDAT, damaged files, and little sheets in the
// fuzz_segmentation input form, Doom-format pictures and WAD files built by
// the tests' fixtures. The seeds are kept in the repository; this
// program is their recipe, run by hand when a seed is added:
//
//   build-fuzz/fuzz/fuzz_makeseeds fuzz/seeds
//
// Files are written with libpng so that each flavour is exactly the one
// named; chunk-level damage is spliced into its output by hand.

#include "tests/support/doomfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The flavour chooses the PNG colour type, bit depth and interlacing in encode; Rgba and
// Interlaced both write 8-bit RGBA rows, and only Interlaced uses Adam7.
enum class Flavour { Rgba, Rgb, Palette, Grey, GreyAlpha, Grey1, Rgba16, Interlaced };

// libpng needs its error handler not to return, so any failure while encoding ends the program
// with status 1; that is why encode needs no setjmp.
void onError(png_structp, png_const_charp message)
{
    std::fprintf(stderr, "libpng: %s\n", message);
    std::exit(1);
}

// The io pointer is the QByteArray that encode hands to png_set_write_fn, so the whole file builds
// up in memory one piece at a time.
void appendData(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), int(length));
}

// An in-memory buffer has nothing to flush.
void noFlush(png_structp) {}

// `image` in RGBA8888; the grey flavours take its red channel.
QByteArray encode(const QImage& image, Flavour flavour)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendData, noFlush);
    const int w = image.width(), h = image.height();
    // These defaults serve Rgba and Interlaced; Rgba16 keeps the RGBA type and only raises the
    // depth to 16.
    int type = PNG_COLOR_TYPE_RGBA, depth = 8;
    switch (flavour) {
    case Flavour::Rgb: type = PNG_COLOR_TYPE_RGB; break;
    case Flavour::Palette: type = PNG_COLOR_TYPE_PALETTE; break;
    case Flavour::Grey: type = PNG_COLOR_TYPE_GRAY; break;
    case Flavour::GreyAlpha: type = PNG_COLOR_TYPE_GRAY_ALPHA; break;
    case Flavour::Grey1: type = PNG_COLOR_TYPE_GRAY, depth = 1; break;
    case Flavour::Rgba16: depth = 16; break;
    default: break;
    }
    const bool interlaced = flavour == Flavour::Interlaced;
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    std::vector<QRgb> colours;
    // Distinct colours are collected in first-seen order, row by row; markerSheet yields four
    // (background, red, half-transparent blue, marker). Indices are later stored as png_byte, so a
    // palette image must have at most 256 colours.
    if (flavour == Flavour::Palette) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::find(colours.begin(), colours.end(), image.pixel(x, y)) == colours.end())
                    colours.push_back(image.pixel(x, y));
        std::vector<png_color> entries;
        std::vector<png_byte> alphas;
        for (QRgb c : colours) {
            entries.push_back({png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
            alphas.push_back(png_byte(qAlpha(c)));
        }
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
        // One alpha for each palette entry, so transparent and half-transparent colours survive as
        // palette entries.
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    }
    // The header and palette chunks must be written before any row.
    png_write_info(png, info);

    // Every row is built before writing, because an interlaced image needs all rows again on each
    // pass.
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::vector<png_byte>& row = rows[size_t(y)];
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            switch (flavour) {
            case Flavour::Rgb:
                row.insert(row.end(), {png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
                break;
            case Flavour::Palette:
                row.push_back(
                    png_byte(std::find(colours.begin(), colours.end(), c) - colours.begin()));
                break;
            case Flavour::Grey: row.push_back(png_byte(qRed(c))); break;
            case Flavour::GreyAlpha:
                row.insert(row.end(), {png_byte(qRed(c)), png_byte(qAlpha(c))});
                break;
            case Flavour::Grey1:
                // Eight pixels share a byte, leftmost in the most significant bit; a red of 128 or
                // more sets the bit. For x = 9 the pixel goes into byte 1 as 0x80 >> 1 = 0x40.
                if (x % 8 == 0)
                    row.push_back(0);
                if (qRed(c) >= 128)
                    row.back() |= png_byte(0x80 >> (x % 8));
                break;
            case Flavour::Rgba16:
                // Each 8-bit value is written as both bytes of its 16-bit sample, so 0x80 becomes
                // 0x8080, which is v * 257.
                for (int v : {qRed(c), qGreen(c), qBlue(c), qAlpha(c)})
                    row.insert(row.end(), {png_byte(v), png_byte(v)});
                break;
            default:
                row.insert(row.end(), {png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c)),
                                       png_byte(qAlpha(c))});
                break;
            }
        }
    }
    // png_set_interlace_handling returns 7 for Adam7 and 1 otherwise; all rows are handed over on
    // each pass and libpng takes the pixels that pass needs.
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass)
        for (auto& row : rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Most significant byte first; a negative offset cast to quint32 gives its two's complement, so -7
// becomes FF FF FF F9.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A PNG chunk: data length, type, data, then a CRC-32 over type and data together; a grAb chunk
// comes out as 4 + 4 + 8 + 4 = 20 bytes.
QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray typed = type + data;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                            uInt(typed.size()));
    return bigEndian(quint32(data.size())) + typed + bigEndian(quint32(crc));
}

// Eight bytes of data: x, then y, each as a signed big-endian 32-bit number.
QByteArray grab(qint32 x, qint32 y)
{
    return chunk("grAb", bigEndian(quint32(x)) + bigEndian(quint32(y)));
}

int firstIdat(const QByteArray& png)
{
    // The IDAT chunk begins with its length field, 4 bytes before the type; the first "IDAT"
    // anywhere counts, and when there is none the result is -5.
    return png.indexOf("IDAT") - 4;
}

QByteArray insertedAt(QByteArray png, int pos, const QByteArray& bytes)
{
    // png is taken by value, so the caller's bytes stay as they were.
    return png.insert(pos, bytes);
}

// A sheet on `background` with a few sprites: a bar, a block with a
// background-coloured hole, two pixels two apart, and a lone pixel.
QImage sheet(QRgb background, QRgb a, QRgb b)
{
    // A 12 x 8 sheet: the bar is row 1 at x 1 to 4, the block is x 1 to 3 over rows 3 to 5 with
    // its hole at (2, 4), the pair sits at (7, 3) and (9, 3), and the lone pixel at (10, 6).
    QImage image(12, 8, QImage::Format_RGBA8888);
    image.fill(background);
    for (int x = 1; x <= 4; ++x)
        image.setPixel(x, 1, a);
    for (int y = 3; y <= 5; ++y)
        for (int x = 1; x <= 3; ++x)
            image.setPixel(x, y, x == 2 && y == 4 ? background : b);
    image.setPixel(7, 3, a);
    image.setPixel(9, 3, b);
    image.setPixel(10, 6, a);
    return image;
}

QImage greySheet()
{
    // Every colour is grey, so the red channel that the grey flavours take carries the whole
    // value.
    return sheet(qRgb(200, 200, 200), qRgb(40, 40, 40), qRgb(90, 90, 90));
}

// A transparent background with the marker colour (its colour at alpha 50)
// among the sprites.
QImage markerSheet()
{
    const QRgb background = qRgba(30, 60, 90, 0);
    QImage image = sheet(background, qRgb(255, 0, 0), qRgba(0, 0, 255, 128));
    // One marker pixel touches the end of the bar at (4, 1), and the other stands alone in the
    // top-right corner.
    image.setPixel(5, 1, qRgba(30, 60, 90, 50));
    image.setPixel(11, 0, qRgba(30, 60, 90, 50));
    return image;
}

QByteArray jpeg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    // JPEG holds no alpha, so the sheet is converted to RGB32 first.
    writer.write(greySheet().convertToFormat(QImage::Format_RGB32));
    return bytes;
}

// The smallest GIF: one transparent pixel.
QByteArray gif()
{
    static const unsigned char bytes[] = {
        'G', 'I',  'F',  '8',  '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0, 0,
        0,   0xff, 0xff, 0xff, 0x21, 0xf9, 4, 1, 0, 0,    0,    0, 0x2c, 0, 0,
        0,   0,    1,    0,    1,    0,    0, 2, 2, 0x44, 1,    0, 0x3b};
    return QByteArray(reinterpret_cast<const char*>(bytes), int(sizeof bytes));
}

// A PNG whose header declares `w` x `h` and holds almost no data.
QByteArray declaring(quint32 w, quint32 h)
{
    const QByteArray ihdr = bigEndian(w) + bigEndian(h) + QByteArray("\x08\x06\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr)
           + chunk("IDAT", QByteArray("\x78\x9c\x03\0", 4)) + chunk("IEND", QByteArray());
}

// Input of fuzz_pngoffset: offsets, mode and size limit, then the body.
QByteArray offsetInput(qint32 x, qint32 y, int mode, const QByteArray& body, int limit = 128)
{
    // A ten-byte header: x and y as four big-endian bytes each, then mode and limit as one byte
    // each (limit 200 still fits in a byte), followed by the body.
    return bigEndian(quint32(x)) + bigEndian(quint32(y)) + char(mode) + char(limit) + body;
}

// Input of fuzz_segmentation: background kind, width, palette entries.
QByteArray segmentationInput(int kind, const std::vector<const char*>& rows)
{
    // The width byte is one less than the length of the first row, so "0440400000" gives 9; every
    // digit character then becomes its value 0 to 7, row after row. rows must not be empty.
    QByteArray out;
    out += char(kind);
    out += char(int(strlen(rows.front())) - 1);
    for (const char* row : rows)
        for (const char* c = row; *c; ++c)
            out += char(*c - '0');
    return out;
}

// mkpath also makes missing parent folders; a failed write is reported, and main goes on with the
// other seeds.
bool save(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is expected; status 2 marks wrong usage, 1 a seed that could not be
    // written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seeds folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // Combined with &=, so every seed is still tried after a failure and the exit status reports
    // whether any failed.
    bool ok = true;

    // Spritesheets.
    const QString sheets = root + QStringLiteral("/sheetslice");
    const QImage grey = greySheet();
    const QImage colour = sheet(qRgb(255, 0, 255), qRgb(200, 30, 30), qRgba(20, 200, 20, 128));
    // plain also serves as the base of the damaged seeds and of most pngoffset inputs.
    const QByteArray plain = encode(colour, Flavour::Rgba);
    ok &= save(sheets, "rgba.png", plain);
    ok &= save(sheets, "rgb.png", encode(colour, Flavour::Rgb));
    ok &= save(sheets, "palette-trns.png", encode(markerSheet(), Flavour::Palette));
    ok &= save(sheets, "grey.png", encode(grey, Flavour::Grey));
    ok &= save(sheets, "grey-alpha.png", encode(grey, Flavour::GreyAlpha));
    ok &= save(sheets, "grey-1bit.png",
               encode(sheet(qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)), Flavour::Grey1));
    ok &= save(sheets, "rgba16.png", encode(colour, Flavour::Rgba16));
    ok &= save(sheets, "interlaced.png", encode(markerSheet(), Flavour::Interlaced));
    ok &= save(sheets, "marker.png", encode(markerSheet(), Flavour::Rgba));
    // Keeps 20 bytes from the IDAT chunk's start: its 8-byte length and type, then only 12 bytes
    // of data.
    ok &= save(sheets, "truncated.png", plain.left(firstIdat(plain) + 20));
    QByteArray badCrc = plain;
    // firstIdat - 5 is the last CRC byte of the chunk just before IDAT; flipping its low bit
    // breaks that chunk's CRC only.
    badCrc[firstIdat(plain) - 5] = char(badCrc[firstIdat(plain) - 5] ^ 1);
    ok &= save(sheets, "bad-crc.png", badCrc);
    ok &= save(sheets, "jpeg.png", jpeg());
    ok &= save(sheets, "gif.png", gif());
    // 50000 x 50000 is 2.5e9 pixels, past INT_MAX / 4, while 16384 x 1 sits exactly at 1 << 14;
    // tooCostly rejects neither, since it counts only sizes between those bounds.
    ok &= save(sheets, "huge.png", declaring(50000, 50000));
    ok &= save(sheets, "no-data.png", declaring(16384, 1));
    QImage wide(512, 3, QImage::Format_RGBA8888);
    wide.fill(qRgb(0, 0, 0));
    // A pixel every 37 columns, on row x % 3: x = 3 lands on row 0, x = 40 on row 1.
    for (int x = 3; x < 512; x += 37)
        wide.setPixel(x, x % 3, qRgba(x % 256, 255 - x % 256, 128, 200));
    ok &= save(sheets, "wide.png", encode(wide, Flavour::Rgba));
    ok &= save(sheets, "empty.png", QByteArray());

    // grAb offsets.
    const QString offsets = root + QStringLiteral("/pngoffset");
    // Inserting at idat puts a chunk directly before IDAT.
    const int idat = firstIdat(plain);
    ok &= save(offsets, "plain.bin", offsetInput(5, -7, 0, plain));
    ok &= save(offsets, "plain-zero.bin", offsetInput(0, 0, 0, plain));
    ok &=
        save(offsets, "grab-same.bin", offsetInput(5, -7, 0, insertedAt(plain, idat, grab(5, -7))));
    // Offset 33 is the 8-byte signature plus the 25-byte IHDR chunk, so the grAb follows IHDR
    // directly.
    ok &=
        save(offsets, "grab-other.bin", offsetInput(-1, 64, 0, insertedAt(plain, 33, grab(5, -7))));
    // The final 12 bytes are taken as the empty IEND chunk, so the grAb lands after IDAT and just
    // before IEND.
    ok &= save(offsets, "grab-after-idat.bin",
               offsetInput(3, 3, 0, insertedAt(plain, plain.size() - 12, grab(5, -7))));
    ok &=
        save(offsets, "two-grabs.bin",
             offsetInput(3, 3, 0, insertedAt(insertedAt(plain, idat, grab(1, 2)), 33, grab(3, 3))));
    // A grAb holding only 4 bytes instead of the 8 needed for both offsets.
    ok &= save(offsets, "grab-short.bin",
               offsetInput(3, 3, 0, insertedAt(plain, idat, chunk("grAb", QByteArray(4, '\1')))));
    // The grAb bytes appear only inside a tEXt chunk's data, never as a chunk of their own.
    ok &= save(
        offsets, "grab-in-text.bin",
        offsetInput(3, 3, 0,
                    insertedAt(plain, 33, chunk("tEXt", QByteArray("grAb\0", 5) + grab(9, 9)))));
    ok &= save(offsets, "palette-write-fails.bin",
               offsetInput(10, 20, 1, encode(markerSheet(), Flavour::Palette), 200));
    ok &= save(offsets, "grey-missing.bin", offsetInput(10, 20, 2, encode(grey, Flavour::Grey)));
    ok &= save(offsets, "interlaced-folder.bin",
               offsetInput(10, 20, 3, encode(grey, Flavour::Interlaced)));
    ok &= save(offsets, "truncated.bin", offsetInput(7, 7, 0, plain.left(idat + 6)));
    ok &= save(offsets, "not-png.bin", offsetInput(7, 7, 0, jpeg().left(200)));
    // Chunk scripts: grAb, IDAT of 3 bytes, grAb with other numbers, IEND;
    // then a grAb of 2 bytes with a broken CRC, a tEXt, a long length.
    ok &= save(offsets, "script-1.bin",
               offsetInput(100, -100, 4, QByteArray("\0\3\3abc\1\0\0\0\1\0\0\0\2\4", 16)));
    ok &= save(offsets, "script-2.bin",
               offsetInput(0, 0, 4 | 1, QByteArray("\x0a\2xy\5\7\x10\1zzzz\0", 13), 30));

    // Doom-format pictures: posts with gaps and an empty column, a tall one,
    // a post cut at the bottom, columns sharing data or starting inside the
    // header, every palette index, and posts running past the data.
    using doomfixture::Column;
    const QString doom = root + QStringLiteral("/doompicture");
    const QByteArray known = doomfixture::picture(
        3, 4, -2, 30, {{{0, "\x01\x02"}, {3, "\x03"}}, {}, {{1, "\xc8\xc9\xca"}}});
    ok &= save(doom, "posts.lmp", known);
    ok &= save(doom, "tall.lmp",
               doomfixture::picture(1, 300, 0, 0, {{{200, "\x07"}, {50, "\x08"}, {40, "\x09"}}}));
    ok &= save(doom, "cut-at-bottom.lmp",
               doomfixture::picture(2, 3, 5, -5, {{{1, "\x05\x06\x07\x08"}}, {{0, ""}}}));
    QByteArray shared = doomfixture::picture(2, 2, 0, 0, {{{0, "\x03\x04"}}, {}});
    // In this picture format column offsets follow an 8-byte header, so bytes 12 to 15 hold column
    // 1's offset; 16 points it at column 0's data, which begins right after the two offsets.
    shared.replace(12, 4, doomfixture::le32(16));
    ok &= save(doom, "shared-column.lmp", shared);
    QByteArray inHeader = doomfixture::picture(2, 1, 0x0102, 0x0903, {{}, {}});
    // Column 1's offset now points at byte 4, inside the header itself.
    inHeader.replace(12, 4, doomfixture::le32(4));
    ok &= save(doom, "column-in-header.lmp", inHeader);
    QVector<Column> every;
    // 256 columns of one pixel each, column i holding palette index i.
    for (int i = 0; i < 256; ++i)
        every << Column{{0, QByteArray(1, char(i))}};
    ok &= save(doom, "every-index.lmp", doomfixture::picture(256, 2, 3, 4, every));
    // Dropping the last four bytes leaves the second column's post reaching beyond the end of the
    // data.
    ok &= save(doom, "post-past-end.lmp",
               doomfixture::picture(2, 8, 0, 0, {{}, {{0, "\x01\x02\x03\x04\x05"}}}).chopped(4));
    // Only the final byte goes, the marker that closes the last column.
    ok &= save(doom, "no-end-marker.lmp", known.chopped(1));

    // WAD files: a skin as collections ship it, markers of every spelling
    // and their odd cases, a lump outside the file, an empty IWAD.
    const QString wads = root + QStringLiteral("/wadfile");
    ok &= save(wads, "skin.wad",
               doomfixture::wad({{"S_SKIN", "name = Dog\nsprite = DGUN\n"},
                                 {"S_START", ""},
                                 {"DGUNA1", known},
                                 {"dgunb1", shared},
                                 {"S_END", ""},
                                 {"DSDGPAIN", QByteArray("\x03\x00\x11\x2b\x08\x00\x00\x00", 8)},
                                 {"PLAYPAL", QByteArray(768, '\x20')}}));
    ok &= save(wads, "markers.wad",
               doomfixture::wad({{"SS_START", ""},
                                 {"TINY", "1234567"},
                                 {"PLAYA1", known},
                                 {"S_END", ""},
                                 {"S_END", ""},
                                 {"FF_START", ""},
                                 {"FLOOR", QByteArray(64, '\x10')},
                                 {"F_END", ""},
                                 {"S_START", ""},
                                 {"OPEN", known}},
                                "IWAD"));
    QByteArray outside = doomfixture::wad({{"A", "abcdefgh"}, {"B", "ijkl"}});
    // The last 16 bytes are taken as B's directory entry, and its bytes 4 to 7 are set to 4000, a
    // size reaching far beyond the file's end.
    outside.replace(outside.size() - 16 + 4, 4, doomfixture::le32(4000));
    ok &= save(wads, "lump-outside.wad", outside);
    ok &= save(wads, "empty.wad", doomfixture::wad({}, "IWAD"));

    // Little sheets for the segmentation: 0 background, 1 transparent,
    // 2 marker colour, 3 transparent in the background's colour, 4 opaque,
    // 5 barely visible, 6 one step off the background, 7 its colour at
    // another alpha.
    const QString seg = root + QStringLiteral("/segmentation");
    ok &= save(seg, "gaps.bin",
               segmentationInput(0, {"0000000000", "0440400000", "0440000400", "0000000400",
                                     "0000000000", "4004000044"}));
    ok &= save(seg, "frame.bin",
               segmentationInput(1, {"00000000", "04444440", "04000040", "04050040", "04000640",
                                     "04444440", "00000000", "00000007"}));
    ok &= save(
        seg, "marker.bin",
        segmentationInput(2, {"0000000", "0242000", "0000200", "0000042", "0300000", "0000050"}));
    ok &= save(seg, "transparent.bin",
               segmentationInput(3, {"000000", "045000", "000020", "070300"}));
    ok &=
        save(seg, "partly.bin", segmentationInput(4, {"0000000", "0440040", "0404000", "0600007"}));
    ok &= save(seg, "alpha50.bin", segmentationInput(5, {"00000", "02020", "00000", "40302"}));
    ok &= save(seg, "row.bin", segmentationInput(0, {"0400400040004"}));
    ok &= save(seg, "column.bin",
               segmentationInput(2, {"0", "4", "0", "0", "4", "2", "0", "0", "0", "4"}));
    // 0 only when every seed was written.
    return ok ? 0 : 1;
}
