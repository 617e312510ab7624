// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/boxnavigation.h"
#include "slicer/zoom.h"

#include <QtTest>

using boxnavigation::Move;

Q_DECLARE_METATYPE(Box)

// The selector's keyboard: reading order, the highlight's moves, and where
// a pick by key presses.
class TestBoxNavigation : public QObject {
    Q_OBJECT

private slots:
    void readingOrder_data();
    void readingOrder();
    void moves_data();
    void moves();
    void pressLandsOnTheBox();
};

namespace {

// A sheet as artists draw them: two rows whose sprites start at uneven
// heights, listed in no useful order, and a lone sprite below.
//   row 1:  [0] x 50..59  [2] x 0..9 (starts lower)  [4] x 100..119
//   row 2:  [1] x 10..19  [3] x 60..69
//   row 3:  [5] x 100..109
const QList<Box> sheet{
    {50, 59, 0, 30},     // 0
    {10, 19, 50, 80},    // 1
    {0, 9, 6, 30},       // 2
    {60, 69, 48, 80},    // 3
    {100, 119, 2, 28},   // 4
    {100, 109, 90, 99},  // 5
};

}  // namespace

void TestBoxNavigation::readingOrder_data()
{
    QTest::addColumn<QList<Box>>("boxes");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("none") << QList<Box>() << QList<int>();
    QTest::newRow("one") << QList<Box>{{3, 4, 5, 6}} << QList<int>{0};
    QTest::newRow("rows with uneven tops") << sheet << QList<int>{2, 0, 4, 1, 3, 5};
    // A tall box to the right of two small ones stacked: the tall one
    // starts above the lower small box's top, so it joins the first row.
    QTest::newRow("tall beside stacked")
        << QList<Box>{{0, 9, 0, 9}, {0, 9, 20, 29}, {20, 29, 5, 40}} << QList<int>{0, 2, 1};
}

void TestBoxNavigation::readingOrder()
{
    QFETCH(QList<Box>, boxes);
    QFETCH(QList<int>, order);
    QCOMPARE(boxnavigation::readingOrder(boxes), order);
}

void TestBoxNavigation::moves_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("to");
    QTest::newRow("first key, no highlight yet") << -1 << int(Move::Next) << 2;
    QTest::newRow("first key upwards") << -1 << int(Move::RowAbove) << 2;
    QTest::newRow("next within a row") << 2 << int(Move::Next) << 0;
    QTest::newRow("next wraps to the next row") << 4 << int(Move::Next) << 1;
    QTest::newRow("previous back to the row above") << 1 << int(Move::Previous) << 4;
    QTest::newRow("next stops at the last") << 5 << int(Move::Next) << 5;
    QTest::newRow("previous stops at the first") << 2 << int(Move::Previous) << 2;
    QTest::newRow("down to the nearest middle") << 0 << int(Move::RowBelow) << 3;
    QTest::newRow("down from the left") << 2 << int(Move::RowBelow) << 1;
    QTest::newRow("down to the lone box") << 1 << int(Move::RowBelow) << 5;
    QTest::newRow("down stays in the last row") << 5 << int(Move::RowBelow) << 5;
    QTest::newRow("up to the nearest middle") << 5 << int(Move::RowAbove) << 3;
    QTest::newRow("up stays in the first row") << 4 << int(Move::RowAbove) << 4;
}

void TestBoxNavigation::moves()
{
    QFETCH(int, from);
    QFETCH(int, move);
    QFETCH(int, to);
    QCOMPARE(boxnavigation::moved(sheet, from, Move(move)), to);
    QCOMPARE(boxnavigation::moved(QList<Box>(), from, Move(move)), -1);
}

void TestBoxNavigation::pressLandsOnTheBox()
{
    // Every zoom step, boxes at odd places and a one-pixel box. Zoomed in or
    // at 1.0x the press maps back to the box's middle pixel; zoomed out, to a
    // pixel of the box wherever some point of the selector does.
    const QList<Box> boxes{{0, 0, 0, 0}, {1, 1, 3, 3}, {7, 12, 5, 9}, {2999, 3001, 2990, 2999}};
    for (int step = zoom::minStep; step <= zoom::maxStep; ++step) {
        for (const Box& box : boxes) {
            const QPoint press = boxnavigation::pressPoint(box, step);
            const QPoint at = zoom::sheetPosition(press, step);
            const QPoint middle((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
            if (step >= 4) {
                QCOMPARE(at, middle);
                continue;
            }
            bool reachable = false;
            for (int y = 0; y <= (box.maxY + 1) * step / 4 + 1; ++y)
                for (int x = 0; x <= (box.maxX + 1) * step / 4 + 1; ++x) {
                    const QPoint p = zoom::sheetPosition(QPoint(x, y), step);
                    reachable = reachable || box.contains(p.x(), p.y());
                }
            QCOMPARE(box.contains(at.x(), at.y()), reachable);
        }
    }
}

QTEST_GUILESS_MAIN(TestBoxNavigation)
#include "tst_boxnavigation.moc"
