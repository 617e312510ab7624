// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/segmentation.h"
#include "tests/slicer/literalslicer.h"

#include <QtTest>

// The segmentation rules on small hand-drawn sheets: which pixels the
// background removal clears, which sprites merge or split, in which order
// boxes are listed, and how the outline is drawn.
class TestSegmentation : public QObject {
    Q_OBJECT

private slots:
    void boxes_data();
    void boxes();
    void backgroundRemoval_data();
    void backgroundRemoval();
    void drawnPaintsClaimedPixelsOnly();
    void outlineOnEdgePixels();
};

using Boxes = QList<Box>;
// Lets a list of boxes be a column of a test table.
Q_DECLARE_METATYPE(Boxes)

namespace {

const QRgb magenta = qRgba(255, 0, 255, 255);
const QRgb clearTeal = qRgba(0, 128, 128, 0);

// One character per pixel: '.' background, '#' and 'o' opaque sprite
// colours, 'n' the background colour one step off in red, 'a' alpha 1,
// 'z' alpha 254, 'm' the background's colour with alpha 50, ' ' (0,0,0,0).
QImage draw(const QStringList& art, QRgb background)
{
    // The width is the first line's length and the height is the number of lines.
    QImage image(art.first().size(), art.size(), QImage::Format_RGBA8888);
    for (int y = 0; y < art.size(); ++y) {
        for (int x = 0; x < art[y].size(); ++x) {
            QRgb c = 0;
            switch (art[y][x].toLatin1()) {
            case '.': c = background; break;
            case '#': c = qRgba(20, 200, 40, 255); break;
            case 'o': c = qRgba(200, 30, 30, 255); break;
            case 'n':
                c = qRgba(qRed(background) - 1, qGreen(background), qBlue(background),
                          qAlpha(background));
                break;
            case 'a': c = qRgba(90, 90, 90, 1); break;
            case 'z': c = qRgba(90, 90, 90, 254); break;
            case 'm': c = qRgba(qRed(background), qGreen(background), qBlue(background), 50); break;
            default: c = qRgba(0, 0, 0, 0); break;
            }
            image.setPixel(x, y, c);
        }
    }
    return image;
}

// Lists each box as [minX,maxX,minY,maxY], the same order as the Box literals in the tables. For
// example, {1, 5, 1, 1} covers columns 1 to 5 of row 1.
QString describe(const Boxes& boxes)
{
    QStringList parts;
    for (const Box& b : boxes)
        parts << QStringLiteral("[%1,%2,%3,%4]").arg(b.minX).arg(b.maxX).arg(b.minY).arg(b.maxY);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

// clang-format off
void TestSegmentation::boxes_data()
{
    QTest::addColumn<QStringList>("art");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<Boxes>("expected");

    // A gap of one background column between the two pairs still yields a single box.
    QTest::newRow("one free column joins")
        << QStringList{".......", ".##.##.", "......."} << magenta << Boxes{{1, 5, 1, 1}};
    QTest::newRow("two free columns split") << QStringList{"........", ".##..##.", "........"}
                                            << magenta << Boxes{{1, 2, 1, 1}, {5, 6, 1, 1}};
    QTest::newRow("one free row joins")
        << QStringList{"...", ".#.", "...", ".#.", "..."} << magenta << Boxes{{1, 1, 1, 3}};
    QTest::newRow("two free rows split") << QStringList{"...", ".#.", "...", "...", ".#.", "..."}
                                         << magenta << Boxes{{1, 1, 1, 1}, {1, 1, 4, 4}};
    // Pixels (1,1) and (3,3) are one pixel apart diagonally and form one box {1,3,1,3}.
    QTest::newRow("one-pixel diagonal gap joins")
        << QStringList{".....", ".#...", ".....", "...#.", "....."} << magenta
        << Boxes{{1, 3, 1, 3}};
    QTest::newRow("two-pixel diagonal gap splits")
        << QStringList{"......", ".#....", "......", "......", "....#.", "......"} << magenta
        << Boxes{{1, 1, 1, 1}, {4, 4, 4, 4}};
    QTest::newRow("anti-diagonal gap joins")
        << QStringList{".....", "...#.", ".....", ".#...", "....."} << magenta
        << Boxes{{1, 3, 1, 3}};
    QTest::newRow("single pixel") << QStringList{"....", "..#.", "...."} << magenta
                                  << Boxes{{2, 2, 1, 1}};
    // Regions are listed in the order their seed rows appear: the pixel at row 3 comes before the
    // one at row 5, even though its column is larger.
    QTest::newRow("earlier seed row first, whatever the column")
        << QStringList{"......", "......", "......", "....#.", "......", ".#....", "......"}
        << magenta << Boxes{{4, 4, 3, 3}, {1, 1, 5, 5}};
    QTest::newRow("sprite inside a larger box gets none")
        << QStringList{"........", ".######.", ".#......", ".#......",
                       ".#...o..", ".#......", "........"}
        << magenta << Boxes{{1, 6, 1, 5}};
    // The frame's box is {1,10,1,5}. The '#' at (11,4) lies outside it, seeds a region later in
    // the scan, and reaches the 'o' at (9,4) across one free column. This gives an overlapping
    // second box {9,11,4,4}.
    QTest::newRow("nested pixel joins a later region from outside")
        << QStringList{"............", ".##########.", ".#..........",
                       ".#..........", ".#.......o.#", ".#.........."}
        << magenta << Boxes{{1, 10, 1, 5}, {9, 11, 4, 4}};
    QTest::newRow("fully transparent sheet")
        << QStringList{"    ", "    ", "    "} << qRgba(0, 0, 0, 0) << Boxes{};
    QTest::newRow("single opaque colour")
        << QStringList{"....", "....", "...."} << magenta << Boxes{};
    QTest::newRow("partly transparent pixels are sprite pixels")
        << QStringList{".....", ".a...", "....z"} << magenta << Boxes{{1, 1, 1, 1}, {4, 4, 2, 2}};
    QTest::newRow("one step off the background stays")
        << QStringList{"....", ".n..", "...."} << magenta << Boxes{{1, 1, 1, 1}};
    // The transparent-black ' ' pixels differ in colour from the clear-teal background but are
    // still not sprite pixels.
    QTest::newRow("transparent background keeps its colour")
        << QStringList{".    ", " ##  ", "     "} << clearTeal << Boxes{{1, 2, 1, 1}};
    QTest::newRow("ordinary colours in the same place bridge")
        << QStringList{".......", ".#oo#..", "......."} << clearTeal << Boxes{{1, 4, 1, 1}};
    // 'm' is the marker for this transparent background. The first '#' does not take it; the 'm'
    // at column 2 seeds its own region, which the second 'm' and the '#' at column 4 then join.
    QTest::newRow("marker-coloured pixel seeds a region that others join")
        << QStringList{".......", ".#mm#..", "......."} << clearTeal
        << Boxes{{1, 1, 1, 1}, {2, 4, 1, 1}};
    QTest::newRow("marker-coloured pixel alone")
        << QStringList{".....", "..m..", "....."} << clearTeal << Boxes{{2, 2, 1, 1}};
    QTest::newRow("marker-coloured pixel inside a box is never a seed")
        << QStringList{"......", ".####.", ".#m...", ".#...."} << clearTeal << Boxes{{1, 4, 1, 3}};
    QTest::newRow("one row") << QStringList{".#..#.#...#"} << magenta
                             << Boxes{{1, 1, 0, 0}, {4, 6, 0, 0}, {10, 10, 0, 0}};
    QTest::newRow("one column") << QStringList{".", "#", ".", ".", "#", "#"} << magenta
                                << Boxes{{0, 0, 1, 1}, {0, 0, 4, 5}};
}
// clang-format on

void TestSegmentation::boxes()
{
    QFETCH(QStringList, art);
    QFETCH(QRgb, background);
    QFETCH(Boxes, expected);
    QImage sheet = draw(art, background);
    // The literal rules run on the sheet as drawn, before removeBackground changes it in place.
    // Swapping the order would give them an already-cleared sheet.
    const Boxes literal = literalSlice(sheet).boxes;
    QVERIFY2(literal == expected,
             qPrintable(QStringLiteral("literal rules gave ") + describe(literal)));

    // The marker word returned here is what findBoxes needs to tell background from sprite.
    const quint32 marker = segmentation::removeBackground(sheet);
    const Boxes fast = segmentation::findBoxes(sheet, marker);
    QVERIFY2(fast == expected, qPrintable(QStringLiteral("found ") + describe(fast)));
}

// Backgrounds with any alpha become transparent black, and the background itself is the marker.
// Fully transparent backgrounds keep their pixels, and the marker is their colour with alpha 50.
void TestSegmentation::backgroundRemoval_data()
{
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<QRgb>("removedTo");  // what background pixels become
    QTest::addColumn<QRgb>("marker");

    QTest::newRow("opaque magenta") << magenta << qRgba(0, 0, 0, 0) << magenta;
    QTest::newRow("half transparent")
        << qRgba(10, 20, 30, 128) << qRgba(0, 0, 0, 0) << qRgba(10, 20, 30, 128);
    QTest::newRow("transparent, coloured") << clearTeal << clearTeal << qRgba(0, 128, 128, 50);
    QTest::newRow("transparent black")
        << qRgba(0, 0, 0, 0) << qRgba(0, 0, 0, 0) << qRgba(0, 0, 0, 50);
}

void TestSegmentation::backgroundRemoval()
{
    QFETCH(QRgb, background);
    QFETCH(QRgb, removedTo);
    QFETCH(QRgb, marker);

    // Only the '.' pixels may change. '#', 'n', 'a' and 'z' must come through untouched.
    const QStringList art{"...", ".#n", "az."};
    QImage sheet = draw(art, background);
    const QImage before = sheet.copy();
    const quint32 found = segmentation::removeBackground(sheet);

    QCOMPARE(found,
             segmentation::colourWord(qRed(marker), qGreen(marker), qBlue(marker), qAlpha(marker)));
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const bool isBackground = art[y][x] == QLatin1Char('.');
            QCOMPARE(sheet.pixel(x, y), isBackground ? removedTo : before.pixel(x, y));
        }
    }
}

// For an opaque magenta background the marker is magenta, so claimed pixels are painted magenta.
void TestSegmentation::drawnPaintsClaimedPixelsOnly()
{
    // The 'o' inside the frame's box is claimed by no region and keeps its
    // colour; the gap pixels inside the frame stay transparent.
    const QStringList art{"........", ".######.", ".#......", ".#......", ".#...o..", "........"};
    QImage sheet = draw(art, magenta);
    const quint32 marker = segmentation::removeBackground(sheet);
    ClaimedSpans claimed;
    segmentation::findBoxes(sheet, marker, &claimed);
    QImage drawn = sheet.copy();
    claimed.paint(drawn, marker);

    // Three corners of the frame, all claimed, now carry the marker.
    QCOMPARE(drawn.pixel(1, 1), magenta);
    QCOMPARE(drawn.pixel(6, 1), magenta);
    QCOMPARE(drawn.pixel(1, 4), magenta);
    QCOMPARE(drawn.pixel(5, 4), qRgba(200, 30, 30, 255));
    QCOMPARE(drawn.pixel(2, 2), qRgba(0, 0, 0, 0));
    QCOMPARE(drawn, literalSlice(draw(art, magenta)).drawn);
}

// The L's box is {1,4,1,4}. The '#' at (7,3) lies outside it and seeds a region that reaches (6,4)
// diagonally and (4,4) across one column, giving box {4,7,3,4}, which overlaps the L's.
void TestSegmentation::outlineOnEdgePixels()
{
    // An L-shaped sprite and a sprite whose box overlaps the L's.
    const QStringList art{".........", ".####....", ".#.......",
                          ".#.....#.", ".#..o.o..", "........."};
    QImage sheet = draw(art, magenta);
    const quint32 marker = segmentation::removeBackground(sheet);
    const Boxes boxes = segmentation::findBoxes(sheet, marker);
    QImage bordered = sheet.copy();
    segmentation::outlineBoxes(bordered, boxes);

    // The colour outlineBoxes draws.
    const QRgb outline = qRgba(214, 139, 255, 255);
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            // A pixel counts as edge if it lies on the border of any box, so each of two
            // overlapping boxes keeps its full outline.
            bool onEdge = false;
            for (const Box& b : boxes)
                onEdge = onEdge
                         || (b.contains(x, y)
                             && (x == b.minX || x == b.maxX || y == b.minY || y == b.maxY));
            QCOMPARE(bordered.pixel(x, y), onEdge ? outline : sheet.pixel(x, y));
        }
    }
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(bordered, literalSlice(draw(art, magenta)).bordered);
}

// Runs without any application object.
QTEST_APPLESS_MAIN(TestSegmentation)
#include "tst_segmentation.moc"
