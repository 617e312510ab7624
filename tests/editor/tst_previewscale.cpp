// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/previewscale.h"

#include <QtTest>

// The preview's size rule as a plain function.
class TestPreviewScale : public QObject {
    Q_OBJECT

private slots:
    void shownSize_data();
    void shownSize();
};

// Each row gives the picture's size, the room the preview has and the size shown. Together they
// pin the rule: the largest whole factor from one to eight at which both sides still fit, and an
// image too big even at factor one is shrunk to fit with its aspect kept.
void TestPreviewScale::shownSize_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("preview");
    QTest::addColumn<QSize>("expected");
    const QSize smallest(640, 480);
    // 640 / 24 = 26 and 480 / 32 = 15, both above the cap, so the factor is eight: 24 x 32 becomes
    // 192 x 256.
    QTest::newRow("classic sprite, eight times") << QSize(24, 32) << smallest << QSize(192, 256);
    QTest::newRow("one pixel") << QSize(1, 1) << smallest << QSize(8, 8);
    QTest::newRow("60 px tall fills the height") << QSize(40, 60) << smallest << QSize(320, 480);
    QTest::newRow("80 x 60 fills it exactly") << QSize(80, 60) << smallest << QSize(640, 480);
    // 480 / 61 is about 7.87; the factor is rounded down to seven, giving 280 x 427.
    QTest::newRow("61 px tall: seven times") << QSize(40, 61) << smallest << QSize(280, 427);
    QTest::newRow("81 px wide: seven times") << QSize(81, 20) << smallest << QSize(567, 140);
    QTest::newRow("70 px tall: six times") << QSize(10, 70) << smallest << QSize(60, 420);
    QTest::newRow("taller preview: eight times again")
        << QSize(10, 70) << QSize(640, 560) << QSize(80, 560);
    QTest::newRow("never more than eight") << QSize(10, 10) << QSize(2000, 2000) << QSize(80, 80);
    QTest::newRow("half the preview: twice") << QSize(320, 240) << smallest << QSize(640, 480);
    QTest::newRow("just over half: once") << QSize(321, 200) << smallest << QSize(321, 200);
    QTest::newRow("the preview's size: once") << QSize(640, 480) << smallest << QSize(640, 480);
    QTest::newRow("too tall: scaled down") << QSize(3000, 3000) << smallest << QSize(480, 480);
    QTest::newRow("too wide: scaled down") << QSize(1280, 200) << smallest << QSize(640, 100);
    // Scaling down rounds down: 100 * 640 / 641 is about 99.8 and comes out as 99.
    QTest::newRow("too wide by one pixel") << QSize(641, 100) << smallest << QSize(640, 99);
    // 640 / 6400 of one pixel would be 0.1; the shown size keeps at least one pixel a side.
    QTest::newRow("a hairline keeps a pixel") << QSize(6400, 1) << smallest << QSize(640, 1);
    // On a screen too small for the usual preview it shrinks, and the factor
    // follows the room it really has.
    QTest::newRow("shrunk preview: six times")
        << QSize(24, 32) << QSize(320, 200) << QSize(144, 192);
    QTest::newRow("shrunk preview: scaled down")
        << QSize(640, 480) << QSize(400, 300) << QSize(400, 300);
    // These three rows yield an invalid QSize, not 0 x 0: no image, an image with a zero side, or
    // a preview with no room.
    QTest::newRow("no image") << QSize() << smallest << QSize();
    QTest::newRow("empty image") << QSize(0, 10) << smallest << QSize();
    QTest::newRow("no room") << QSize(10, 10) << QSize(0, 0) << QSize();
}

void TestPreviewScale::shownSize()
{
    QFETCH(QSize, image);
    QFETCH(QSize, preview);
    QFETCH(QSize, expected);
    const QSize shown = previewscale::shownSize(image, preview);
    QCOMPARE(shown, expected);
    // A zero preview has no room to check against; otherwise every result must fit inside it.
    if (!preview.isEmpty())
        QVERIFY(shown.width() <= preview.width() && shown.height() <= preview.height());
}

// No QApplication is created, since the function under test is size arithmetic alone.
QTEST_APPLESS_MAIN(TestPreviewScale)
#include "tst_previewscale.moc"
