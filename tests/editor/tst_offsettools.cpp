// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/frameoffsets.h"
#include "editor/offsetpreset.h"
#include "editor/offsetpreview.h"

#include <QtTest>

// The aids around the offsets, without the window: presets, frame copies,
// and what the preview paints for tinted onion frames and a reference
// picture (read from the rendered pixels).
class TestOffsetTools : public QObject {
    Q_OBJECT

private slots:
    void presets_data();
    void presets();
    void presetsSkipSlotsWithoutImage();
    void frameCopies_data();
    void frameCopies();
    void frameCopiesAcrossKinds();
    void onionFrames_data();
    void onionFrames();
    void tintedOnionAndReference();
};

namespace {

using Kind = OffsetPreset::Kind;

QString text(const SpriteOffset& o)
{
    return QStringLiteral("%1,%2").arg(o.x).arg(o.y);
}

QString text(const std::optional<SpriteOffset>& o)
{
    return o ? text(*o) : QStringLiteral("none");
}

// Frame A's images are 10 x 20, B's 16 x 30, C's 7 x 9; view B2 carries
// grAb 1, 1 in its file; D has no image at all.
SlotImage imageOf(const GridSlot& slot)
{
    const QChar frame = slot.key.at(0);
    SlotImage image;
    image.size = frame == 'A'   ? QSize(10, 20)
                 : frame == 'B' ? QSize(16, 30)
                 : frame == 'C' ? QSize(7, 9)
                                : QSize();
    if (slot.key == "B2")
        image.fileOffset = SpriteOffset{1, 1};
    return image;
}

QImage filled(const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

}  // namespace

void TestOffsetTools::presets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("offset");
    QTest::newRow("bottom-centre") << int(Kind::BottomCentre) << QSize(41, 57) << "20,56";
    QTest::newRow("on the floor") << int(Kind::OnTheFloor) << QSize(41, 57) << "20,53";
    QTest::newRow("centred") << int(Kind::Centred) << QSize(41, 57) << "20,28";
    QTest::newRow("centred, even") << int(Kind::Centred) << QSize(8, 8) << "4,4";
    QTest::newRow("on the floor, shorter than its sink")
        << int(Kind::OnTheFloor) << QSize(3, 2) << "1,-2";
}

void TestOffsetTools::presets()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(QString, offset);
    QCOMPARE(text(OffsetPreset::of(Kind(kind), size)), offset);
    QCOMPARE(OffsetPreset::names().size(), 3);
}

void TestOffsetTools::presetsSkipSlotsWithoutImage()
{
    SkinOffsets offsets;
    OffsetEdits edits(offsets, imageOf);
    OffsetPreset::apply(edits, Kind::OnTheFloor, {{"A0", 0}, {"B3", 1}, {"D0", 0}}, imageOf);
    QCOMPARE(text(offsets.value("A0")[0]), QStringLiteral("5,16"));
    QCOMPARE(text(offsets.value("B3")[1]), QStringLiteral("8,26"));
    QVERIFY(!offsets.contains("D0"));
}

void TestOffsetTools::frameCopies_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QStringList>("expected");  // B0 B1 B2 B5 C0 A0, standing
    // A0 set to 7,15 (2 right of and 4 above its bottom-centre 5,19); A1
    // bottom-centre 5,19; A2 set to 6,18. B5, the mirror of B3, follows B3
    // (A3's 5,19) by B's width 16.
    QTest::newRow("absolute") << false
                              << QStringList{"7,15", "5,19", "6,18", "10,19", "7,15", "7,15"};
    // Each view from its own: B's bottom-centre 8,29; B2's file 1,1; C's
    // 3,8. A2 lay at +1,-1 from its bottom-centre.
    QTest::newRow("relative") << true << QStringList{"10,25", "8,29", "2,0", "7,29", "5,4", "7,15"};
}

void TestOffsetTools::frameCopies()
{
    QFETCH(bool, relative);
    QFETCH(QStringList, expected);
    SkinOffsets offsets;
    offsets["A0"][0] = SpriteOffset{7, 15};
    offsets["A2"][0] = SpriteOffset{6, 18};
    offsets["A0"][1] = SpriteOffset{99, 99};  // crouching: another posture, not copied
    OffsetEdits edits(offsets, imageOf);
    const FrameOffsets::Copied copied = FrameOffsets::copy(edits, "A", 0, 5, false);
    QCOMPARE(copied.offsets.keys(), (QList<int>{0, 1, 2, 3, 4}));
    SkinInput kinds;
    kinds.rotationMode = 5;
    FrameOffsets::paste(edits, copied, {"B", "C", "A"}, 0,
                        relative ? OffsetEdits::Apply::Relative : OffsetEdits::Apply::Absolute,
                        kinds);
    QStringList got;
    for (const QString key : {"B0", "B1", "B2", "B5", "C0", "A0"})
        got << text(offsets.value(key)[0]);
    QCOMPARE(got, expected);
    QVERIFY(!offsets.value("B0")[1]);
}

// Each frame takes the views its own kind writes: a frame of one picture
// only its view 0, a frame of five its half with the other side mirrored.
void TestOffsetTools::frameCopiesAcrossKinds()
{
    SkinOffsets offsets;
    for (int digit = 0; digit < 8; ++digit)
        offsets["A" + QString::number(digit)][0] = SpriteOffset{digit, 10 + digit};
    OffsetEdits edits(offsets, imageOf);
    SkinInput kinds;
    kinds.rotationMode = 8;
    kinds.frameKinds = {{"B", 1}, {"C", 5}};
    const FrameOffsets::Copied copied = FrameOffsets::copy(edits, "A", 0, 8, false);
    QCOMPARE(copied.offsets.size(), 8);
    FrameOffsets::paste(edits, copied, {"B", "C"}, 0, OffsetEdits::Apply::Absolute, kinds);
    QStringList got;
    for (const QString key : {"B0", "B1", "C0", "C1", "C3", "C4", "C5", "C6", "C7"})
        got << text(offsets.value(key)[0]);
    // C is 7 wide: C5 = C3 mirrored (7 - 3 - 1), C6 = C2's, C7 = C1's.
    QCOMPARE(got,
             (QStringList{"0,10", "none", "0,10", "1,11", "3,13", "4,14", "3,13", "4,12", "5,11"}));

    // A frame of five hands its mirrored sides on once they carry offsets,
    // so a frame of eight gets all eight views.
    kinds.frameKinds = {{"C", 5}};
    const FrameOffsets::Copied five = FrameOffsets::copy(edits, "C", 0, 5, false);
    QCOMPARE(five.offsets.keys(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    FrameOffsets::paste(edits, five, {"B"}, 0, OffsetEdits::Apply::Absolute, kinds);
    QCOMPARE(text(offsets.value("B7")[0]), QStringLiteral("5,11"));
}

void TestOffsetTools::onionFrames_data()
{
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");  // frame and side, farthest first
    const QStringList eight{"A", "B", "C", "D", "E", "F", "G", "H"};
    QTest::newRow("one each side") << eight << "D" << 1 << QStringList{"E+1", "C-1"};
    QTest::newRow("three each side")
        << eight << "D" << 3 << QStringList{"G+3", "A-3", "F+2", "B-2", "E+1", "C-1"};
    QTest::newRow("round the start")
        << eight << "A" << 2 << QStringList{"C+2", "G-2", "B+1", "H-1"};
    QTest::newRow("short list: each frame once")
        << QStringList{"A", "B", "C"} << "A" << 3 << QStringList{"B+1", "C-1"};
    QTest::newRow("alone") << QStringList{"A"} << "A" << 2 << QStringList{};
    QTest::newRow("not in the list") << eight << "Z" << 2 << QStringList{};
}

void TestOffsetTools::onionFrames()
{
    QFETCH(QStringList, frames);
    QFETCH(QString, current);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const OffsetPreview::OnionFrame& f : OffsetPreview::onionFrames(frames, current, count))
        got << f.frame + (f.side > 0 ? "+" : "") + QString::number(f.side);
    QCOMPARE(got, expected);
}

// A reference picture under everything, an onion frame tinted and faded
// over it, the sprite on top: each where its offsets put it.
void TestOffsetTools::tintedOnionAndReference()
{
    const QSize canvas(200, 160);
    const int scale = 2;
    const QRgb grey = qRgb(100, 100, 100);
    const QRgb red = qRgb(255, 0, 0);
    const QColor tint(0, 0, 255);
    const PreviewLayer reference{filled(QSize(20, 10), grey), {10, 9}, false, 1.0};
    const PreviewLayer onion{filled(QSize(6, 6), red), {-4, 5}, false, 0.5, tint};
    const PreviewLayer sprite{filled(QSize(4, 4), red), {2, 3}, false, 1.0};
    const QImage image = OffsetPreview::render(canvas, scale, {reference, onion, sprite});
    const QPoint o = OffsetPreview::origin(canvas);
    auto pixelAt = [&](const SpriteOffset& offset, int x, int y) {
        return image.pixel(o + QPoint((x - offset.x) * scale, (y - offset.y) * scale));
    };
    // The sprite covers the reference; the reference shows beside it.
    QCOMPARE(pixelAt({2, 3}, 0, 0), red);
    QCOMPARE(pixelAt({10, 9}, 0, 0), grey);
    // The onion frame: red mixed 60 % towards blue, then half over grey.
    const QRgb onionPixel = pixelAt({-4, 5}, 1, 1);
    const int tintedRed = qRound(255 * (1 - OffsetPreview::tintStrength));
    const int tintedBlue = qRound(255 * OffsetPreview::tintStrength);
    QVERIFY2(std::abs(qRed(onionPixel) - (tintedRed + 100) / 2) <= 2,
             qPrintable(QString::number(onionPixel, 16)));
    QVERIFY2(std::abs(qBlue(onionPixel) - (tintedBlue + 100) / 2) <= 2,
             qPrintable(QString::number(onionPixel, 16)));
    QVERIFY(std::abs(qGreen(onionPixel) - 50) <= 2);
    // A tint keeps transparent pixels transparent.
    QImage holed = filled(QSize(3, 1), red);
    holed.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage tinted = OffsetPreview::shownImage({holed, {}, false, 1.0, tint});
    QCOMPARE(qAlpha(tinted.pixel(1, 0)), 0);
    QCOMPARE(qAlpha(tinted.pixel(0, 0)), 255);
}

QTEST_MAIN(TestOffsetTools)
#include "tst_offsettools.moc"
