// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/distancetransform.h"
#include "editor/offsetalign.h"
#include "editor/skinalign.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(SpriteOffset)

// "Align to Anchors" on small drawn sets, each built so that one step of the
// rule decides the result: a wrong estimate, bias, floor or fallback moves
// the predicted offsets by several pixels.
class TestOffsetAlign : public QObject {
    Q_OBJECT

private slots:
    void distanceTransform_data();
    void distanceTransform();
    void opaqueBox_data();
    void opaqueBox();
    void coreStaysOnTheBody();
    void boxCentredSet();
    void rigidSetFallsBackToRegistration();
    void rotationZero_data();
    void rotationZero();
    void floor_data();
    void floor();
    void noAnchorKeepsBottomCentre();
    void predictionsStayWithinTheLimit_data();
    void predictionsStayWithinTheLimit();
    void skinAlignStaysWithinTheLimit();
};

namespace {

using Estimate = OffsetAlign::Estimate;

// One character per pixel: '#' opaque, 'H' alpha 128, 'h' alpha 127, '.'
// transparent.
QImage draw(const QStringList& art)
{
    QImage image(art.first().size(), art.size(), QImage::Format_ARGB32);
    for (int y = 0; y < art.size(); ++y) {
        for (int x = 0; x < art[y].size(); ++x) {
            int alpha = 0;
            switch (art[y][x].toLatin1()) {
            case '#': alpha = 255; break;
            case 'H': alpha = 128; break;
            case 'h': alpha = 127; break;
            }
            image.setPixel(x, y, qRgba(40, 90, 200, alpha));
        }
    }
    return image;
}

// A transparent picture of `size` with opaque rectangles.
QImage blocks(const QSize& size, const QList<QRect>& rects)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (const QRect& r : rects)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                image.setPixel(x, y, qRgba(200, 60, 30, 255));
    return image;
}

AlignPicture anchor(const QImage& image, int rotation, const SpriteOffset& offset,
                    QChar frame = 'A')
{
    return {image, rotation, frame, true, offset};
}

AlignPicture sprite(const QImage& image, int rotation, QChar frame = 'B')
{
    return {image, rotation, frame, false, {}};
}

// Every anchor comes back exactly as it went in.
void checkAnchorsKept(const QVector<AlignPicture>& set, const QVector<OffsetAlign::Result>& out)
{
    QCOMPARE(out.size(), set.size());
    for (int i = 0; i < set.size(); ++i) {
        if (!set.at(i).anchor)
            continue;
        QCOMPARE(out.at(i).estimate, Estimate::Anchor);
        QCOMPARE(out.at(i).offset.x, set.at(i).offset.x);
        QCOMPARE(out.at(i).offset.y, set.at(i).offset.y);
    }
}

// A body 11 wide and 16 tall with a gun one pixel thick and `gun` long
// held out to the right at chest height, `margin` transparent columns to
// its left. The body's middle column is margin + 5.
QImage gunner(int gun, int margin = 0)
{
    return blocks(QSize(margin + 11 + gun + 2, 18),
                  {QRect(margin, 1, 11, 16), QRect(margin + 11, 6, gun, 1)});
}

}  // namespace

void TestOffsetAlign::distanceTransform_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("percentSet");
    QTest::newRow("one cell") << 1 << 1 << 100;
    QTest::newRow("a row") << 17 << 1 << 80;
    QTest::newRow("a column") << 1 << 13 << 80;
    QTest::newRow("all set") << 9 << 7 << 100;
    QTest::newRow("none set") << 6 << 5 << 0;
    QTest::newRow("sparse") << 23 << 19 << 30;
    QTest::newRow("dense") << 31 << 24 << 90;
}

// Against the distance to every unset cell, the border included.
void TestOffsetAlign::distanceTransform()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, percentSet);
    QRandomGenerator random(uint(width * 131 + height * 7 + percentSet));
    QVector<quint8> mask(width * height);
    for (quint8& cell : mask)
        cell = int(random.bounded(100)) < percentSet ? 1 : 0;
    const QVector<qint64> squared = distancetransform::squared(mask, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            qint64 best = 0;
            if (mask.at(y * width + x)) {
                best = std::numeric_limits<qint64>::max();
                for (int v = -1; v <= height; ++v) {
                    for (int u = -1; u <= width; ++u) {
                        const bool inside = u >= 0 && u < width && v >= 0 && v < height;
                        if (inside && mask.at(v * width + u))
                            continue;
                        best = std::min(best, qint64(u - x) * (u - x) + qint64(v - y) * (v - y));
                    }
                }
            }
            QCOMPARE(squared.at(y * width + x), best);
        }
    }
}

void TestOffsetAlign::opaqueBox_data()
{
    QTest::addColumn<QStringList>("art");
    QTest::addColumn<QRect>("box");
    QTest::newRow("alpha 127 is not drawn, 128 is")
        << QStringList{"hhhhh", "h.H..", "h..#.", "hhhhh"} << QRect(2, 1, 2, 2);
    QTest::newRow("nothing opaque") << QStringList{"hh.", "..h"} << QRect();
    QTest::newRow("the whole picture") << QStringList{"#.", ".#"} << QRect(0, 0, 2, 2);
}

void TestOffsetAlign::opaqueBox()
{
    QFETCH(QStringList, art);
    QFETCH(QRect, box);
    QCOMPARE(OffsetAlign::opaqueBox(draw(art)), box);
}

// The gun widens the box and drags the mean column, but weighs little in
// the core: anchors placed on the body pick the core, and a sprite with a
// longer gun than any anchor still lands on its body.
void TestOffsetAlign::coreStaysOnTheBody()
{
    const QImage longGun = gunner(30, 3);
    const QRect box = OffsetAlign::opaqueBox(longGun);
    const OffsetAlign::Columns columns = OffsetAlign::columnsOf(longGun, box);
    QVERIFY2(std::abs(columns.core - 5) < 1, qPrintable(QString::number(columns.core)));
    QVERIFY(columns.box - 5 > 10);
    QVERIFY(columns.mass - 5 > 2);

    QVector<AlignPicture> set;
    const QList<int> guns{0, 4, 8, 12, 0};
    for (int r = 1; r <= 5; ++r)
        set << anchor(gunner(guns.at(r - 1)), r, {5, 14});
    set << sprite(longGun, 2) << sprite(gunner(2, 6), 7);
    const QVector<OffsetAlign::Result> out = OffsetAlign::align(set);
    checkAnchorsKept(set, out);
    QCOMPARE(out.at(5).estimate, Estimate::Core);
    QCOMPARE(out.at(5).offset.x, 3 + 5);
    QCOMPARE(out.at(5).offset.y, 14);
    QCOMPARE(out.at(6).estimate, Estimate::Core);
    QCOMPARE(out.at(6).offset.x, 6 + 5);
}

// The artist centred every box, whatever the shape inside: a thick block
// with a thin arm of any length. Only E_box keeps a constant residual.
void TestOffsetAlign::boxCentredSet()
{
    auto armed = [](int arm, int margin) {
        return blocks(QSize(margin + 8 + arm, 12),
                      {QRect(margin, 1, 8, 11), QRect(margin + 8, 4, arm, 1)});
    };
    QVector<AlignPicture> set;
    const QList<int> arms{2, 8, 14, 20};
    for (int r = 1; r <= 4; ++r)
        set << anchor(armed(arms.at(r - 1), 0), r, {(8 + arms.at(r - 1)) / 2, 9});
    set << sprite(armed(10, 2), 3);
    const QVector<OffsetAlign::Result> out = OffsetAlign::align(set);
    checkAnchorsKept(set, out);
    QCOMPARE(out.at(4).estimate, Estimate::Box);
    QCOMPARE(out.at(4).offset.x, 2 + 9);
    QCOMPARE(out.at(4).offset.y, 9);
}

// Each rotation's anchor holds its own pivot that no estimate explains, so
// no estimate fits half of them; a sprite then lies over its rotation's
// anchor. Its flash widens its box, which would move any estimate.
void TestOffsetAlign::rigidSetFallsBackToRegistration()
{
    const QList<int> pivots{1, 9, 3, 8};
    QVector<AlignPicture> set;
    for (int r = 1; r <= 4; ++r) {
        // Each rotation's shape differs a little: a notch at its own column.
        QImage shape = blocks(QSize(10, 12), {QRect(0, 0, 10, 12)});
        shape.setPixel(r, 0, qRgba(0, 0, 0, 0));
        set << anchor(shape, r, {pivots.at(r - 1), 11}, QChar('A'));
    }
    QImage flashed = blocks(QSize(16, 12), {QRect(0, 3, 3, 1), QRect(5, 0, 10, 12)});
    flashed.setPixel(5 + 2, 0, qRgba(0, 0, 0, 0));
    set << sprite(flashed, 2, 'C');
    const QVector<OffsetAlign::Result> out = OffsetAlign::align(set);
    checkAnchorsKept(set, out);
    QCOMPARE(out.at(4).estimate, Estimate::Registration);
    QCOMPARE(out.at(4).offset.x, 9 + 5);
    QCOMPARE(out.at(4).offset.y, 11);

    // With the pivots all in the middle, the same sprite is no outlier.
    for (int r = 1; r <= 4; ++r)
        set[r - 1].offset.x = 5;
    const QVector<OffsetAlign::Result> fitted = OffsetAlign::align(set);
    QVERIFY(fitted.at(4).estimate != Estimate::Registration);
}

void TestOffsetAlign::rotationZero_data()
{
    // Rotation-0 anchors: their left offsets from the box's middle, and
    // their reach below the floor.
    QTest::addColumn<QList<int>>("stillBiases");
    QTest::addColumn<int>("stillReach");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The sprite: a 20 x 6 body at (4, 2); the walking anchors reach 3.
    QTest::newRow("two rotation-0 anchors give a bias and a reach")
        << QList<int>{2, 2} << 5 << 4 + 10 + 2 << 2 + 6 - 5;
    QTest::newRow("the median of three biases") << QList<int>{-3, 1, 6} << 5 << 4 + 10 + 1 << 3;
    QTest::newRow("one anchor: no bias, its reach") << QList<int>{3} << 4 << 4 + 10 << 2 + 6 - 4;
    QTest::newRow("none: no bias, the walking reach") << QList<int>{} << 0 << 4 + 10 << 2 + 6 - 3;
}

// Deaths and gibs take the middle of their box, whatever the walking frames
// chose, and their own floor.
void TestOffsetAlign::rotationZero()
{
    QFETCH(QList<int>, stillBiases);
    QFETCH(int, stillReach);
    QFETCH(int, x);
    QFETCH(int, y);
    QVector<AlignPicture> set;
    // Walking anchors placed well off their box's middle: the body sits on
    // the left of a wide shield.
    for (int r = 1; r <= 3; ++r)
        set << anchor(blocks(QSize(14, 20), {QRect(0, 0, 6, 20), QRect(6, 8, 8, 1)}), r,
                      {3, 20 - 3});
    for (int bias : stillBiases)
        set << anchor(blocks(QSize(16, 4), {QRect(0, 0, 16, 4)}), 0, {8 + bias, 4 - stillReach});
    set << sprite(blocks(QSize(30, 10), {QRect(4, 2, 20, 6)}), 0);
    const QVector<OffsetAlign::Result> out = OffsetAlign::align(set);
    checkAnchorsKept(set, out);
    QCOMPARE(out.last().estimate, Estimate::Box);
    QCOMPARE(out.last().offset.x, x);
    QCOMPARE(out.last().offset.y, y);
}

void TestOffsetAlign::floor_data()
{
    // The anchors are 20 rows tall; their tops in their boxes.
    QTest::addColumn<QList<int>>("anchorTops");
    QTest::addColumn<int>("top");  // of a 30-row sprite three rows down its picture
    QTest::newRow("the median reach") << QList<int>{17, 14, 16} << 3 + 30 - 4;
    QTest::newRow("even count: the mean of the middle two, truncated")
        << QList<int>{17, 14} << 3 + 30 - 4;
    QTest::newRow("floating a little: still on the floor") << QList<int>{23, 26} << 3 + 30 - (-4);
    QTest::newRow("reach -8 does not hang") << QList<int>{28, 28, 28} << 3 + 30 + 8;
    QTest::newRow("hanging: the anchors' median top") << QList<int>{40, 50, 44} << 3 + 44;
    QTest::newRow("hanging, even count: truncated") << QList<int>{40, 47} << 3 + 43;
}

void TestOffsetAlign::floor()
{
    QFETCH(QList<int>, anchorTops);
    QFETCH(int, top);
    QVector<AlignPicture> set;
    int r = 1;
    for (int anchorTop : anchorTops)
        set << anchor(blocks(QSize(10, 20), {QRect(0, 0, 10, 20)}), r++, {5, anchorTop});
    set << sprite(blocks(QSize(12, 36), {QRect(1, 3, 10, 30)}), 1);
    const QVector<OffsetAlign::Result> out = OffsetAlign::align(set);
    checkAnchorsKept(set, out);
    QCOMPARE(out.last().offset.y, top);
    QCOMPARE(out.last().offset.x, 1 + 5);
}

// Without anchors any guess is worse than the placement people expect.
// A picture with nothing opaque has nothing to measure either.
void TestOffsetAlign::noAnchorKeepsBottomCentre()
{
    QVector<AlignPicture> set{sprite(gunner(9, 2), 1), sprite(gunner(0, 5), 0),
                              sprite(blocks(QSize(7, 3), {}), 3)};
    QVector<OffsetAlign::Result> out = OffsetAlign::align(set);
    for (int i = 0; i < set.size(); ++i) {
        QCOMPARE(out.at(i).estimate, Estimate::BottomCentre);
        QCOMPARE(out.at(i).offset.x, set.at(i).image.width() / 2);
        QCOMPARE(out.at(i).offset.y, set.at(i).image.height() - 1);
    }
    // An anchor with nothing opaque cannot be measured: still no anchor.
    set << anchor(blocks(QSize(5, 5), {}), 1, {-7, 90});
    out = OffsetAlign::align(set);
    checkAnchorsKept(set, out);
    QCOMPARE(out.at(0).estimate, Estimate::BottomCentre);
    // With one, the empty picture stays at bottom-centre.
    set << anchor(gunner(0), 2, {5, 14});
    out = OffsetAlign::align(set);
    checkAnchorsKept(set, out);
    QCOMPARE(out.at(0).estimate, Estimate::Core);
    QCOMPARE(out.at(2).estimate, Estimate::BottomCentre);
    QCOMPARE(out.at(2).offset.x, 3);
    QCOMPARE(out.at(2).offset.y, 2);
}

// Anchors near the limit: a 20 x 30 block, `margin` columns of air on its
// left, at `offset`; a 20 x 10 block, rows 10 to 19 of a picture 30 tall,
// to predict. Offsets past -32767..32767 are read by the game as 0 and
// refused by the project file: the prediction stops at the limit.
void TestOffsetAlign::predictionsStayWithinTheLimit_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<SpriteOffset>("offset");
    QTest::addColumn<SpriteOffset>("predicted");
    // The anchors stand on the floor: left 32960 and top -32770 unbounded.
    QTest::newRow("right and above")
        << 0 << SpriteOffset{32760, -32760} << SpriteOffset{32767, -32767};
    // They hang from above: left -32960 and top 32770 unbounded.
    QTest::newRow("left and below")
        << 200 << SpriteOffset{-32760, 32760} << SpriteOffset{-32767, 32767};
}

void TestOffsetAlign::predictionsStayWithinTheLimit()
{
    QFETCH(int, margin);
    QFETCH(SpriteOffset, offset);
    QFETCH(SpriteOffset, predicted);
    const QImage block = blocks(QSize(margin + 20, 30), {QRect(margin, 0, 20, 30)});
    // The sprite's box lies 200 columns right of the anchors' when they
    // have no margin, at the same column when they have.
    const QImage wide = blocks(QSize(220, 30), {QRect(200 - margin, 10, 20, 10)});
    QVector<AlignPicture> set{anchor(block, 1, offset, 'A'), anchor(block, 2, offset, 'A'),
                              anchor(block, 3, offset, 'A'), sprite(wide, 2, 'B')};
    const QVector<OffsetAlign::Result> out = OffsetAlign::align(set);
    checkAnchorsKept(set, out);
    QCOMPARE(out.last().estimate, Estimate::Core);
    QCOMPARE(out.last().offset.x, predicted.x);
    QCOMPARE(out.last().offset.y, predicted.y);
}

// On a skin's grid: every predicted view, the mirrored side of a pair that
// takes the prediction along, and a new pick.
void TestOffsetAlign::skinAlignStaysWithinTheLimit()
{
    const QImage anchorImage = blocks(QSize(220, 30), {QRect(200, 0, 20, 30)});
    const QImage spriteImage = blocks(QSize(20, 30), {QRect(0, 10, 20, 10)});
    SkinInput input;
    input.rotationMode = 5;
    input.frames = QStringList{"A", "B", "C"};
    for (const QString& frame : input.frames)
        for (int digit = 0; digit < 8; ++digit) {
            const QString key = frame + QString::number(digit);
            input.grid[key].first = key + ".png";
            if (frame != "C" && digit <= 4)
                input.offsets[key][0] = SpriteOffset{-32760, 32760};
        }
    const SkinAlign::ReadImage read = [&](const QString& path) {
        return path.startsWith('C') ? spriteImage : anchorImage;
    };
    SkinAlign::Predicted predicted;
    const SkinAlign::Outcome outcome = SkinAlign::alignAll(input, &predicted, read);
    QCOMPARE(outcome.anchors, 10);
    QCOMPARE(outcome.aligned, 5);
    for (int digit = 0; digit <= 4; ++digit)
        QCOMPARE(input.offsets["C" + QString::number(digit)][0], SpriteOffset({-32767, 32767}));
    // x' = 20 - x - 1 would be 32786.
    for (int digit = 5; digit < 8; ++digit)
        QCOMPARE(input.offsets["C" + QString::number(digit)][0], SpriteOffset({32767, 32767}));
    input.offsets.remove("C2");
    QCOMPARE(SkinAlign::placeNew(input, {"C2", 0}, predicted, read),
             std::optional<SpriteOffset>({-32767, 32767}));
}

QTEST_GUILESS_MAIN(TestOffsetAlign)
#include "tst_offsetalign.moc"
