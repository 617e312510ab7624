// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as the game reads them: Doom-format pictures decoded post by
// post with Doom's palette or an archive's own, malformed ones refused,
// every format told by its content, and each written back as a PNG that
// reads again to the same pixels and offsets.
#include "archive/doompicture.h"
#include "archive/gamepalette.h"
#include "archive/gamepicture.h"
#include "archive/imageformat.h"
#include "archive/picturepng.h"
#include "archive/pngchunks.h"
#include "skin/grabchunk.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/doomfixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtTest>

using doomfixture::Column;
using doomfixture::Post;

// Each slot builds its pictures from doomfixture and pngfixture bytes and checks them against the
// decoder, the format detector, the palette reader and the PNG writer.
class TestGamePicture : public QObject {
    Q_OBJECT

private slots:
    void doomPaletteIsFreedoomsPlaypal();
    void ownPlaypalIsItsFirstPalette();
    void postsDrawAsTheGameDrawsThem_data();
    void postsDrawAsTheGameDrawsThem();
    void drawnWithThePalette();
    void malformedPicturesAreRefused_data();
    void malformedPicturesAreRefused();
    void toldByContent_data();
    void toldByContent();
    void writtenBackAsPalettePng_data();
    void writtenBackAsPalettePng();
    void everyIndexUsed();
    void jpegWrittenBackAsRgb();
};

namespace {

// The shipped data file, read here without the code under test.
QByteArray shippedPalette()
{
    // The path comes from a compile definition. A file that cannot be opened gives an empty array,
    // so the size check fails instead of indexing past the end.
    QFile file(QStringLiteral(MORVADEL_SOURCE_DIR "/archive/freedoom/PLAYPAL.lmp"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PLAYPAL of 14 palettes as the game's has, the first one known: colour
// i is (i, 255 - i, 7i mod 256); the others are noise the game never uses
// for pictures.
QByteArray ownPlaypal()
{
    // The first 768 bytes are 256 colour triples, followed by 13 × 768 bytes of filler, 14 × 768
    // in all. The middle byte is built as a QByteArray, so the first + concatenates instead of
    // adding two chars as numbers, and a zero byte is kept.
    QByteArray lump;
    for (int i = 0; i < 256; ++i)
        lump += char(i) + QByteArray(1, char(255 - i)) + char((7 * i) & 0xff);
    for (int i = 768; i < 14 * 768; ++i)
        lump += char(i * 31);
    return lump;
}

QRgb ownColour(int index)
{
    // For example, index 40 gives (40, 215, 24), since 7 × 40 = 280 and 280 & 255 = 24.
    return qRgb(index, 255 - index, (7 * index) & 0xff);
}

QRgb shippedColour(int index)
{
    // The bytes are cast to uchar, so components above 127 do not turn negative. The file is read
    // again on each call.
    const QByteArray pal = shippedPalette();
    return qRgb(uchar(pal[3 * index]), uchar(pal[3 * index + 1]), uchar(pal[3 * index + 2]));
}

// A 3 x 4 picture with offsets (-2, 30): column 0 two posts with a gap,
// column 1 empty, column 2 one post from row 1.
//   1 . .
//   2 . 200
//   . . 201
//   3 . 202
QByteArray knownPicture()
{
    // Each column is a list of posts, each a top delta and its index bytes.
    return doomfixture::picture(3, 4, -2, 30,
                                {{{0, "\x01\x02"}, {3, "\x03"}}, {}, {{1, "\xc8\xc9\xca"}}});
}

// "x,y=index" for every pixel a post draws, in row order.
QStringList drawnPixels(const DoomPicture& picture)
{
    // Pixels are walked in row order, and only those with an index of 0 or more are listed, so
    // undrawn pixels are left out.
    QStringList pixels;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.indexAt(x, y) >= 0)
                pixels << QStringLiteral("%1,%2=%3").arg(x).arg(y).arg(picture.indexAt(x, y));
    return pixels;
}

QByteArray encoded(const QImage& image, const char* format)
{
    // On a failed write this returns an empty array, which callers such as the refused rows of
    // toldByContent accept as input.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

// The pixels of an image as 32-bit ARGB, every fully transparent one the
// same: what a renderer draws of it.
QImage drawn(const QImage& image)
{
    // Every alpha-0 pixel is set to 0, so two images that differ only in the hidden colour of
    // their transparent pixels compare equal.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 0)
                argb.setPixel(x, y, 0);
    return argb;
}

}  // namespace

void TestGamePicture::doomPaletteIsFreedoomsPlaypal()
{
    const QByteArray shipped = shippedPalette();
    // The file must be a full PLAYPAL of lumpSize bytes, and the palette object must give its
    // first 256 triples.
    QCOMPARE(shipped.size(), GamePalette::lumpSize);
    // Doom's first colours: black, then the dark browns.
    QCOMPARE(shipped.left(9), QByteArray("\x00\x00\x00\x1f\x17\x0b\x17\x0f\x07", 9));
    const GamePalette& doom = GamePalette::doom();
    QCOMPARE(doom.colours().size(), 256);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(doom.colour(i), shippedColour(i));
}

void TestGamePicture::ownPlaypalIsItsFirstPalette()
{
    // Of a 14-palette lump, only the first palette is used.
    const std::optional<GamePalette> own = GamePalette::fromLump(ownPlaypal());
    QVERIFY(own);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(own->colour(i), ownColour(i));
    // 768 bytes is the least accepted: exactly one palette passes, and one byte short is refused.
    QVERIFY(GamePalette::fromLump(ownPlaypal().left(768)));
    QVERIFY(!GamePalette::fromLump(ownPlaypal().left(767)));
}

void TestGamePicture::postsDrawAsTheGameDrawsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("pixels");

    // Each row gives raw bytes, the size they decode to, and every drawn pixel as "x,y=index".
    QTest::newRow("posts with gaps, an empty column")
        << knownPicture() << QSize(3, 4)
        << QStringList{"0,0=1", "0,1=2", "2,1=200", "2,2=201", "0,3=3", "2,3=202"};
    // Taller than 255 rows: a delta not beyond the last post's top counts
    // from that top.
    QTest::newRow("tall picture") << doomfixture::picture(
        1, 300, 0, 0, {{{200, "\x07"}, {50, "\x08"}, {40, "\x09"}}})
                                  << QSize(1, 300) << QStringList{"0,200=7", "0,250=8", "0,290=9"};
    // The top of 0 after a post at 0 counts from that top, so it draws 5 over row 0, and row 1
    // keeps 1. The tall row uses the same rule: 50 is not beyond 200, giving 250, and 40 is not
    // beyond 250, giving 290.
    QTest::newRow("a delta of 0 after a post draws over it")
        << doomfixture::picture(1, 2, 0, 0, {{{0, "\x01\x01"}, {0, "\x05"}}}) << QSize(1, 2)
        << QStringList{"0,0=5", "0,1=1"};
    // A 4-byte post from row 1 in a 3-row picture draws rows 1 and 2 and drops the rest.
    QTest::newRow("a post past the bottom is cut off there")
        << doomfixture::picture(1, 3, 0, 0, {{{1, "\x05\x06\x07\x08"}}}) << QSize(1, 3)
        << QStringList{"0,1=5", "0,2=6"};
    // An empty post draws nothing but does not end its column, so the next post still draws.
    QTest::newRow("an empty post") << doomfixture::picture(1, 2, 0, 0, {{{0, ""}, {1, "\x04"}}})
                                   << QSize(1, 2) << QStringList{"0,1=4"};
    // The game walks a column while four bytes are left: the last one may
    // lack its end.
    QTest::newRow("the last column ends with the data")
        << doomfixture::picture(2, 2, 0, 0, {{{0, "\x01"}}, {{1, "\x02"}}}).chopped(1)
        << QSize(2, 2) << QStringList{"0,0=1", "1,1=2"};
    // The header is 8 bytes and the table holds 4 bytes per column, so byte 12 is column 1's
    // entry. Setting it to 16, where column 0's data starts in a 2-column picture, makes both
    // columns read the same posts.
    QByteArray shared = doomfixture::picture(2, 2, 0, 0, {{{0, "\x03\x04"}}, {}});
    shared.replace(12, 4, doomfixture::le32(16));
    QTest::newRow("two columns of the same data")
        << shared << QSize(2, 2) << QStringList{"0,0=3", "1,0=3", "0,1=4", "1,1=4"};
    QByteArray inHeader = doomfixture::picture(2, 1, 0x0102, 0x0903, {{}, {}});
    // Column 1's entry now points at byte 4, inside the header fields.
    inHeader.replace(12, 4, doomfixture::le32(4));
    // Column 1 reads the offsets as a post: delta 2 (past the bottom), then
    // from byte 9 on the column table.
    QTest::newRow("a column starting inside the header")
        << inHeader << QSize(2, 1) << QStringList{};
    // The game takes a column right after the table even where the data
    // ends there: nothing is drawn in it.
    QTest::newRow("data ending with the column table")
        << doomfixture::le16(2) + doomfixture::le16(2) + doomfixture::le16(0x366)
               + doomfixture::le16(0) + doomfixture::le32(16) + doomfixture::le32(0)
        << QSize(2, 2) << QStringList{};
    // Every column holds one pixel at row 5, so the expected list is 2048 entries along row 5.
    QTest::newRow("2048 by 2048 is the largest")
        << doomfixture::picture(2048, 2048, 0, 0, QVector<Column>(2048, Column{{5, "\x01"}}))
        << QSize(2048, 2048) << [] {
               // The expected list is built in x order, which drawnPixels also follows along that
               // one row.
               QStringList row;
               for (int x = 0; x < 2048; ++x)
                   row << QStringLiteral("%1,5=1").arg(x);
               return row;
           }();
}

void TestGamePicture::postsDrawAsTheGameDrawsThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QStringList, pixels);
    // The detector must call these bytes a Doom patch before decoding, and the reason is printed
    // if the decode fails.
    QCOMPARE(ImageFormat::of(bytes), ImageFormat::Kind::DoomPatch);
    QString reason;
    const std::optional<DoomPicture> picture = DoomPicture::decode(bytes, &reason);
    QVERIFY2(picture, qPrintable(reason));
    QCOMPARE(QSize(picture->width(), picture->height()), size);
    QCOMPARE(drawnPixels(*picture), pixels);
}

void TestGamePicture::drawnWithThePalette()
{
    const std::optional<DoomPicture> picture = DoomPicture::decode(knownPicture());
    QVERIFY(picture);
    QCOMPARE(picture->offset(), (SpriteOffset{-2, 30}));
    // Each palette is paired with the function that gives its expected colours, so one loop checks
    // both.
    const std::vector<std::pair<GamePalette, QRgb (*)(int)>> palettes{
        {GamePalette::doom(), shippedColour}, {*GamePalette::fromLump(ownPlaypal()), ownColour}};
    for (const auto& palette : palettes) {
        const QImage image = picture->image(palette.first);
        QCOMPARE(image.size(), QSize(3, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x) {
                const int index = picture->indexAt(x, y);
                const QRgb pixel = image.pixel(x, y);
                // Undrawn pixels need only be fully transparent, whatever their colour.
                if (index < 0)
                    QCOMPARE(qAlpha(pixel), 0);
                else
                    QCOMPARE(pixel, palette.second(index));
            }
    }
    // The two palettes differ at index 200, which the picture draws, so an image that ignored the
    // palette passed in would fail.
    QVERIFY(ownColour(200) != shippedColour(200));
}

void TestGamePicture::malformedPicturesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // No picture to the game at all, or one whose posts run past the data.
    QTest::addColumn<bool>("recognised");

    const QByteArray good = knownPicture();
    // A 1 by 1 picture is cut or padded to exactly 12 bytes.
    QTest::newRow("shorter than 13 bytes")
        << doomfixture::picture(1, 1, 0, 0, {{}}).leftJustified(12, '\xff', true) << false;
    // No columns are given; five padding bytes keep length from being what refuses it.
    QTest::newRow("zero width") << doomfixture::picture(0, 4, 0, 0, {}) + "\xff\xff\xff\xff\xff"
                                << false;
    QByteArray zeroHeight = good;
    // Bytes 2 and 3 hold the height.
    zeroHeight.replace(2, 2, doomfixture::le16(0));
    QTest::newRow("zero height") << zeroHeight << false;
    QByteArray negative = good;
    // Bytes 0 and 1 hold the width, here set to -3.
    negative.replace(0, 2, doomfixture::le16(-3));
    QTest::newRow("negative width") << negative << false;
    QTest::newRow("wider than 2048")
        << doomfixture::picture(2049, 1, 0, 0, QVector<Column>(2049)) << false;
    QTest::newRow("taller than 2048")
        << doomfixture::picture(1, 2049, 0, 0, {{{0, "\x01"}}}) << false;
    // This keeps 18 bytes: the 8-byte header and two bytes short of the 12-byte table.
    QTest::newRow("column table past the end") << good.left(8 + 4 * 3 - 2) << false;
    QByteArray pastEnd = good;
    // Column 1 is set to start at the array's size, one past its last byte.
    pastEnd.replace(8 + 4, 4, doomfixture::le32(good.size()));
    QTest::newRow("column starting past the end") << pastEnd << false;
    QByteArray gap = good;
    // Each table entry is shifted up by one and a byte is inserted at 20, just after the 20-byte
    // table. The columns still find their data, but none starts right after the table.
    for (int x = 0; x < 3; ++x)
        gap.replace(
            8 + 4 * x, 4,
            doomfixture::le32(qFromLittleEndian<quint32>(good.constData() + 8 + 4 * x) + 1));
    gap.insert(20, '\xff');
    QTest::newRow("no column right after the table") << gap << false;
    QTest::newRow("text") << QByteArray("This is not a picture at all.\n") << false;
    // The chop leaves column 1's post short of its pixels. The detector still takes it for a
    // picture, but decoding fails on column 1.
    QTest::newRow("a post's pixels past the end")
        << doomfixture::picture(2, 8, 0, 0, {{}, {{0, "\x01\x02\x03\x04\x05"}}}).chopped(4) << true;
}

void TestGamePicture::malformedPicturesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, recognised);
    // Only the last row passes detection, which selects which of the two refusal texts is
    // expected.
    QCOMPARE(ImageFormat::of(bytes) == ImageFormat::Kind::DoomPatch, recognised);
    QString reason;
    QVERIFY(!DoomPicture::decode(bytes, &reason));
    QCOMPARE(reason, recognised ? QStringLiteral("column 1 of the Doom-format picture runs past "
                                                 "the end of its data")
                                : QStringLiteral("it is no Doom-format picture"));
    // The general reader must refuse the same bytes and give some reason.
    QVERIFY(!GamePicture::read(bytes, &reason));
    QVERIFY(!reason.isEmpty());
}

void TestGamePicture::toldByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A format of -1 marks a refused row, which only checks the reason column.
    QTest::addColumn<int>("format");  // -1: refused
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("reason");

    QImage rgb(5, 7, QImage::Format_RGB32);
    rgb.fill(qRgb(200, 10, 40));
    QByteArray png = encoded(rgb, "png");
    // 33 bytes are the PNG signature (8) and the IHDR chunk (25), so the grAb chunk goes right
    // after IHDR.
    const QByteArray withGrab = png.left(33) + pngfixture::grab(-4, 70) + png.mid(33);
    QTest::newRow("PNG with grAb")
        << withGrab << int(GamePicture::Format::Png) << "-4,70" << QSize(5, 7) << "";
    QTest::newRow("PNG without grAb")
        << png << int(GamePicture::Format::Png) << "none" << QSize(5, 7) << "";
    QTest::newRow("JPEG") << encoded(rgb, "jpeg") << int(GamePicture::Format::Jpeg) << "none"
                          << QSize(5, 7) << "";
    QTest::newRow("Doom-format picture")
        << knownPicture() << int(GamePicture::Format::Doom) << "-2,30" << QSize(3, 4) << "";
    // No grAb chunk holds -32768 (the game reads it as 0): the nearest.
    QTest::newRow("Doom-format picture at -32768")
        << doomfixture::picture(1, 1, -32768, 5, {{{0, "\x01"}}}) << int(GamePicture::Format::Doom)
        << "-32767,5" << QSize(1, 1) << "";
    // Half a PNG is still told as PNG by its content, with no offset; its image comes out 0 by 0.
    QTest::newRow("PNG whose data is cut off")
        << png.left(png.size() / 2) << int(GamePicture::Format::Png) << "none" << QSize(0, 0) << "";
    const QString otherFormat = QStringLiteral("it is a picture in a format this program does "
                                               "not read (only PNG, JPEG and Doom-format "
                                               "pictures)");
    // This is an 18-byte TGA header for a 1 by 1, 32-bit image; four pixel bytes are added below.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga.replace(12, 4, doomfixture::le16(1) + doomfixture::le16(1));
    tga[16] = 32;
    QTest::newRow("TGA") << tga + QByteArray(4, '\x7f') << -1 << "" << QSize() << otherFormat;
    // The "DDS " tag is zero-padded to 128 bytes.
    QTest::newRow("DDS") << QByteArray("DDS ").leftJustified(128, '\0') << -1 << "" << QSize()
                         << otherFormat;
    QTest::newRow("text") << QByteArray("skin { name = x }") << -1 << "" << QSize()
                          << "it is no picture the game reads";
    QTest::newRow("empty") << QByteArray() << -1 << "" << QSize()
                           << "it is no picture the game reads";
}

void TestGamePicture::toldByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(QString, offset);
    QFETCH(QSize, size);
    // Only refused rows may be empty.
    QVERIFY(!bytes.isEmpty() || format < 0);
    QString reason;
    const std::optional<GamePicture> picture = GamePicture::read(bytes, &reason);
    if (format < 0) {
        QVERIFY(!picture);
        // QTEST compares against the row's reason column, which is fetched here and nowhere else.
        QTEST(reason, "reason");
        return;
    }
    QVERIFY2(picture, qPrintable(reason));
    QCOMPARE(int(picture->format()), format);
    const auto grab = picture->offset();
    // A missing grAb is written as "none", matching the rows.
    QCOMPARE(grab ? QStringLiteral("%1,%2").arg(grab->x).arg(grab->y) : QStringLiteral("none"),
             offset);
    QCOMPARE(picture->image(GamePalette::doom()).size(), size);
}

void TestGamePicture::writtenBackAsPalettePng_data()
{
    QTest::addColumn<bool>("ownPalette");
    QTest::newRow("Doom's palette") << false;
    QTest::newRow("the archive's PLAYPAL") << true;
}

void TestGamePicture::writtenBackAsPalettePng()
{
    QFETCH(bool, ownPalette);
    const GamePalette palette =
        ownPalette ? *GamePalette::fromLump(ownPlaypal()) : GamePalette::doom();
    const std::optional<GamePicture> picture = GamePicture::read(knownPicture());
    QVERIFY(picture);
    const QByteArray png = picture->png(palette);

    const PngChunks chunks = PngChunks::read(png);
    // The Doom picture must come out as an 8-bit palette PNG with a transparency chunk and the
    // same grAb offset.
    QCOMPARE(chunks.colourType, 3);
    QCOMPARE(chunks.bitDepth, 8);
    QVERIFY(chunks.isGameReady());
    QVERIFY(chunks.transparencyLength > 0);
    const std::optional<SpriteOffset> grab = GrabChunk::read(png);
    QVERIFY(grab);
    QCOMPARE(*grab, (SpriteOffset{-2, 30}));

    // The palette's colours, one index that the picture does not draw
    // transparent.
    const QImage indexed = QImage::fromData(png, "PNG");
    QCOMPARE(indexed.format(), QImage::Format_Indexed8);
    const QVector<QRgb> table = indexed.colorTable();
    QCOMPARE(table.size(), 256);
    QList<int> transparent;
    for (int i = 0; i < 256; ++i) {
        if (qAlpha(table[i]) == 0)
            transparent << i;
        else
            QCOMPARE(table[i], palette.colour(i));
    }
    // Exactly one palette entry is made transparent, and no drawn pixel may use that index, or a
    // drawn pixel would vanish.
    QCOMPARE(transparent.size(), 1);
    const QStringList used = drawnPixels(*picture->doomPicture());
    QVERIFY(used.filter(QRegularExpression("=" + QString::number(transparent[0]) + "$")).isEmpty());

    // Read again, the same pixels and offsets.
    const std::optional<GamePicture> again = GamePicture::read(png);
    QVERIFY(again);
    QCOMPARE(again->format(), GamePicture::Format::Png);
    QCOMPARE(*again->offset(), (SpriteOffset{-2, 30}));
    // The re-read image is compared as drawn, so only visible pixels and transparency count.
    QCOMPARE(drawn(again->image(palette)), drawn(picture->image(palette)));
}

void TestGamePicture::everyIndexUsed()
{
    // 256 columns of one pixel each, every index once, and below them a
    // row left transparent or drawn.
    for (const bool hole : {true, false}) {
        // Column i draws index i at row 0. With hole set, row 1 stays empty; otherwise it is drawn
        // with index 0x10.
        QVector<Column> columns;
        for (int i = 0; i < 256; ++i)
            columns << Column{{0, QByteArray(1, char(i)) + (hole ? "" : "\x10")}};
        const QByteArray bytes = doomfixture::picture(256, 2, 3, 4, columns);
        const std::optional<GamePicture> picture = GamePicture::read(bytes);
        QVERIFY(picture);
        const QByteArray png = picture->png(GamePalette::doom());
        const PngChunks chunks = PngChunks::read(png);
        // No index to spare for the hole: RGBA, which the game matches to
        // the palette colour by colour.
        QCOMPARE(chunks.colourType, hole ? 6 : 3);
        // Neither form has a transparency chunk; -1 is its length when absent.
        QCOMPARE(chunks.transparencyLength, qint64(-1));
        QVERIFY(chunks.isGameReady());
        QCOMPARE(*GrabChunk::read(png), (SpriteOffset{3, 4}));
        QCOMPARE(drawn(QImage::fromData(png, "PNG")), drawn(picture->image(GamePalette::doom())));
    }
}

void TestGamePicture::jpegWrittenBackAsRgb()
{
    QImage rgb(6, 3, QImage::Format_RGB32);
    rgb.fill(qRgb(30, 90, 160));
    const std::optional<GamePicture> picture = GamePicture::read(encoded(rgb, "jpeg"));
    QVERIFY(picture);
    const QByteArray png = picture->png(GamePalette::doom());
    const PngChunks chunks = PngChunks::read(png);
    // A JPEG has no palette or offset, so it comes back as RGB (colour type 2) with no grAb.
    QCOMPARE(chunks.colourType, 2);
    QVERIFY(!GrabChunk::read(png));
    // Both images are compared as RGB32, so the format differences between the two do not count.
    QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32),
             picture->image(GamePalette::doom()).convertToFormat(QImage::Format_RGB32));
    // A null image encodes to nothing.
    QVERIFY(PicturePng::encode(QImage(), SpriteOffset{1, 1}).isEmpty());
}

QTEST_GUILESS_MAIN(TestGamePicture)
#include "tst_gamepicture.moc"
