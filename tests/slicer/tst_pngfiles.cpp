// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/pngreader.h"
#include "slicer/scratchpng.h"
#include "tests/support/workdir.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cstring>
#include <random>

#include <png.h>

// The slicer's own PNG reading and writing, held to Qt's: every flavour of
// PNG file reads to exactly the pixels Qt reads from it, and every file the
// slicer writes is a valid PNG that reads back to the pixels it was given.
class TestPngFiles : public QObject {
    Q_OBJECT

private slots:
    // Each test slot has a _data slot that fills its table, and QtTest runs the test once per row
    // of that table.
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void writesValidPng_data();
    void writesValidPng();
};

namespace {

// One PNG variant for randomPng. The colour type and bit depth are libpng constants and values
// passed straight to png_set_IHDR, and the flags choose a tRNS chunk and Adam7 interlacing.
struct Flavour {
    int colourType;
    int bitDepth;
    bool transparentColour;  // a tRNS chunk
    bool interlaced;
};

}  // namespace

// These declarations let Flavour and scratchpng::Deflate be used as QTest::addColumn types and
// read back with QFETCH.
Q_DECLARE_METATYPE(Flavour)
Q_DECLARE_METATYPE(scratchpng::Deflate)

namespace {

// libpng write callback. The io pointer is the QByteArray given to png_set_write_fn, so the whole
// file builds up in memory.
void appendTo(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), int(length));
}

// The file is built in memory, so there is nothing to flush.
void noFlush(png_structp) {}

// Samples per pixel. Palette and grey both fall to the default of one sample, a palette index or a
// grey level.
int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGBA: return 4;
    default: return 1;
    }
}

// A 37 x 23 image of random samples in the given flavour, written with
// libpng so that the fixture does not depend on what Qt can write. With a
// transparent colour, some pixels carry exactly that colour.
QByteArray randomPng(const Flavour& f, quint32 seed)
{
    // With an odd width, rows at low depths end part-way through a byte. For example, 1-bit grey
    // uses 37 bits, padded to 5 bytes.
    const int width = 37, height = 23;
    // Every random draw below comes from this engine in a fixed order, so a seed always rebuilds
    // the same file.
    std::mt19937 rng(seed);
    QByteArray file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error. The structs are freed and an empty array is returned,
    // which readsAsQtDoes rejects with QVERIFY(!bytes.isEmpty()).
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(png, &file, appendTo, noFlush);
    png_set_IHDR(png, info, width, height, f.bitDepth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The largest sample value at this depth: 1 at 1 bit, 255 at 8 bits, 65535 at 16 bits.
    const int maxSample = (1 << f.bitDepth) - 1;
    png_color_16 key{};
    // The key colour is taken modulo the sample range so that it fits the depth. At 1 bit, green
    // becomes 2 % 2 = 0 and blue becomes 3 % 2 = 1; at 8 bits, gray, red, green and blue stay 1,
    // 1, 2 and 3.
    key.gray = png_uint_16(1 % (maxSample + 1));
    key.red = png_uint_16(1 % (maxSample + 1));
    key.green = png_uint_16(2 % (maxSample + 1));
    key.blue = png_uint_16(3 % (maxSample + 1));
    // A palette gets all 2^depth entries with random colours. When tRNS is on, every entry also
    // gets its own random alpha.
    if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
        const int entries = 1 << f.bitDepth;
        QVector<png_color> colours(entries);
        QVector<png_byte> alphas(entries);
        for (int i = 0; i < entries; ++i) {
            colours[i] = {png_byte(rng()), png_byte(rng()), png_byte(rng())};
            alphas[i] = png_byte(rng());
        }
        png_set_PLTE(png, info, colours.data(), entries);
        if (f.transparentColour)
            png_set_tRNS(png, info, alphas.data(), entries, nullptr);
    } else if (f.transparentColour) {
        // For grey and RGB, tRNS names a single key colour instead of per-entry alphas.
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // The header and palette chunks must be written before any row data.
    png_write_info(png, info);

    const int channels = channelsOf(f.colourType);
    // Bytes per row, rounded up to whole bytes. For 1-bit grey, (37*1*1+7)/8 = 5; for 16-bit RGBA,
    // 37*4*16 = 2368 bits, which is 296 bytes. The random fill also covers any padding bits.
    const int rowBytes = (width * channels * f.bitDepth + 7) / 8;
    // The row arrays own the pixel bytes and the pointers only borrow them, so rows must outlive
    // png_write_image.
    QVector<QByteArray> rows(height, QByteArray(rowBytes, '\0'));
    QVector<png_bytep> pointers;
    for (QByteArray& row : rows) {
        for (char& byte : row)
            byte = char(rng());
        // Every few pixels one of the transparent colour, for 8 and 16 bits
        // (smaller depths meet it by chance).
        if (f.transparentColour && f.colourType != PNG_COLOR_TYPE_PALETTE && f.bitDepth >= 8) {
            // One byte per sample at 8 bits, two at 16.
            const int sampleBytes = f.bitDepth / 8;
            // A grey image has one channel, so only the first entry, the gray key, is read. RGB
            // reads all three.
            const quint16 samples[3] = {f.colourType == PNG_COLOR_TYPE_GRAY ? key.gray : key.red,
                                        key.green, key.blue};
            // Every third pixel (x = 0, 3, …, 36) is set to the key. PNG stores 16-bit samples
            // most significant byte first, so the last byte of each sample gets the low 8 bits.
            for (int x = 0; x < width; x += 3)
                for (int c = 0; c < channels; ++c)
                    for (int b = 0; b < sampleBytes; ++b)
                        row[(x * channels + c) * sampleBytes + b] =
                            char(b + 1 == sampleBytes ? samples[c] & 0xff : samples[c] >> 8);
        }
        // Iterating the row without const above has already given it its own buffer, so each
        // pointer is distinct even though all rows began as copies of one array.
        pointers << reinterpret_cast<png_bytep>(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// The format is forced to png, and the result is converted to RGBA8888 so it compares directly
// with pngreader's output. A failed read gives a null image, which readsAsQtDoes checks for.
QImage readWithQt(const QString& path)
{
    return QImageReader(path, "png").read().convertToFormat(QImage::Format_RGBA8888);
}

// libpng read callback that consumes bytes from the front of the QByteArray. Asking for more than
// remains raises png_error, which jumps back to the setjmp in readWideWithLibpng.
void readFrom(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<QByteArray*>(png_get_io_ptr(png));
    if (size_t(source->size()) < length)
        png_error(png, "end of data");
    std::memcpy(data, source->constData(), length);
    source->remove(0, int(length));
}

// A 16-bit PNG read with libpng, every flavour expanded to RGBA with 16
// bits per channel, then brought to 8 bits by Qt's conversion.
QImage readWideWithLibpng(QByteArray bytes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    QImage image;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return QImage();
    }
    // bytes is a by-value copy, so the reader can consume it without touching the caller's array.
    png_set_read_fn(png, &bytes, readFrom);
    png_read_info(png, info);
    // For the 16-bit input this function is given, the expansion that matters is tRNS to an alpha
    // channel.
    png_set_expand(png);  // a transparent colour becomes alpha
    png_set_gray_to_rgb(png);
    // The filler is added only to pixels that have no alpha, and it goes last. As a result, every
    // flavour ends as four 16-bit channels, the layout Format_RGBA64 expects.
    png_set_add_alpha(png, 0xffff, PNG_FILLER_AFTER);
    // PNG stores 16-bit samples big-endian, while Format_RGBA64 holds them in host order.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        png_set_swap(png);
    // With interlace handling on, png_read_image runs all Adam7 passes and delivers complete rows.
    png_set_interlace_handling(png);
    // The transforms above only take effect once the info is updated.
    png_read_update_info(png, info);
    image = QImage(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)),
                   QImage::Format_RGBA64);
    QVector<png_bytep> rows;
    for (int y = 0; y < image.height(); ++y)
        rows << image.scanLine(y);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    // The 16-to-8-bit reduction is Qt's own conversion, so the libpng result can be compared with
    // readWithQt's.
    return image.convertToFormat(QImage::Format_RGBA8888);
}

}  // namespace

// Builds 52 rows: palette 4 depths × 4, grey 5 × 4, grey and alpha 2 × 2, RGB 2 × 4, and RGBA 2 ×
// 2. Each depth runs with and without tRNS and interlacing, except that the alpha types never get
// tRNS.
void TestPngFiles::readsAsQtDoes_data()
{
    QTest::addColumn<Flavour>("flavour");
    // Qt reads 16-bit RGB with a transparent colour into 4 channels per
    // pixel but fills only 3, leaving the rest to chance: there the reading
    // is held to libpng's.
    QTest::addColumn<bool>("qtIsWrong");
    // The depths listed are those PNG allows for each colour type. Types that already carry alpha
    // are never given a tRNS chunk.
    struct Type {
        int colourType;
        const char* name;
        QVector<int> depths;
        bool mayHaveTransparentColour;
    };
    const QVector<Type> types{
        {PNG_COLOR_TYPE_PALETTE, "palette", {1, 2, 4, 8}, true},
        {PNG_COLOR_TYPE_GRAY, "grey", {1, 2, 4, 8, 16}, true},
        {PNG_COLOR_TYPE_GRAY_ALPHA, "grey and alpha", {8, 16}, false},
        {PNG_COLOR_TYPE_RGB, "RGB", {8, 16}, true},
        {PNG_COLOR_TYPE_RGBA, "RGBA", {8, 16}, false},
    };
    for (const Type& t : types)
        for (int depth : t.depths)
            for (bool transparent : {false, true})
                for (bool interlaced : {false, true}) {
                    if (transparent && !t.mayHaveTransparentColour)
                        continue;
                    // A row name looks like "RGB, 16 bits, tRNS, interlaced". qtIsWrong is true
                    // only for the two 16-bit RGB rows with tRNS.
                    QTest::addRow("%s, %d bits%s%s", t.name, depth, transparent ? ", tRNS" : "",
                                  interlaced ? ", interlaced" : "")
                        << Flavour{t.colourType, depth, transparent, interlaced}
                        << (t.colourType == PNG_COLOR_TYPE_RGB && depth == 16 && transparent);
                }
}

// Five seeds per flavour, each rewriting flavour.png.
void TestPngFiles::readsAsQtDoes()
{
    QFETCH(Flavour, flavour);
    QFETCH(bool, qtIsWrong);
    WorkDir dir(false, false);
    for (quint32 seed = 1; seed <= 5; ++seed) {
        const QByteArray bytes = randomPng(flavour, seed);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(WorkDir::writeFile("flavour.png", bytes));
        const QImage expected = qtIsWrong ? readWideWithLibpng(bytes) : readWithQt("flavour.png");
        // For 16-bit flavours where Qt is right, the libpng reference must agree with Qt. This
        // vouches for the reference used where Qt is wrong.
        if (flavour.bitDepth == 16)
            QCOMPARE(readWideWithLibpng(bytes), qtIsWrong ? expected : readWithQt("flavour.png"));
        QVERIFY(!expected.isNull());

        QString reason;
        FileStamp stamp;
        // On success, readRgba fills stamp with the stamp of the file it read. On failure, it
        // explains why in reason.
        const QImage read = pngreader::readRgba("flavour.png", &reason, &stamp);
        QVERIFY2(!read.isNull(), qPrintable(reason));
        QCOMPARE(read.format(), QImage::Format_RGBA8888);
        QCOMPARE(read, expected);
        // The stamp must match a fresh FileStamp::of taken on the same file.
        QCOMPARE(stamp, FileStamp::of("flavour.png"));
    }
}

// The five size cases run once with each deflate mode, giving ten rows. The row names carry the
// library that mode uses.
void TestPngFiles::writesValidPng_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("withFilter");
    QTest::addColumn<scratchpng::Deflate>("deflate");
    using D = scratchpng::Deflate;
    for (const D deflate : {D::Fast, D::Reproducible}) {
        const char* by = deflate == D::Fast ? "ISA-L" : "zlib";
        QTest::addRow("one pixel, %s", by) << QSize(1, 1) << false << deflate;
        QTest::addRow("one column, %s", by) << QSize(1, 3000) << false << deflate;
        QTest::addRow("a row longer than a batch, %s", by) << QSize(70000, 3) << false << deflate;
        QTest::addRow("many batches and chunks, %s", by) << QSize(900, 700) << false << deflate;
        QTest::addRow("rows changed on the way, %s", by) << QSize(333, 222) << true << deflate;
    }
}

void TestPngFiles::writesValidPng()
{
    QFETCH(QSize, size);
    QFETCH(bool, withFilter);
    QFETCH(scratchpng::Deflate, deflate);
    WorkDir dir(false, false);
    // Noise with runs of one colour, as on a sheet, and every alpha value.
    std::mt19937 rng(7);
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y) {
        quint32* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // Blocks of 17 × 13 pixels take turns. When (x/17 + y/13) % 3 is 0 the pixel is 0,
        // transparent black. Otherwise all four bytes are random, so alpha takes any value. For
        // example, x = 0..16 with y = 0..12 is all zero, while x = 17 on the same rows is noise.
        for (int x = 0; x < size.width(); ++x)
            row[x] = (x / 17 + y / 13) % 3 ? quint32(rng()) : 0u;
    }
    // Overwrites the first pixel of each row with a value built from y, so a row filtered with the
    // wrong y number shows up. Row 0 gets 0.
    const auto filter = [](int y, quint32* row) { row[0] = quint32(y) * 2654435761u; };
    // expected shares pixels with image until scanLine detaches it. image therefore stays
    // unfiltered, and scratchpng::write must apply the filter itself.
    QImage expected = image;
    if (withFilter)
        for (int y = 0; y < size.height(); ++y)
            filter(y, reinterpret_cast<quint32*>(expected.scanLine(y)));

    QString error;
    // A default-constructed RowFilter stands for no filter.
    QVERIFY2(scratchpng::write(image, "written.png", &error,
                               withFilter ? scratchpng::RowFilter(filter) : scratchpng::RowFilter(),
                               deflate),
             qPrintable(error));
    QCOMPARE(readWithQt("written.png"), expected);
    QString reason;
    QCOMPARE(pngreader::readRgba("written.png", &reason), expected);

    // pngcheck is optional. By the time the test skips, both pixel comparisons above have already
    // passed.
    const QString pngcheck = QStandardPaths::findExecutable("pngcheck");
    if (pngcheck.isEmpty())
        QSKIP("pngcheck is not installed");
    QProcess check;
    // -q makes pngcheck print only problems, and its output becomes the failure message.
    check.start(pngcheck, {"-q", "written.png"});
    QVERIFY(check.waitForFinished());
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
             check.readAllStandardOutput().constData());
}

// Runs under a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestPngFiles)
#include "tst_pngfiles.moc"
