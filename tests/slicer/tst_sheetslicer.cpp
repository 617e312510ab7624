// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/segmentation.h"
#include "slicer/sheetslicer.h"
#include "slicer/transparentsheet.h"
#include "slicer/underoutlines.h"
#include "tests/slicer/literalslicer.h"
#include "tests/support/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

#include <png.h>
#include <zlib.h>

// From a spritesheet file to boxes and scratch images, and from a picked box
// to a piece file: what lands on disk, and what happens with files that
// cannot be read or written.
class TestSheetSlicer : public QObject {
    Q_OBJECT

private slots:
    // Each slot runs with its own WorkDir, and every path below (the sheet, ".tempassets/…"
    // images) is relative to it.
    void writesScratchImages();
    void pngFlavours_data();
    void pngFlavours();
    void unreadableSheet_data();
    void unreadableSheet();
    void createsMissingScratchFolder();
    void unwritableScratchImage_data();
    void unwritableScratchImage();
    void withoutScratchFolder();
    void cropAndWritePiece();
    void pieceNumbers_data();
    void pieceNumbers();
    void pieceWriteFailures_data();
    void pieceWriteFailures();
    void keptTransparentSheet();
    void outlinesAndWhatTheyCover_data();
    void outlinesAndWhatTheyCover();
};

namespace {

// Each value is one PNG layout that writeFlavour produces. Interlaced is 8-bit RGBA with Adam7
// ordering; the others are non-interlaced.
enum class Flavour { Palette, Grey, GreyAlpha, Rgba16, Interlaced };

// The scratch folder handed to sheetslicer::slice. The expectations spell the same name out in
// paths such as ".tempassets/spritesheet_drawn.png".
const QString scratch = QStringLiteral(".tempassets");

// Grey sprites on a grey background: every flavour below can hold it.
// `alpha` adds one half-transparent sprite pixel.
QImage greySheet(bool alpha)
{
    // The opaque 200 grey fill is the background. The darker pixels form the sprites: a run of
    // three on row 1, a lone pixel at (5, 2), and the diagonal pair at (9, 5) and (10, 6).
    QImage image(12, 8, QImage::Format_RGBA8888);
    image.fill(QColor(200, 200, 200));
    for (int x = 1; x <= 3; ++x)
        image.setPixel(x, 1, qRgb(40, 40, 40));
    image.setPixel(2, 2, qRgb(200, 200, 200));
    image.setPixel(5, 2, qRgb(90, 90, 90));
    image.setPixel(9, 5, qRgb(40, 40, 40));
    image.setPixel(10, 6, qRgb(90, 90, 90));
    // Only this pixel has alpha below 255, so a flavour without an alpha channel can store the
    // sheet only when it is left out.
    if (alpha)
        image.setPixel(4, 6, qRgba(90, 90, 90, 128));
    return image;
}

bool hasAlpha(Flavour f)
{
    // Plain grey has no alpha channel. Palette carries alpha through tRNS, and the other flavours
    // have an alpha sample per pixel.
    return f != Flavour::Grey;
}

// Writes `image` (grey, RGBA8888) in the given PNG flavour with libpng, so
// that the fixtures do not depend on what the image library can write.
bool writeFlavour(const QString& path, const QImage& image, Flavour flavour)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    const int w = image.width(), h = image.height();
    // RGBA8888 with 4 channels is the default, used unchanged by Interlaced and by Rgba16 with
    // only the depth raised. Every pixel of greySheet has equal red, green and blue, so the
    // one-channel grey flavours lose nothing by storing red alone.
    int type = PNG_COLOR_TYPE_RGBA, depth = 8, channels = 4;
    switch (flavour) {
    case Flavour::Palette: type = PNG_COLOR_TYPE_PALETTE, channels = 1; break;
    case Flavour::Grey: type = PNG_COLOR_TYPE_GRAY, channels = 1; break;
    case Flavour::GreyAlpha: type = PNG_COLOR_TYPE_GRAY_ALPHA, channels = 2; break;
    case Flavour::Rgba16: depth = 16; break;
    case Flavour::Interlaced: break;
    }
    png_set_IHDR(png, info, w, h, depth, type,
                 flavour == Flavour::Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The distinct colours in first-seen order, at most four for greySheet (200, 40 and 90 grey,
    // plus 90 at alpha 128). Each index therefore fits the one byte a palette pixel takes.
    QVector<QRgb> palette;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!palette.contains(image.pixel(x, y)))
                palette << image.pixel(x, y);
    if (flavour == Flavour::Palette) {
        QVector<png_color> colours;
        QVector<png_byte> alphas;
        for (QRgb c : palette) {
            colours << png_color{png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))};
            alphas << png_byte(qAlpha(c));
        }
        png_set_PLTE(png, info, colours.data(), colours.size());
        // One tRNS entry per palette entry, in the same order, so that the half-transparent colour
        // keeps its alpha.
        png_set_tRNS(png, info, alphas.data(), alphas.size(), nullptr);
    }
    png_write_info(png, info);

    // Row length is width × channels × bytes per sample. For example, 12 × 4 × 2 = 96 bytes for
    // Rgba16, 12 × 2 = 24 for GreyAlpha and 12 for Palette.
    const int bytesPerSample = depth / 8;
    // The row buffers live in this vector until png_write_image returns, which keeps the pointers
    // gathered in rowPointers valid.
    QVector<QByteArray> rows(h, QByteArray(w * channels * bytesPerSample, '\0'));
    QVector<png_bytep> rowPointers;
    for (int y = 0; y < h; ++y) {
        uchar* out = reinterpret_cast<uchar*>(rows[y].data());
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            const int samples[4] = {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
            switch (flavour) {
            // The palette was filled from the same pixels, so indexOf always finds the colour.
            case Flavour::Palette: *out++ = uchar(palette.indexOf(c)); break;
            case Flavour::Grey: *out++ = uchar(samples[0]); break;
            case Flavour::GreyAlpha:
                *out++ = uchar(samples[0]);
                *out++ = uchar(samples[3]);
                break;
            case Flavour::Rgba16:
            case Flavour::Interlaced:
                for (int s : samples)
                    for (int b = 0; b < bytesPerSample; ++b)
                        *out++ = uchar(s);  // 16 bits: v * 257, high byte first
                break;
            }
        }
        rowPointers << reinterpret_cast<png_bytep>(rows[y].data());
    }
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // A failed close, such as a failed final flush, also counts as a failed write.
    return std::fclose(file) == 0;
}

QImage readRgba(const QString& path)
{
    // Converting to RGBA8888 lets the decoded file be compared with fixtures built in that format,
    // whatever format the reader hands back.
    return QImageReader(path).read().convertToFormat(QImage::Format_RGBA8888);
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    // QDataStream writes big-endian by default, which is the order PNG uses for chunk lengths and
    // CRCs.
    auto be32 = [](quint32 v) {
        QByteArray bytes;
        QDataStream(&bytes, QIODevice::WriteOnly) << v;
        return bytes;
    };
    const QByteArray typed = type + data;
    // The PNG CRC covers the chunk type and its data but not the length, hence the CRC over type +
    // data.
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
    return be32(quint32(data.size())) + typed + be32(quint32(crc));
}

// A PNG header declaring an image far too large to hold in memory.
QByteArray hugePng(quint32 width = 200000, quint32 height = 200000)
{
    // Only the header has to claim the huge size. The reader is expected to refuse from it alone;
    // for example, 200000 × 200000 × 4 bytes is 160 GB.
    QByteArray ihdr;
    QDataStream(&ihdr, QIODevice::WriteOnly)
        << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr)
           + pngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + pngChunk("IEND", {});
}

// The data of all IDAT chunks of a PNG file, in order.
QByteArray imageData(const QByteArray& png)
{
    QByteArray data;
    // Chunk scanning starts after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte
    // type, the data and a 4-byte CRC, so the next chunk begins 12 + length bytes on. Scanning
    // stops when fewer than 12 bytes remain.
    for (int at = 8; at + 12 <= png.size();) {
        const int length = int(qFromBigEndian<quint32>(png.constData() + at));
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, length);
        at += 12 + length;
    }
    return data;
}

}  // namespace

// QTest::addColumn and QFETCH need these custom types registered with the meta-type system.
Q_DECLARE_METATYPE(Flavour)
Q_DECLARE_METATYPE(QList<Box>)

void TestSheetSlicer::writesScratchImages()
{
    WorkDir dir(false, true);
    const QImage sheet = greySheet(true);
    QVERIFY(sheet.save("sheet.png"));
    const LiteralSlice expected = literalSlice(sheet);

    // The result must match the reference computed by literalSlice, both in memory and as the
    // three scratch images written under their fixed names.
    const sheetslicer::SliceResult result = sheetslicer::slice("sheet.png", scratch);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.boxes, expected.boxes);
    QCOMPARE(result.transparent(), expected.transparent);
    QCOMPARE(result.bordered, expected.bordered);
    QCOMPARE(readRgba(".tempassets/spritesheet_transparent.png"), expected.transparent);
    QCOMPARE(readRgba(".tempassets/spritesheet_drawn.png"), expected.drawn);
    QCOMPARE(readRgba(".tempassets/spritesheet_bordered.png"), expected.bordered);
}

void TestSheetSlicer::pngFlavours_data()
{
    QTest::addColumn<Flavour>("flavour");
    QTest::newRow("palette with transparency") << Flavour::Palette;
    QTest::newRow("grey") << Flavour::Grey;
    QTest::newRow("grey and alpha") << Flavour::GreyAlpha;
    QTest::newRow("16 bits per channel") << Flavour::Rgba16;
    QTest::newRow("interlaced") << Flavour::Interlaced;
}

void TestSheetSlicer::pngFlavours()
{
    QFETCH(Flavour, flavour);
    WorkDir dir(false, true);
    const QImage sheet = greySheet(hasAlpha(flavour));
    // The sheet is written by writeFlavour rather than by QImage::save, so the decoder under test
    // has to handle each layout and still give the same boxes and transparent image.
    QVERIFY(writeFlavour("sheet.png", sheet, flavour));
    const LiteralSlice expected = literalSlice(sheet);

    const sheetslicer::SliceResult result = sheetslicer::slice("sheet.png", scratch);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.boxes, expected.boxes);
    QCOMPARE(readRgba(".tempassets/spritesheet_transparent.png"), expected.transparent);
}

// clang-format off
void TestSheetSlicer::unreadableSheet_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");  // empty: the decoder's own words

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The complete PNG is only a source for the truncated row below.
    greySheet(true).save(&buffer, "PNG");
    QByteArray jpeg;
    QBuffer jpegBuffer(&jpeg);
    jpegBuffer.open(QIODevice::WriteOnly);
    QVERIFY(greySheet(false).save(&jpegBuffer, "JPG"));
    const QString notPng = QStringLiteral("the file is not a PNG image");

    QTest::newRow("empty") << QByteArray() << notPng;
    QTest::newRow("shorter than a PNG signature") << QByteArray("\x89PN", 4) << notPng;
    QTest::newRow("text") << QByteArray("not an image\n") << notPng;
    // A JPEG is a readable image, yet it is refused with the same "not a PNG" reason as text.
    QTest::newRow("a JPEG inside") << jpeg << notPng;
    // Half a PNG still passes the signature check, so the reason comes from the decoder and only
    // the common prefix is checked.
    QTest::newRow("truncated") << png.left(png.size() / 2) << QString();
    QTest::newRow("too large to allocate")
        << hugePng() << QStringLiteral("a 200000 x 200000 image is too large to open");
    // Width x height x 4 is past what 64 bits hold: the guard must not wrap.
    QTest::newRow("too large, size product past 64 bits")
        << hugePng(1732332903, 1916887560)
        << QStringLiteral("a 1732332903 x 1916887560 image is too large to open");
    QTest::newRow("too large, the widest and highest a header may declare")
        << hugePng(0x7fffffff, 0x7fffffff)
        << QStringLiteral("a 2147483647 x 2147483647 image is too large to open");
}
// clang-format on

void TestSheetSlicer::unreadableSheet()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    WorkDir dir(false, true);
    QVERIFY(WorkDir::writeFile("bad sheet.png", content));

    const sheetslicer::SliceResult result = sheetslicer::slice("bad sheet.png", scratch);
    // A failed read must leave no boxes, no bordered image and nothing written in the scratch
    // folder.
    QVERIFY(!result.ok);
    if (reason.isEmpty())
        QVERIFY2(result.error.startsWith("Cannot read 'bad sheet.png': "),
                 qPrintable(result.error));
    else
        QCOMPARE(result.error, "Cannot read 'bad sheet.png': " + reason + '.');
    QVERIFY(result.boxes.isEmpty());
    QVERIFY(result.bordered.isNull());
    QVERIFY(QDir(scratch).isEmpty());
}

void TestSheetSlicer::createsMissingScratchFolder()
{
    // No scratch folder exists beforehand here, so slice has to create it before writing the
    // bordered image.
    WorkDir dir(false, false);
    QVERIFY(greySheet(false).save("sheet.png"));
    const sheetslicer::SliceResult result = sheetslicer::slice("sheet.png", scratch);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(QFileInfo(".tempassets/spritesheet_bordered.png").isFile());
}

// clang-format off
void TestSheetSlicer::unwritableScratchImage_data()
{
    QTest::addColumn<QString>("blocked");  // made a folder, so that it cannot be written
    QTest::addColumn<QString>("named");
    QTest::newRow("scratch folder is a file") << QString() << QStringLiteral("'.tempassets'");
    QTest::newRow("transparent") << QStringLiteral(".tempassets/spritesheet_transparent.png")
                                 << QStringLiteral("'.tempassets/spritesheet_transparent.png'");
    QTest::newRow("drawn") << QStringLiteral(".tempassets/spritesheet_drawn.png")
                           << QStringLiteral("'.tempassets/spritesheet_drawn.png'");
    QTest::newRow("bordered") << QStringLiteral(".tempassets/spritesheet_bordered.png")
                              << QStringLiteral("'.tempassets/spritesheet_bordered.png'");
}
// clang-format on

void TestSheetSlicer::unwritableScratchImage()
{
    QFETCH(QString, blocked);
    QFETCH(QString, named);
    // In the first row a plain file sits where the scratch folder should be. In the others, a
    // folder occupies the path of one scratch image, so that file alone cannot be written. The
    // error must then quote the blocked path.
    WorkDir dir(false, blocked.isEmpty() ? false : true);
    QVERIFY(greySheet(false).save("sheet.png"));
    if (blocked.isEmpty())
        QVERIFY(WorkDir::writeFile(scratch, "in the way"));
    else
        QVERIFY(QDir().mkpath(blocked));

    const sheetslicer::SliceResult result = sheetslicer::slice("sheet.png", scratch);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(named), qPrintable(result.error));
    QVERIFY(result.boxes.isEmpty());
}

void TestSheetSlicer::withoutScratchFolder()
{
    WorkDir dir(false, false);
    const QImage sheet = greySheet(true);
    QVERIFY(sheet.save("sheet.png"));
    const LiteralSlice expected = literalSlice(sheet);
    const QStringList before = WorkDir::snapshot();

    // An empty scratch folder name still yields the full result, but nothing may appear on disk,
    // as the unchanged directory snapshot shows.
    const sheetslicer::SliceResult result = sheetslicer::slice("sheet.png", QString());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.boxes, expected.boxes);
    QCOMPARE(result.transparent(), expected.transparent);
    QCOMPARE(result.bordered, expected.bordered);
    QCOMPARE(WorkDir::snapshot(), before);
}

void TestSheetSlicer::cropAndWritePiece()
{
    WorkDir dir(false, true);
    QImage transparent(20, 10, QImage::Format_RGBA8888);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            transparent.setPixel(x, y, qRgba(x * 10, y * 20, 7, (x + y) % 3 ? 255 : 0));

    // Box fields run left, right, top, bottom. Box{3, 7, 2, 8} thus covers columns 3 to 7 and rows
    // 2 to 8, the same area as copy(3, 2, 5, 7).
    const QImage piece = sheetslicer::crop(transparent, Box{3, 7, 2, 8});
    QCOMPARE(piece.size(), QSize(5, 7));  // right and bottom bounds included
    QCOMPARE(piece, transparent.copy(3, 2, 5, 7));
    QCOMPARE(piece.format(), QImage::Format_RGBA8888);

    QString error;
    QVERIFY2(sheetslicer::writePiece(piece, ".tempassets/spritesheet_piece_0.png", &error),
             qPrintable(error));
    QImageReader reader(".tempassets/spritesheet_piece_0.png");
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.imageFormat(), QImage::Format_ARGB32);  // 8-bit RGBA in the file
    QCOMPARE(readRgba(".tempassets/spritesheet_piece_0.png"), piece);

    // Pieces go into skins, so the same piece must give the same bytes in
    // every run: its image data is zlib's own stream of its rows.
    const QByteArray stream = imageData(WorkDir::readFile(".tempassets/spritesheet_piece_0.png"));
    // Each PNG row is one filter byte plus 5 pixels × 4 bytes, so 7 rows make 7 × 21 = 147 bytes
    // of inflated data.
    QByteArray rows(7 * (1 + 5 * 4), '\0');
    uLongf rowsLength = uLongf(rows.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef*>(rows.data()), &rowsLength,
                        reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
             Z_OK);
    QCOMPARE(int(rowsLength), rows.size());
    QByteArray canonical(int(compressBound(uLong(rows.size()))), '\0');
    uLongf canonicalLength = uLongf(canonical.size());
    QCOMPARE(compress2(reinterpret_cast<Bytef*>(canonical.data()), &canonicalLength,
                       reinterpret_cast<const Bytef*>(rows.constData()), uLong(rows.size()),
                       Z_BEST_SPEED),
             Z_OK);
    // Recompressing the inflated rows with compress2 at Z_BEST_SPEED must reproduce the file's
    // stream byte for byte. This pins the written data to that zlib level and format.
    QCOMPARE(stream, canonical.left(int(canonicalLength)));
}

// clang-format off
void TestSheetSlicer::pieceNumbers_data()
{
    QTest::addColumn<QList<int>>("onDisk");
    QTest::addColumn<QStringList>("written");  // by three picks in a row

    // nextPiecePath returns the smallest number without a file, and each write takes that number.
    // With 1 and 2 on disk, three picks give 0, then 3, then 4; with 0, 2 and 4 they give 1, 3 and
    // 5.
    QTest::newRow("none yet") << QList<int>{} << QStringList{"piece_0", "piece_1", "piece_2"};
    QTest::newRow("smallest free first")
        << QList<int>{1, 2} << QStringList{"piece_0", "piece_3", "piece_4"};
    QTest::newRow("gaps filled") << QList<int>{0, 2, 4}
                                 << QStringList{"piece_1", "piece_3", "piece_5"};
}
// clang-format on

void TestSheetSlicer::pieceNumbers()
{
    QFETCH(QList<int>, onDisk);
    QFETCH(QStringList, written);
    WorkDir dir(false, true);
    for (int n : onDisk)
        QVERIFY(WorkDir::writeFile(sheetslicer::piecePath(scratch, n), "older piece"));

    // A 3 × 2 piece. Its content does not matter here, only where it lands.
    const QImage piece = sheetslicer::crop(greySheet(false), Box{1, 3, 1, 2});
    for (const QString& name : written) {
        const QString path = sheetslicer::nextPiecePath(scratch);
        QCOMPARE(path, ".tempassets/spritesheet_" + name + ".png");
        QString error;
        QVERIFY2(sheetslicer::writePiece(piece, path, &error), qPrintable(error));
    }
    // Earlier pieces are never overwritten.
    for (int n : onDisk)
        QCOMPARE(WorkDir::readFile(sheetslicer::piecePath(scratch, n)), QByteArray("older piece"));
}

// clang-format off
void TestSheetSlicer::pieceWriteFailures_data()
{
    QTest::addColumn<QString>("linkTarget");  // the piece path is a link to it
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing folder") << "missing/folder/piece.png" << "No such file or directory";
    QTest::newRow("full disk") << "/dev/full" << "No space left on device";
}
// clang-format on

void TestSheetSlicer::pieceWriteFailures()
{
    QFETCH(QString, linkTarget);
    QFETCH(QString, cause);
    // The full-disk row needs /dev/full. It is skipped where that folder is missing; the relative
    // missing-folder row always runs.
    if (!QFileInfo::exists(QFileInfo(linkTarget).path()) && linkTarget.startsWith('/'))
        QSKIP("No such device here");
    WorkDir dir(false, true);
    const QString path = sheetslicer::piecePath(scratch, 0);
    // The piece path becomes a symbolic link: dangling in the first row, so opening through it
    // fails, and to /dev/full in the second, where writing fails. The error must be "Cannot write
    // '<path>': <system reason>."
    QVERIFY(QFile::link(linkTarget, path));

    QString error;
    QVERIFY(!sheetslicer::writePiece(sheetslicer::crop(greySheet(false), Box{0, 1, 0, 1}), path,
                                     &error));
    QCOMPARE(error, QStringLiteral("Cannot write '%1': %2.").arg(path, cause));
}

void TestSheetSlicer::keptTransparentSheet()
{
    WorkDir dir(false, true);
    const QString path = sheetslicer::transparentPath(scratch);
    const QImage onDisk = greySheet(true);
    QVERIFY(onDisk.save(path));
    // Kept pixels that differ from the file's show whether the file was read.
    QImage kept = onDisk.copy();
    // This pixel lies inside the box below, so the first crop shows whether it came from memory or
    // from the file.
    kept.setPixel(2, 1, qRgba(1, 2, 3, 4));
    TransparentSheet sheet;
    sheet.keep(path, kept);
    // Box{1, 4, 0, 3} is columns 1 to 4 and rows 0 to 3, that is copy(1, 0, 4, 4).
    const Box box{1, 4, 0, 3};
    QString error;

    QCOMPARE(sheet.crop(box, &error), kept.copy(1, 0, 4, 4));  // unchanged: not read again
    QVERIFY(error.isEmpty());

    QImage changed = onDisk.copy();
    changed.setPixel(3, 2, qRgba(200, 0, 0, 255));
    QVERIFY(changed.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The modification time is pushed 10 seconds ahead so that it surely differs from the one seen
    // at keep, even where timestamps are coarse. The next crop then has to read the file again.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10),
                             QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(sheet.crop(box, &error), changed.copy(1, 0, 4, 4));
    QVERIFY(error.isEmpty());
    // After the re-read, the kept image is the file's content too, not just the crop.
    QCOMPARE(sheet.image(), changed);
}

// The outlined sheet and what its outlines cover are the transparent sheet:
// every crop, of a box or of overlapping, nested, one-pixel-wide or
// one-pixel-high ones, or of any rectangle at all, comes out as from the
// transparent sheet itself. Only the pixels under outlines that differ from
// the background are kept, and rows find their boxes through bands of rows:
// the sheets differ in how many pixels are background and in whether boxes
// cross from band to band.
void TestSheetSlicer::outlinesAndWhatTheyCover_data()
{
    QTest::addColumn<QImage>("transparent");
    QTest::addColumn<QList<Box>>("boxes");

    // Colours and alpha vary with position, so any pixel taken from the wrong place shows up. The
    // boxes include nested ones, a one-column box {15, 15, 0, 15}, a one-row box {0, 23, 12, 12},
    // a single pixel {7, 7, 7, 7} and the whole sheet.
    QImage varied(24, 16, QImage::Format_RGBA8888);
    for (int y = 0; y < varied.height(); ++y)
        for (int x = 0; x < varied.width(); ++x)
            varied.setPixel(x, y, qRgba(x * 9, y * 15, (x * y) & 255, (x + 2 * y) % 5 * 60));
    QTest::newRow("every pixel different")
        << varied << QList<Box>{{2, 12, 1, 9},   {10, 20, 5, 14}, {4, 6, 3, 5},  {15, 15, 0, 15},
                                {0, 23, 12, 12}, {7, 7, 7, 7},    {0, 23, 0, 15}};

    // A tall sheet of cleared background with sprite pixels here and there,
    // some on box edges, boxes reaching across rows 31/32 and 63/64, down
    // to the last row, and one as tall as the sheet.
    const QList<Box> tallBoxes{{1, 9, 2, 30},  {3, 14, 28, 40}, {0, 19, 63, 64},
                               {5, 5, 31, 32}, {12, 18, 0, 99}, {2, 17, 70, 99},
                               {4, 8, 75, 80}, {0, 0, 0, 0},    {19, 19, 33, 96}};
    // Two backgrounds written as raw 32-bit words, both with alpha 0: all zero, and one with its
    // colour bits set.
    for (const quint32 background : {0u, 0x00ffffffu}) {
        QImage tall(20, 100, QImage::Format_RGBA8888);
        for (int y = 0; y < tall.height(); ++y)
            std::fill_n(reinterpret_cast<quint32*>(tall.scanLine(y)), tall.width(), background);
        // The positions step 7 columns and 13 rows at a time. Some repeat, and i = 0 and i = 100
        // both land on (0, 0).
        for (int i = 0; i < 300; ++i)
            tall.setPixel((i * 7) % 20, (i * 13) % 100, qRgba(i % 256, 255 - i % 256, 40, 255));
        // The top-left pixel is the background's on every sheet.
        reinterpret_cast<quint32*>(tall.scanLine(0))[0] = background;
        QTest::newRow(background == 0 ? "cleared background, tall"
                                      : "transparent white background, tall")
            << tall << tallBoxes;
    }
}

void TestSheetSlicer::outlinesAndWhatTheyCover()
{
    QFETCH(QImage, transparent);
    QFETCH(QList<Box>, boxes);
    // UnderOutlines is built from the sheet before any outline is drawn, so it can take what lies
    // under the outlines. paint then draws the outlines into bordered.
    QImage bordered = transparent.copy();
    const UnderOutlines under(bordered, boxes);
    // written gets the same outlines one row at a time through paintRow. Both ways must give what
    // segmentation::outlineBoxes draws on a copy of the transparent sheet.
    QImage written = bordered.copy();
    for (int y = 0; y < written.height(); ++y)
        under.paintRow(y, reinterpret_cast<quint32*>(written.scanLine(y)));
    under.paint(bordered);

    QImage expected = transparent.copy();
    segmentation::outlineBoxes(expected, boxes);
    QCOMPARE(bordered, expected);
    QCOMPARE(written, expected);
    for (const Box& box : boxes)
        QCOMPARE(sheetslicer::crop(bordered, under, box), sheetslicer::crop(transparent, box));
    const int w = transparent.width(), h = transparent.height();
    // Rectangles start on a grid every 3 rows and 5 columns, in four sizes. They are clipped to
    // the sheet, so the ones that run to the right or bottom edge also cover the last column or
    // row. For example, on the 24 × 16 sheet, left 20 and top 15 with size 4 × 9 clip to Box{20,
    // 23, 15, 15}. The 33-row size spans the row bands.
    for (int top = 0; top < h; top += 3)
        for (int left = 0; left < w; left += 5)
            for (const QSize size :
                 {QSize(1, 1), QSize(4, 9), QSize(w - left, 33), QSize(7, h - top)}) {
                const QRect rect = QRect(QPoint(left, top), size) & transparent.rect();
                const Box box{rect.left(), rect.right(), rect.top(), rect.bottom()};
                QCOMPARE(sheetslicer::crop(bordered, under, box),
                         sheetslicer::crop(transparent, box));
            }
    // The crop of the whole sheet is the transparent sheet itself.
    QCOMPARE(sheetslicer::crop(bordered, under, Box{0, w - 1, 0, h - 1}), transparent);

    // A pick from the kept outlined sheet, as the window keeps it.
    WorkDir dir(false, true);
    const QString path = sheetslicer::transparentPath(scratch);
    QVERIFY(transparent.save(path));
    TransparentSheet sheet;
    // The outlined sheet is kept together with what its outlines cover. The crop must still equal
    // the transparent one while the transparent file on disk stays unchanged.
    sheet.keep(path, bordered, under);
    QString error;
    QCOMPARE(sheet.crop(boxes.at(1), &error), sheetslicer::crop(transparent, boxes.at(1)));
    QVERIFY(error.isEmpty());
}

QTEST_GUILESS_MAIN(TestSheetSlicer)
#include "tst_sheetslicer.moc"
