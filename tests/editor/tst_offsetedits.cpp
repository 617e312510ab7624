// SPDX-License-Identifier: GPL-3.0-or-later
// The offset rules of the editor on plain values: edits on the grid's
// offsets, the preview as the game places sprites (read from its pixels),
// the animation's pace and the order of fast fill.
#include "editor/animationclock.h"
#include "editor/fastfill.h"
#include "editor/frameoffsets.h"
#include "editor/offsetedits.h"
#include "editor/offsetpreset.h"
#include "editor/offsetpreview.h"
#include "editor/relativechange.h"
#include "skin/offsetrule.h"

#include <QtTest>

class TestOffsetEdits : public QObject {
    Q_OBJECT

private slots:
    void nudgesAndDrags();
    void resetGoesBackToBottomCentre_data();
    void resetGoesBackToBottomCentre();
    void paste_data();
    void paste();
    void applyToAnglesAndFrames_data();
    void applyToAnglesAndFrames();
    void previewPlacesSpritesAsTheGame();
    void mirroredSpriteKeepsItsOriginPixel();
    void onionSkinIsTranslucentUnderTheSprite();
    void dragFollowsTheMouseInSpritePixels();
    void animationPace();
    void fastFillOrder_data();
    void fastFillOrder();
    void fastFillFollowsEachFramesKind();
    void relativeChangeAddsUpMoves();
    void offsetsStayWithinTheLimit_data();
    void offsetsStayWithinTheLimit();
};

namespace {

QString name(const SpriteOffset& o)
{
    return QStringLiteral("%1,%2").arg(o.x).arg(o.y);
}

// Every slot 20 x 30 (bottom centre 10, 29) unless listed with its own.
struct Images {
    QMap<QString, SlotImage> own;  // "A0/0"
    SlotImage operator()(const GridSlot& slot) const
    {
        return own.value(slot.key + '/' + QString::number(slot.posture),
                         SlotImage{QSize(20, 30), std::nullopt});
    }
};

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);

// Slots near the limit: B0's file carries 32000, 29; C0 is 70000 x 90000
// pixels; every other slot 20 x 30.
Images limitImages()
{
    Images images;
    images.own.insert("B0/0", {QSize(20, 30), SpriteOffset{32000, 29}});
    images.own.insert("C0/0", {QSize(70000, 90000), std::nullopt});
    return images;
}

// One edit on fresh offsets; the slot's offsets afterwards.
using LimitEdit = std::function<SpriteOffset(OffsetEdits&)>;

}  // namespace

Q_DECLARE_METATYPE(LimitEdit)

void TestOffsetEdits::nudgesAndDrags()
{
    SkinOffsets offsets;
    OffsetEdits edits(offsets, Images());
    const GridSlot a0{"A0", 0};
    QCOMPARE(name(edits.effective(a0)), "10,29");
    QVERIFY(!edits.isSet(a0));
    // The sprite moves right and down: its origin moves left and up in it.
    edits.nudge(a0, 1, 0);
    QCOMPARE(name(*offsets["A0"][0]), "9,29");
    edits.nudge(a0, 0, -8);
    QCOMPARE(name(*offsets["A0"][0]), "9,37");
    // Drawn mirrored, the image's columns run the other way.
    edits.nudge(a0, 1, 0, true);
    QCOMPARE(name(*offsets["A0"][0]), "10,37");
    QVERIFY(!offsets["A0"][1]);
    edits.set({"A0", 1}, {-5, 32767});
    edits.nudge({"A0", 1}, 0, -1);
    QCOMPARE(name(*offsets["A0"][1]), "-5,32767");  // the engine's limit holds
}

void TestOffsetEdits::resetGoesBackToBottomCentre_data()
{
    QTest::addColumn<bool>("fileOffset");
    QTest::addColumn<int>("fileX");
    QTest::addColumn<bool>("entryStays");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("file without offsets: the set offset goes") << false << 0 << false << "10,29";
    QTest::newRow("file offsets at bottom centre: the set offset goes")
        << true << 10 << false << "10,29";
    // Without a set offset the file's own would win, so bottom centre is set.
    QTest::newRow("file offsets elsewhere: bottom centre is set") << true << 3 << true << "10,29";
}

void TestOffsetEdits::resetGoesBackToBottomCentre()
{
    QFETCH(bool, fileOffset);
    QFETCH(int, fileX);
    QFETCH(bool, entryStays);
    QFETCH(QString, afterwards);
    Images images;
    if (fileOffset)
        images.own["B2/0"] = SlotImage{QSize(20, 30), SpriteOffset{fileX, 29}};
    SkinOffsets offsets;
    OffsetEdits edits(offsets, images);
    edits.set({"B2", 0}, {4, 4});
    edits.reset({"B2", 0});
    QCOMPARE(offsets.contains("B2"), entryStays);
    QCOMPARE(name(edits.effective({"B2", 0})), afterwards);
}

void TestOffsetEdits::paste_data()
{
    QTest::addColumn<int>("axes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both") << int(OffsetEdits::Axes::Both) << "-3,44";
    QTest::newRow("x only") << int(OffsetEdits::Axes::XOnly) << "-3,29";
    QTest::newRow("y only") << int(OffsetEdits::Axes::YOnly) << "10,44";
}

void TestOffsetEdits::paste()
{
    QFETCH(int, axes);
    QFETCH(QString, expected);
    SkinOffsets offsets;
    OffsetEdits edits(offsets, Images());
    edits.set({"A0", 0}, {-3, 44});
    const SpriteOffset copied = edits.effective({"A0", 0});
    edits.paste({"C5", 1}, copied, OffsetEdits::Axes(axes));
    QCOMPARE(name(edits.effective({"C5", 1})), expected);
    QCOMPARE(name(edits.effective({"C5", 0})), "10,29");
}

// clang-format off
void TestOffsetEdits::applyToAnglesAndFrames_data()
{
    QTest::addColumn<QString>("targets");  // "angles <mode> <invert>" or "frames"
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QStringList>("expected");  // "<key>:<x,y>" of standing slots
    // A0 is nudged 2 px right and 1 px up; A1 had its own offsets (0, 0)
    // before; B0 is 16 x 16 (bottom centre 8, 15).
    QTest::newRow("angles, mode 5, absolute") << "angles 5 0" << false
        << QStringList{"A0:8,30", "A1:8,30", "A2:8,30", "A3:8,30", "A4:8,30", "A5:10,29", "A7:10,29", "B0:8,15"};
    QTest::newRow("angles, mode 5 inverted, relative") << "angles 5 1" << true
        << QStringList{"A0:8,30", "A1:0,0", "A3:10,29", "A4:8,30", "A5:8,30", "A7:8,30", "B0:8,15"};
    QTest::newRow("angles, mode 1") << "angles 1 0" << false
        << QStringList{"A0:8,30", "A1:0,0", "A2:10,29"};
    QTest::newRow("angles, mode 8, relative") << "angles 8 0" << true
        << QStringList{"A0:8,30", "A1:-2,1", "A7:8,30", "B0:8,15"};
    QTest::newRow("frames, absolute") << "frames" << false
        << QStringList{"A0:8,30", "B0:8,30", "C0:8,30", "D0:10,29", "A1:0,0"};
    QTest::newRow("frames, relative") << "frames" << true
        << QStringList{"A0:8,30", "B0:6,16", "C0:8,30", "D0:10,29", "A1:0,0"};
}
// clang-format on

void TestOffsetEdits::applyToAnglesAndFrames()
{
    QFETCH(QString, targets);
    QFETCH(bool, relative);
    QFETCH(QStringList, expected);
    Images images;
    images.own["B0/0"] = SlotImage{QSize(16, 16), std::nullopt};
    SkinOffsets offsets;
    OffsetEdits edits(offsets, images);
    edits.set({"A1", 0}, {0, 0});
    const GridSlot a0{"A0", 0};
    const SpriteOffset before = edits.effective(a0);
    edits.nudge(a0, 2, -1);
    const SpriteOffset after = edits.effective(a0);
    const SpriteOffset change{after.x - before.x, after.y - before.y};
    const QStringList words = targets.split(' ');
    const QList<GridSlot> found =
        words[0] == "frames" ? OffsetEdits::framesAt({"A", "B", "C"}, 0, 0)
                             : OffsetEdits::anglesOf("A", 0, words[1].toInt(), words[2] == "1");
    edits.applyTo(a0, found, relative ? OffsetEdits::Apply::Relative : OffsetEdits::Apply::Absolute,
                  change);
    QStringList actual;
    for (const QString& entry : expected)
        actual << entry.section(':', 0, 0) + ':' + name(edits.effective({entry.left(2), 0}));
    QCOMPARE(actual, expected);
    QVERIFY(!offsets.contains("D0"));
    for (const GridSlot& slot : found)
        QVERIFY(!offsets[slot.key][1]);  // the other posture is left alone
}

void TestOffsetEdits::previewPlacesSpritesAsTheGame()
{
    const QSize canvas(200, 160);
    const QPoint origin = OffsetPreview::origin(canvas);
    QCOMPARE(origin, QPoint(100, 140));
    QCOMPARE(OffsetPreview::scaleFor(canvas, QSize(4, 6)), 8);
    QCOMPARE(OffsetPreview::scaleFor(canvas, QSize(30, 40)), 3);  // 140 px above the floor

    // A 4 x 6 sprite with its offsets at (1, 5): the pixel (1, 5) lies just
    // right of and below the origin, eight canvas pixels to a sprite pixel.
    const PreviewLayer layer{filled(4, 6, red), {1, 5}};
    QCOMPARE(OffsetPreview::placement(canvas, 8, layer), QRect(92, 100, 32, 48));
    const QImage image = OffsetPreview::render(canvas, 8, {layer});
    QCOMPARE(image.pixel(92, 100), red);         // top-left sprite pixel
    QCOMPARE(image.pixel(123, 147), red);        // bottom-right
    QCOMPARE(qAlpha(image.pixel(91, 100)), 0);   // left of it
    QCOMPARE(qAlpha(image.pixel(124, 120)), 0);  // right of it
    QCOMPARE(qAlpha(image.pixel(110, 99)), 0);   // above it
    QCOMPARE(image.pixel(5, 140), OffsetPreview::floorColour.rgba());
    QCOMPARE(image.pixel(100, 134), OffsetPreview::originColour.rgba());  // origin mark
    QCOMPARE(image.pixel(100, 140), OffsetPreview::originColour.rgba());

    // Moved offsets move the sprite the other way.
    const QImage moved = OffsetPreview::render(canvas, 8, {{filled(4, 6, red), {-2, 0}}});
    QCOMPARE(moved.pixel(116, 141), red);
    QCOMPARE(qAlpha(moved.pixel(115, 141)), 0);
}

void TestOffsetEdits::mirroredSpriteKeepsItsOriginPixel()
{
    // Columns 0 and 1 red, 2 and 3 blue; offsets at column 1.
    QImage sprite = filled(4, 2, red);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            sprite.setPixel(x, y, blue);
    QCOMPARE(name(offsetrule::mirrored({1, 1}, 4)), "2,1");
    const QSize canvas(200, 160);  // origin (100, 140)
    const QImage plain = OffsetPreview::render(canvas, 8, {{sprite, {1, 1}}});
    const QImage mirrored = OffsetPreview::render(canvas, 8, {{sprite, {1, 1}, true}});
    // Unmirrored: columns 0..3 at x 92, 100, 108, 116.
    QCOMPARE(plain.pixel(95, 135), red);
    QCOMPARE(plain.pixel(103, 135), red);
    QCOMPARE(plain.pixel(111, 135), blue);
    // Mirrored with x' = width - x - 1 = 2: the origin pixel, red, stays at
    // the origin; the others swap sides.
    QCOMPARE(OffsetPreview::placement(canvas, 8, {sprite, {1, 1}, true}), QRect(84, 132, 32, 16));
    QCOMPARE(mirrored.pixel(87, 135), blue);
    QCOMPARE(mirrored.pixel(95, 135), blue);
    QCOMPARE(mirrored.pixel(103, 135), red);
    QCOMPARE(mirrored.pixel(111, 135), red);
    QCOMPARE(qAlpha(mirrored.pixel(116, 135)), 0);
}

void TestOffsetEdits::onionSkinIsTranslucentUnderTheSprite()
{
    const QSize canvas(200, 160);  // origin (100, 140)
    // The onion: 4 x 4 blue standing at (0, 3); the sprite: 2 x 2 red at (0, 1).
    const QImage image = OffsetPreview::render(
        canvas, 8, {{filled(4, 4, blue), {0, 3}, false, 0.4}, {filled(2, 2, red), {0, 1}}});
    const QRgb onionOnly = image.pixel(125, 120);
    QVERIFY2(qAbs(qAlpha(onionOnly) - 102) <= 1, qPrintable(QString::number(qAlpha(onionOnly))));
    QCOMPARE(qRed(onionOnly), 0);
    QCOMPARE(image.pixel(105, 135), red);  // the sprite over it, opaque
    QCOMPARE(qAlpha(image.pixel(135, 110)), 0);
}

void TestOffsetEdits::dragFollowsTheMouseInSpritePixels()
{
    const SpriteOffset start{10, 29};
    QCOMPARE(name(OffsetPreview::dragged(start, {0, 0}, {17, -8}, 8, false)), "8,30");
    QCOMPARE(name(OffsetPreview::dragged(start, {0, 0}, {17, -8}, 8, true)), "12,30");
    QCOMPARE(name(OffsetPreview::dragged(start, {50, 50}, {53, 47}, 8, false)), "10,29");
    QCOMPARE(name(OffsetPreview::dragged(start, {0, 0}, {-3, 0}, 1, false)), "13,29");
}

void TestOffsetEdits::animationPace()
{
    // 4 tics are 114.29 ms at 35 tics a second.
    QCOMPARE(AnimationClock::frameAt(0, 4, 3), 0);
    QCOMPARE(AnimationClock::frameAt(114, 4, 3), 0);
    QCOMPARE(AnimationClock::frameAt(115, 4, 3), 1);
    QCOMPARE(AnimationClock::frameAt(343, 4, 3), 0);  // 12 tics: around again
    QCOMPARE(AnimationClock::nextChangeAt(0, 4), qint64(115));
    QCOMPARE(AnimationClock::nextChangeAt(115, 4), qint64(229));
    QCOMPARE(AnimationClock::nextChangeAt(0, 1), qint64(29));
    QCOMPARE(AnimationClock::changesBy(10000, 4), qint64(87));  // 350 tics
    for (qint64 t = 0; t < 3000; t += 7)
        QCOMPARE(AnimationClock::frameAt(AnimationClock::nextChangeAt(t, 3), 3, 1000),
                 AnimationClock::frameAt(t, 3, 1000) + 1);
    const QStringList frames{"A", "B", "C", "D", "E"};
    QCOMPARE(AnimationClock::framesBetween(frames, "B", "D"), QStringList({"B", "C", "D"}));
    QCOMPARE(AnimationClock::framesBetween(frames, "D", "B"), QStringList({"B", "C", "D"}));
    QCOMPARE(AnimationClock::framesBetween(frames, "Z", "B"), frames);
}

void TestOffsetEdits::fastFillOrder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QStringList>("order");  // "<frame position>:<angle>" from the first
    QTest::newRow("mode 1") << 1 << false << QStringList{"0:0", "1:0", "2:0"};
    QTest::newRow("mode 5") << 5 << false
                            << QStringList{"0:0", "0:1", "0:2", "0:3", "0:4", "1:0", "1:1", "1:2",
                                           "1:3", "1:4", "2:0", "2:1", "2:2", "2:3", "2:4"};
    QTest::newRow("mode 5 inverted")
        << 5 << true << QStringList{"0:4", "0:5", "0:6", "0:7", "0:8", "1:4", "1:5", "1:6",
                                    "1:7", "1:8", "2:4", "2:5", "2:6", "2:7", "2:8"};
    QStringList eight;
    for (int frame = 0; frame < 3; ++frame)
        for (int angle = 0; angle < 8; ++angle)
            eight << QStringLiteral("%1:%2").arg(frame).arg(angle);
    QTest::newRow("mode 8") << 8 << false << eight;
}

void TestOffsetEdits::fastFillOrder()
{
    QFETCH(int, mode);
    QFETCH(bool, invert);
    QFETCH(QStringList, order);
    fastfill::Position at{0, order.first().section(':', 1).toInt()};
    QStringList walked{QStringLiteral("%1:%2").arg(at.frame).arg(at.angle)};
    while (const auto next = fastfill::next(at, 3, mode, invert)) {
        at = *next;
        walked << QStringLiteral("%1:%2").arg(at.frame).arg(at.angle);
        QVERIFY(walked.size() <= 30);
    }
    QCOMPARE(walked, order);
}

// Frames of kinds 5 (inverted), 1 and 8 in a row: each takes the angles of
// its own kind, a frame of one picture a single pick.
void TestOffsetEdits::fastFillFollowsEachFramesKind()
{
    const QList<int> kinds{5, 1, 8};
    fastfill::Position at{0, 4};
    QStringList walked{"0:4"};
    while (const auto next = fastfill::next(at, kinds, true)) {
        at = *next;
        walked << QStringLiteral("%1:%2").arg(at.frame).arg(at.angle);
        QVERIFY(walked.size() <= 30);
    }
    QCOMPARE(walked, (QStringList{"0:4", "0:5", "0:6", "0:7", "0:8", "1:0", "2:0", "2:1", "2:2",
                                  "2:3", "2:4", "2:5", "2:6", "2:7"}));
}

void TestOffsetEdits::relativeChangeAddsUpMoves()
{
    RelativeChange change;
    const GridSlot a0{"A0", 0};
    const GridSlot b3{"B3", 1};
    change.moved(a0, {5, 10}, {3, 10});
    change.moved(b3, {0, 0}, {0, 0});  // no move: B3 made nothing
    change.moved(b3, {7, 7}, {8, 4});
    change.moved(a0, {3, 10}, {2, 10});
    QCOMPARE(change.total(), (SpriteOffset{-2, -3}));
    QCOMPARE(change.madeAt(), (QList<GridSlot>{a0, b3}));
    change.clear();
    QCOMPARE(change.total(), SpriteOffset());
    QVERIFY(change.madeAt().isEmpty());
}

// clang-format off
// However far past the limit an edit would take them, offsets stay within
// what the project file and the game accept: -32767 to 32767.
void TestOffsetEdits::offsetsStayWithinTheLimit_data()
{
    QTest::addColumn<LimitEdit>("edit");
    QTest::addColumn<QString>("offset");
    const GridSlot a0{"A0", 0}, a1{"A1", 0}, a7{"A7", 0}, b0{"B0", 0}, c0{"C0", 0};
    const auto row = [](const char* name, LimitEdit edit, const char* offset) {
        QTest::newRow(name) << edit << QString(offset);
    };
    row("typed or dragged past it", [=](OffsetEdits& e) {
        e.set(a0, {40000, -40000});
        return e.effective(a0);
    }, "32767,-32767");
    row("nudged past it", [=](OffsetEdits& e) {
        e.set(a0, {32767, -32767});
        e.nudge(a0, -5, 5);
        return e.effective(a0);
    }, "32767,-32767");
    row("nudged past it, mirrored", [=](OffsetEdits& e) {
        e.set(a0, {32767, 0});
        e.nudge(a0, 3, 0, true);
        return e.effective(a0);
    }, "32767,0");
    row("pasted from past it", [=](OffsetEdits& e) {
        e.paste(a0, {50000, -50000}, OffsetEdits::Axes::Both);
        return e.effective(a0);
    }, "32767,-32767");
    row("moved past it", [=](OffsetEdits& e) {
        e.set(a0, {32700, -32700});
        e.move({a0}, {100, -100});
        return e.effective(a0);
    }, "32767,-32767");
    row("a relative change applied past it", [=](OffsetEdits& e) {
        e.applyTo(a0, {b0}, OffsetEdits::Apply::Relative, {1000, 0});
        return e.effective(b0);
    }, "32767,29");
    // x' = 20 - x - 1.
    row("the mirrored side of a pair past it", [=](OffsetEdits& e) {
        e.set(a1, {-32767, 5});
        e.keepPairMirrored(a1, 5);
        return e.effective(a7);
    }, "32767,5");
    row("a preset on a picture of 70000 x 90000", [=](OffsetEdits& e) {
        OffsetPreset::apply(e, OffsetPreset::Kind::Centred, {c0}, limitImages());
        return e.effective(c0);
    }, "32767,32767");
    row("a frame pasted relative past it", [=](OffsetEdits& e) {
        e.set(a0, {10 + 1000, 29});
        SkinInput kinds;
        kinds.rotationMode = 1;
        const FrameOffsets::Copied copied = FrameOffsets::copy(e, "A", 0, 1, false);
        FrameOffsets::paste(e, copied, {"B"}, 0, OffsetEdits::Apply::Relative, kinds);
        return e.effective(b0);
    }, "32767,29");
    // Each move spans the whole range: added up they would overflow.
    row("a relative change of many moves", [=](OffsetEdits& e) {
        RelativeChange change;
        for (int i = 0; i < 40000; ++i)
            change.moved(a0, {-32767, 0}, {32767, 0});
        e.move({a0}, change.total());
        return e.effective(a0);
    }, "32767,29");
}
// clang-format on

void TestOffsetEdits::offsetsStayWithinTheLimit()
{
    QFETCH(LimitEdit, edit);
    QFETCH(QString, offset);
    SkinOffsets offsets;
    OffsetEdits edits(offsets, limitImages());
    QCOMPARE(name(edit(edits)), offset);
    // What is stored is what the project file accepts.
    for (const auto& pair : qAsConst(offsets))
        for (const std::optional<SpriteOffset>& set : pair)
            if (set)
                QVERIFY(qAbs(set->x) <= 32767 && qAbs(set->y) <= 32767);
}

QTEST_GUILESS_MAIN(TestOffsetEdits)
#include "tst_offsetedits.moc"
