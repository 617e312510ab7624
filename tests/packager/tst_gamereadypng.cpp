// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files the game cannot read go into the skin as 8-bit RGBA with the
// pixels the program shows and their draw offsets; the others keep their
// bytes.
#include "archive/pngchunks.h"
#include "packager/gamereadypng.h"
#include "packager/skinpackager.h"
#include "packager/spriteexport.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/encodedimage.h"
#include "tests/support/validskin.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QImage>
#include <QtTest>

// QTest runs each private slot as a test; mend_data fills the rows that mend runs once each, and
// spriteAndMugshotInSkin goes through the whole packager.
class TestGameReadyPng : public QObject {
    Q_OBJECT

private slots:
    void mend_data();
    void mend();
    void spriteAndMugshotInSkin();
};

namespace {

// A 3 x 2 image with a different colour and alpha in every pixel.
QImage sample(QImage::Format format)
{
    // Pixels are set in ARGB32 and only then converted, so every format starts from the same
    // colours; pixel (2, 1), for one, is qRgba(87, 101, 51, 255), and the middle column has alpha
    // 0.
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgba(40 * x + 7, 90 * y + 11, 17 * (x + y), x == 1 ? 0 : 255));
    return image.convertToFormat(format);
}

QByteArray withGrab(const QByteArray& png, qint32 x, qint32 y)
{
    // Byte 33 is where the 8-byte signature and the 25-byte IHDR chunk (13 data bytes plus length,
    // type and CRC) end, so the grAb chunk lands right after IHDR.
    return png.left(33) + pngfixture::grab(x, y) + png.mid(33);
}

// A grey 8-bit image with a tRNS chunk: other readers show grey 0 as clear.
QByteArray greyWithTransparency()
{
    QByteArray png = encoded(sample(QImage::Format_Grayscale8));
    const PngChunks chunks = PngChunks::read(png);
    // Colour type 0 is PNG grey; if the encoder picked another type, the row gets an empty file,
    // which mend rejects up front rather than testing the wrong case.
    if (chunks.colourType != 0)
        return QByteArray();
    // The tRNS chunk also goes right after IHDR, which keeps it before the image data, as PNG
    // requires.
    return png.left(33) + pngfixture::chunk("tRNS", QByteArray("\x00\x07", 2)) + png.mid(33);
}

QImage decoded(const QByteArray& png)
{
    // Both sides are brought to RGBA8888 so that a 16-bit source and its 8-bit result compare
    // pixel for pixel.
    return QImage::fromData(png, "png").convertToFormat(QImage::Format_RGBA8888);
}

}  // namespace

void TestGameReadyPng::mend_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("mended");
    QTest::addColumn<int>("grabX");  // -1: no grAb expected
    QTest::addColumn<int>("grabY");

    const QByteArray rgba8 = encoded(sample(QImage::Format_RGBA8888));
    const QByteArray rgba16 = encoded(sample(QImage::Format_RGBA64));
    // Guards the 16-bit rows: if the encoder wrote fewer bits, they would no longer test any
    // mending.
    QCOMPARE(PngChunks::read(rgba16).bitDepth, 16);
    QTest::newRow("8-bit RGBA stays") << rgba8 << false << -1 << -1;
    QTest::newRow("8-bit RGBA with grAb stays") << withGrab(rgba8, 5, 9) << false << 5 << 9;
    QTest::newRow("palette stays") << encoded(sample(QImage::Format_Indexed8)) << false << -1 << -1;
    QTest::newRow("16-bit RGBA") << rgba16 << true << -1 << -1;
    // 70000 does not fit in 16 bits, so the offset must survive as a full 32-bit value.
    QTest::newRow("16-bit RGBA keeps grAb") << withGrab(rgba16, 3, 70000) << true << 3 << 70000;
    QTest::newRow("16-bit grey") << encoded(sample(QImage::Format_Grayscale16)) << true << -1 << -1;
    QTest::newRow("tRNS on grey") << greyWithTransparency() << true << -1 << -1;
}

void TestGameReadyPng::mend()
{
    QFETCH(QByteArray, png);
    QFETCH(bool, mended);
    QFETCH(int, grabX);
    QFETCH(int, grabY);
    QVERIFY(!png.isEmpty());

    QByteArray out;
    QString reason;
    // reason is shown only when mend reports failure.
    QVERIFY2(GameReadyPng::mend(png, &out, &reason), qPrintable(reason));
    // Files that need no mending come back byte for byte, and mended ones must differ.
    QCOMPARE(out != png, mended);
    const PngChunks chunks = PngChunks::read(out);
    QVERIFY(chunks.isGameReady());
    if (mended) {
        QCOMPARE(chunks.bitDepth, 8);
        QCOMPARE(chunks.colourType, 6);
        // The pixels are Qt's own 8-bit reduction of the source.
        QCOMPARE(decoded(out), decoded(png));
    }
    if (grabX < 0) {
        QVERIFY(!chunks.lastGrab());
    } else {
        QVERIFY(chunks.lastGrab());
        QCOMPARE(chunks.lastGrab()->x, qint64(grabX));
        QCOMPARE(chunks.lastGrab()->y, qint64(grabY));
    }
}

// Through the packager: a 16-bit sprite and a 16-bit mugshot come out as
// 8-bit RGBA, the sprite with its offsets.
void TestGameReadyPng::spriteAndMugshotInSkin()
{
    WorkDir dir;
    QVERIFY(WorkDir::writeFile("in/sprite16.png", encoded(sample(QImage::Format_RGBA64))));
    // The mugshot is one flat opaque colour at 16 bits per channel, so its pixels after the 8-bit
    // reduction are easy to compare.
    QImage face(32, 32, QImage::Format_RGBA64);
    face.fill(QColor(10, 200, 30, 255));
    QVERIFY(WorkDir::writeFile("in/MUGSHOT1.png", encoded(face)));

    SkinInput input = validskin::input();
    input.grid["A0"].first = dir.filePath("in/sprite16.png");
    input.mugshotSpriteName = "FCE";
    input.mugshotPath = dir.filePath("in/MUGSHOT1.png");
    const QString destination = dir.filePath("blues-skin.pk3");
    const SkinPackager::Result result = SkinPackager::package(input, destination);
    QVERIFY2(result.ok, qPrintable(result.error));

    const QMap<QString, QByteArray> data = ZipContents::dataByName(destination);
    const QByteArray sprite = data.value("sprites/standing/BLS7A0.png");
    const PngChunks spriteChunks = PngChunks::read(sprite);
    QCOMPARE(spriteChunks.bitDepth, 8);
    QVERIFY(spriteChunks.isGameReady());
    QVERIFY(spriteChunks.lastGrab());
    // The sample is 3 x 2, so the offsets are the middle of the bottom row: 3 / 2 = 1 and 2 - 1 =
    // 1.
    QCOMPARE(spriteChunks.lastGrab()->x, qint64(1));
    QCOMPARE(spriteChunks.lastGrab()->y, qint64(1));
    QCOMPARE(decoded(sprite), decoded(WorkDir::readFile("in/sprite16.png")));

    const QByteArray mugshot = data.value("graphics/MUGSHOT1.png");
    // The mugshot is checked for depth and pixels only, not for a grAb chunk.
    QCOMPARE(PngChunks::read(mugshot).bitDepth, 8);
    QCOMPARE(decoded(mugshot), decoded(WorkDir::readFile("in/MUGSHOT1.png")));
}

// Runs the tests with a core application only, as no widgets are made.
QTEST_GUILESS_MAIN(TestGameReadyPng)
#include "tst_gamereadypng.moc"
