// SPDX-License-Identifier: GPL-3.0-or-later
// The offsets part of the window: the preview as the game places sprites
// (read from the widget's pixels), edits by key, mouse, fields and buttons,
// onion skin, the mirrored side, the animation and fast fill.
#include "app/mainwindow.h"
#include "editor/offsetpreview.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/spritesheetwindow.h"

class TestOffsetsView : public QObject {
    Q_OBJECT

private slots:
    void offAtStart();
    void previewShowsFloorOriginAndSprite();
    void keysAndDragMoveTheSprite();
    void fieldsResetCopyAndPaste();
    void applyButtons();
    void onionSkin();
    void mirroredSide();
    void animation();
    void fastFill();
    void refreshShowsOffsetsSetFromOutside();
    void relativeChangeStaysWhateverIsShown();
    void pairsStayMirrored();
    void applyToARangeOfFrames();
    void onionSkinOfAFrameOfOnePicture();
};

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb green = qRgb(0, 255, 0);

QString name(const std::optional<SpriteOffset>& o)
{
    return o ? QStringLiteral("%1,%2").arg(o->x).arg(o->y) : QStringLiteral("none");
}

std::optional<SpriteOffset> setOffset(const MainWindow& w, const QString& key, int posture = 0)
{
    return w.skinOffsets.value(key)[size_t(posture)];
}

// Writes an image of one colour and puts it into the standing slot.
void give(MainWindow& w, const QString& key, const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = ".tempassets/" + key + ".png";
    QVERIFY(image.save(path));
    w.skinDictionary[key].first = path;
}

QImage shot(MainWindow& w)
{
    return w.skinImg->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The canvas point of sprite pixel (x, y) of an image drawn with `offset`.
QPoint at(MainWindow& w, const SpriteOffset& offset, int x, int y)
{
    const QPoint origin = OffsetPreview::origin(w.skinImg->contentsRect().size());
    const int s = w.skinOffsetScale;
    return origin + QPoint((x - offset.x) * s + s / 2, (y - offset.y) * s + s / 2);
}

void showOffsets(MainWindow& w)
{
    // The panel open as a user has it, its buttons laid out to be clicked.
    if (w.skinOffsetsPanel->isHidden())
        w.skinOffsetsToggle->click();
    w.skinOffsetsShown->setChecked(true);
    w.skinImg->grab();  // paints once, which settles the scale
}

}  // namespace

void TestOffsetsView::offAtStart()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(!w.skinOffsetsShown->isChecked());
    QVERIFY(!w.skinAdvanceAfterPick->isChecked());
    QVERIFY(w.skinOffsetsPanel->isHidden());
    QCOMPARE(w.skinPlayTics->value(), 4);
    QCOMPARE(w.skinPlayButton->text(), QStringLiteral("Play"));
    QCOMPARE(w.skinImg->focusPolicy(), Qt::NoFocus);
    // The plain preview paints its pixmap as before.
    QVERIFY(!w.skinImg->pixmap(Qt::ReturnByValue).isNull());
    const QPoint origin = OffsetPreview::origin(w.skinImg->contentsRect().size());
    QVERIFY(shot(w).pixel(2, origin.y()) != OffsetPreview::floorColour.rgb());
    w.skinOffsetsToggle->click();
    QVERIFY(!w.skinOffsetsPanel->isHidden());
}

void TestOffsetsView::previewShowsFloorOriginAndSprite()
{
    WorkDir dir;
    MainWindow w;
    give(w, "A0", QSize(10, 12), red);
    w.updateAngle(0);
    showOffsets(w);
    QCOMPARE(w.skinImg->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(w.skinOffsetScale, 8);
    QCOMPARE(w.skinOffsetX->value(), 5);
    QCOMPARE(w.skinOffsetY->value(), 11);
    const QImage image = shot(w);
    const QPoint origin = OffsetPreview::origin(w.skinImg->contentsRect().size());
    QCOMPARE(image.pixel(2, origin.y()), OffsetPreview::floorColour.rgb());
    QCOMPARE(image.pixel(origin + QPoint(0, -4)), OffsetPreview::originColour.rgb());
    const SpriteOffset offset{5, 11};
    QCOMPARE(image.pixel(at(w, offset, 0, 0)), red);
    QCOMPARE(image.pixel(at(w, offset, 9, 11)), red);
    QVERIFY(image.pixel(at(w, offset, 10, 5)) != red);
    QVERIFY(image.pixel(at(w, offset, -1, 5)) != red);
    QVERIFY(image.pixel(at(w, offset, 4, -1)) != red);

    w.skinOffsetsShown->setChecked(false);
    QCOMPARE(w.skinImg->focusPolicy(), Qt::NoFocus);
    QVERIFY(shot(w).pixel(2, origin.y()) != OffsetPreview::floorColour.rgb());
}

void TestOffsetsView::keysAndDragMoveTheSprite()
{
    WorkDir dir;
    MainWindow w;
    give(w, "A0", QSize(10, 12), red);
    w.updateAngle(0);
    showOffsets(w);

    QTest::keyClick(w.skinImg, Qt::Key_Left);
    QCOMPARE(name(setOffset(w, "A0")), "6,11");
    QTest::keyClick(w.skinImg, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(name(setOffset(w, "A0")), "6,3");
    QTest::keyClick(w.skinImg, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(w.skinImg, Qt::Key_Up);
    QCOMPARE(name(setOffset(w, "A0")), "-2,4");
    QCOMPARE(w.skinOffsetX->value(), -2);
    QCOMPARE(w.skinOffsetY->value(), 4);
    QCOMPARE(shot(w).pixel(at(w, {-2, 4}, 0, 0)), red);
    QVERIFY(!setOffset(w, "A0", 1));

    // Dragged two sprite pixels right and one up.
    const int s = w.skinOffsetScale;
    const QPoint from(300, 200);
    QTest::mousePress(w.skinImg, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(2 * s + 1, -s), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.skinImg, &move);
    QTest::mouseRelease(w.skinImg, Qt::LeftButton, Qt::NoModifier, from + QPoint(2 * s + 1, -s));
    QCOMPARE(name(setOffset(w, "A0")), "-4,5");
    const QImage image = shot(w);
    QCOMPARE(image.pixel(at(w, {-4, 5}, 0, 0)), red);
    QVERIFY(image.pixel(at(w, {-2, 4}, 0, 0)) != red);

    // The other posture is a slot of its own.
    w.skinCrouchingShown->setChecked(true);
    QTest::keyClick(w.skinImg, Qt::Key_Left);
    QVERIFY(setOffset(w, "A0", 1).has_value());
    QCOMPARE(name(setOffset(w, "A0")), "-4,5");
}

void TestOffsetsView::fieldsResetCopyAndPaste()
{
    WorkDir dir;
    MainWindow w;
    give(w, "A0", QSize(10, 12), red);
    give(w, "B0", QSize(6, 20), blue);
    w.updateAngle(0);
    showOffsets(w);

    w.skinOffsetX->setValue(3);
    w.skinOffsetY->setValue(17);
    QCOMPARE(name(setOffset(w, "A0")), "3,17");
    QCOMPARE(w.skinOffsetSource->text(), QStringLiteral("set here"));
    QTest::mouseClick(w.skinOffsetCopy, Qt::LeftButton);
    QVERIFY(w.skinOffsetPaste->isEnabled());
    QTest::mouseClick(w.skinOffsetReset, Qt::LeftButton);
    QVERIFY(!w.skinOffsets.contains("A0"));
    QCOMPARE(w.skinOffsetX->value(), 5);
    QCOMPARE(w.skinOffsetY->value(), 11);
    QCOMPARE(w.skinOffsetSource->text(), QStringLiteral("bottom centre"));

    w.skinFrame->setValue(1);  // frame B: bottom centre 3, 19
    QCOMPARE(w.skinOffsetX->value(), 3);
    QTest::mouseClick(w.skinOffsetPasteY, Qt::LeftButton);
    QCOMPARE(name(setOffset(w, "B0")), "3,17");
    w.skinOffsetX->setValue(9);
    QTest::mouseClick(w.skinOffsetPasteX, Qt::LeftButton);
    QCOMPARE(name(setOffset(w, "B0")), "3,17");
    QTest::mouseClick(w.skinOffsetReset, Qt::LeftButton);
    QTest::mouseClick(w.skinOffsetPasteX, Qt::LeftButton);
    QCOMPARE(name(setOffset(w, "B0")), "3,19");
    QTest::mouseClick(w.skinOffsetReset, Qt::LeftButton);
    QTest::mouseClick(w.skinOffsetPaste, Qt::LeftButton);
    QCOMPARE(name(setOffset(w, "B0")), "3,17");
    QCOMPARE(shot(w).pixel(at(w, {3, 17}, 0, 0)), blue);
}

void TestOffsetsView::applyButtons()
{
    WorkDir dir;
    MainWindow w;
    for (int digit = 0; digit < 8; ++digit)
        give(w, QStringLiteral("A%1").arg(digit), QSize(10 + 2 * digit, 12), red);
    give(w, "B0", QSize(4, 4), blue);
    w.updateAngle(0);
    showOffsets(w);

    // Relative: the others move as A0 moved since it was shown.
    QTest::keyClick(w.skinImg, Qt::Key_Right);
    QTest::keyClick(w.skinImg, Qt::Key_Right);
    QCOMPARE(w.skinOffsetChange->text(), QStringLiteral("Change: -2, 0"));
    w.skinApplyRelative->setChecked(true);
    QTest::mouseClick(w.skinApplyAngles, Qt::LeftButton);
    QCOMPARE(name(setOffset(w, "A0")), "3,11");
    QCOMPARE(name(setOffset(w, "A1")), "4,11");  // 12 wide: 6 - 2
    QCOMPARE(name(setOffset(w, "A4")), "7,11");  // 18 wide: 9 - 2
    // Mode 5 writes angles 0 to 4; the other side of a pair takes its
    // source's offsets as the game mirrors them: A3 (16 wide) at 6 is A5
    // (20 wide) at 20 - 6 - 1.
    QCOMPARE(name(setOffset(w, "A5")), "13,11");
    QCOMPARE(w.skinOffsetChange->text(), QStringLiteral("Change: 0, 0"));
    QTest::mouseClick(w.skinApplyAngles, Qt::LeftButton);  // nothing more to apply
    QCOMPARE(name(setOffset(w, "A1")), "4,11");

    // Absolute: every frame of the list at this angle gets A0's offsets.
    w.skinApplyAbsolute->setChecked(true);
    QTest::mouseClick(w.skinApplyFrames, Qt::LeftButton);
    for (const QString& frame : w.skinFrameButton)
        QCOMPARE(name(setOffset(w, frame + "0")), "3,11");
    QVERIFY(!w.skinOffsets.contains("I0"));
    QCOMPARE(name(setOffset(w, "A1")), "4,11");
}

void TestOffsetsView::onionSkin()
{
    WorkDir dir;
    MainWindow w;
    give(w, "A0", QSize(20, 20), red);
    give(w, "B0", QSize(4, 4), blue);
    give(w, "C0", QSize(20, 20), green);
    w.skinFrame->setValue(1);
    showOffsets(w);
    const QImage without = shot(w);
    // A0 is 20 x 20 at (10, 19); B0 4 x 4 at (2, 3): A0's pixel (0, 10) is
    // B0's pixel (-8, -6).
    const QPoint onionOnly = at(w, {2, 3}, -8, -6);
    const QRgb background = without.pixel(onionOnly);
    QVERIFY(background != red);

    w.skinOnionShown->setChecked(true);
    QImage image = shot(w);
    QCOMPARE(image.pixel(at(w, {2, 3}, 1, 1)), blue);  // the sprite over it
    const QRgb mixed = image.pixel(onionOnly);
    QVERIFY(mixed != background && mixed != red);
    QVERIFY(qRed(mixed) > qRed(background) && qRed(mixed) < 255);

    // A reference frame picked by hand, aligned by its own offsets.
    w.skinOnionFrame->setCurrentText("C");
    image = shot(w);
    QVERIFY(qGreen(image.pixel(onionOnly)) > qGreen(background));
    QVERIFY(qRed(image.pixel(onionOnly)) <= qRed(background) + 1);
    w.skinOffsets["C0"][0] = SpriteOffset{-30, 19};  // moves it right of B
    w.refreshOffsetsView();
    image = shot(w);
    QCOMPARE(image.pixel(onionOnly), background);
}

void TestOffsetsView::mirroredSide()
{
    WorkDir dir;
    MainWindow w;
    // Angle 45 degrees of frame A: columns 0, 1 red, 2, 3 blue.
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(red);
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            image.setPixel(x, y, blue);
    QVERIFY(image.save(".tempassets/a1.png"));
    w.skinDictionary["A1"].first = ".tempassets/a1.png";
    w.skinOffsets["A1"][0] = SpriteOffset{1, 1};
    w.skinAngle->setValue(1);
    showOffsets(w);
    QCOMPARE(shot(w).pixel(at(w, {1, 1}, 0, 0)), red);
    QCOMPARE(shot(w).pixel(at(w, {1, 1}, 3, 0)), blue);

    w.skinMirrorShown->setChecked(true);
    // Flipped, with x' = 4 - 1 - 1 = 2: the origin pixel (red) stays, red
    // goes right of it and blue left.
    QImage mirrored = shot(w);
    QCOMPARE(mirrored.pixel(at(w, {2, 1}, 0, 0)), blue);
    QCOMPARE(mirrored.pixel(at(w, {2, 1}, 1, 0)), blue);
    QCOMPARE(mirrored.pixel(at(w, {2, 1}, 2, 0)), red);
    QCOMPARE(mirrored.pixel(at(w, {2, 1}, 3, 0)), red);
    // Dragging the flipped sprite right moves the file's origin right.
    QTest::keyClick(w.skinImg, Qt::Key_Right);
    QCOMPARE(name(setOffset(w, "A1")), "2,1");
    // Front and back have no other side.
    w.skinAngle->setValue(0);
    give(w, "A0", QSize(4, 2), red);
    w.updateAngle(0);
    QTest::keyClick(w.skinImg, Qt::Key_Right);
    QCOMPARE(name(setOffset(w, "A0")), "1,1");
}

void TestOffsetsView::animation()
{
    WorkDir dir;
    MainWindow w;
    give(w, "A0", QSize(6, 6), red);
    give(w, "B0", QSize(6, 6), blue);
    give(w, "C0", QSize(6, 6), green);
    w.skinOffsets["B0"][0] = SpriteOffset{-4, 5};
    w.skinOffsets["C0"][0] = SpriteOffset{8, 2};
    w.skinOffsetsToggle->click();
    w.skinPlayFrom->setCurrentText("A");
    w.skinPlayTo->setCurrentText("C");
    w.skinPlayTics->setValue(2);
    QTest::mouseClick(w.skinPlayButton, Qt::LeftButton);
    QCOMPARE(w.skinPlayButton->text(), QStringLiteral("Stop"));
    QVERIFY(w.skinPlayTimer->isActive());

    const QList<QPair<SpriteOffset, QRgb>> frames{{{3, 5}, red}, {{-4, 5}, blue}, {{8, 2}, green}};
    QSet<int> seen;
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < 3 && clock.elapsed() < 5000) {
        QTest::qWait(5);
        const int shown = w.skinPlayShown;
        const QImage image = shot(w);
        const auto& frame = frames.at(shown);
        QCOMPARE(image.pixel(at(w, frame.first, 0, 0)), frame.second);
        QCOMPARE(image.pixel(at(w, frame.first, 5, 5)), frame.second);
        seen.insert(shown);
    }
    QCOMPARE(seen.size(), 3);
    QTest::mouseClick(w.skinPlayButton, Qt::LeftButton);
    QCOMPARE(w.skinPlayButton->text(), QStringLiteral("Play"));
    QVERIFY(!w.skinPlayTimer->isActive());
}

void TestOffsetsView::fastFill()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QImage sheet(20, 12, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    for (int y = 2; y < 7; ++y)
        for (int x = 3; x < 10; ++x)
            sheet.setPixel(x, y, qRgba(30, 160, 90, 255));
    QVERIFY(sheet.save("sheet.png"));
    dialogs.openFileAnswers.enqueue(dir.filePath("sheet.png"));
    QTest::mouseClick(w.spritesheetButton, Qt::LeftButton);
    QVERIFY(w.w);

    w.skinOffsets["A0"][0] = SpriteOffset{40, 40};
    w.skinOffsets["A0"][1] = SpriteOffset{1, 1};
    w.skinAdvanceAfterPick->setChecked(true);
    QStringList filled;
    for (int pick = 0; pick < 7; ++pick) {
        filled << w.skinFrameName + QString::number(w.skinAngle->value());
        QTest::mousePress(w.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    }
    QCOMPARE(filled, QStringList({"A0", "A1", "A2", "A3", "A4", "B0", "B1"}));
    QCOMPARE(w.skinFrameName, QStringLiteral("B"));
    QCOMPARE(w.skinAngle->value(), 2);
    QCOMPARE(w.skinDictionary.value("A3").first,
             QStringLiteral(".tempassets/spritesheet_piece_3.png"));
    QCOMPARE(w.skinDictionary.value("B1").first,
             QStringLiteral(".tempassets/spritesheet_piece_6.png"));
    // The picked image lost the offsets set for the one it replaced.
    QVERIFY(!setOffset(w, "A0"));
    QCOMPARE(name(setOffset(w, "A0", 1)), "1,1");

    // Without the switch the slot stays.
    w.skinAdvanceAfterPick->setChecked(false);
    QTest::mousePress(w.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    QCOMPARE(w.skinAngle->value(), 2);
    QCOMPARE(w.skinFrameName, QStringLiteral("B"));
}

void TestOffsetsView::refreshShowsOffsetsSetFromOutside()
{
    WorkDir dir;
    MainWindow w;
    give(w, "A0", QSize(10, 12), red);
    w.updateAngle(0);
    showOffsets(w);
    w.skinOffsets["A0"][0] = SpriteOffset{-1, 30};
    w.refreshOffsetsView();
    QCOMPARE(w.skinOffsetX->value(), -1);
    QCOMPARE(w.skinOffsetY->value(), 30);
    QCOMPARE(shot(w).pixel(at(w, {-1, 30}, 0, 0)), red);
}

// The change shown stays until applied, whatever angle or frame is looked
// at meanwhile, and the slot it was made on is not moved twice.
void TestOffsetsView::relativeChangeStaysWhateverIsShown()
{
    WorkDir dir;
    MainWindow w;
    for (int digit = 0; digit < 8; ++digit)
        give(w, QStringLiteral("A%1").arg(digit), QSize(10, 12), red);
    give(w, "B1", QSize(10, 12), blue);
    w.updateAngle(0);
    showOffsets(w);
    w.skinApplyRelative->setChecked(true);

    QTest::keyClick(w.skinImg, Qt::Key_Right);
    QTest::keyClick(w.skinImg, Qt::Key_Up);
    QCOMPARE(w.skinOffsetChange->text(), QStringLiteral("Change: -1, 1"));
    w.skinAngle->setValue(2);
    w.skinFrame->setValue(1);
    w.skinFrame->setValue(0);
    w.skinAngle->setValue(1);
    QCOMPARE(w.skinOffsetChange->text(), QStringLiteral("Change: -1, 1"));
    // Applied from another angle than the one moved: every other angle
    // moves by the change, the one moved keeps its own.
    QTest::mouseClick(w.skinApplyAngles, Qt::LeftButton);
    QCOMPARE(name(setOffset(w, "A0")), "4,12");
    for (const QString key : {"A1", "A2", "A3", "A4"})
        QCOMPARE(name(setOffset(w, key)), "4,12");
    QCOMPARE(w.skinOffsetChange->text(), QStringLiteral("Change: 0, 0"));
    // A reset ends a change in hand too.
    QTest::keyClick(w.skinImg, Qt::Key_Left);
    QCOMPARE(w.skinOffsetChange->text(), QStringLiteral("Change: 1, 0"));
    QTest::mouseClick(w.skinOffsetReset, Qt::LeftButton);
    QCOMPARE(w.skinOffsetChange->text(), QStringLiteral("Change: 0, 0"));
}

// In a frame of five views both sides of a pair always carry one offset,
// mirrored, whichever side was edited, so that switching the invert switch
// or the frame's kind writes the same placement.
void TestOffsetsView::pairsStayMirrored()
{
    WorkDir dir;
    MainWindow w;
    give(w, "A1", QSize(10, 12), red);
    give(w, "A7", QSize(10, 12), red);
    w.skinAngle->setValue(1);
    showOffsets(w);
    w.skinOffsetX->setValue(2);
    QCOMPARE(name(setOffset(w, "A1")), "2,11");
    QCOMPARE(name(setOffset(w, "A7")), "7,11");  // 10 - 2 - 1

    // The other half: the edit there reaches the first side.
    w.skinInvert->setChecked(true);
    QCOMPARE(w.skinAngle->value(), 7);
    QCOMPARE(w.skinOffsetX->value(), 7);
    QTest::keyClick(w.skinImg, Qt::Key_Left);
    QCOMPARE(name(setOffset(w, "A7")), "8,11");
    QCOMPARE(name(setOffset(w, "A1")), "1,11");

    // A frame of eight views draws both sides apart: no longer tied.
    w.setFrameKind("A", 8);
    QTest::keyClick(w.skinImg, Qt::Key_Left);
    QCOMPARE(name(setOffset(w, "A7")), "9,11");
    QCOMPARE(name(setOffset(w, "A1")), "1,11");
}

void TestOffsetsView::applyToARangeOfFrames()
{
    WorkDir dir;
    MainWindow w;
    for (const QString frame : {"A", "B", "C", "D", "E"})
        give(w, frame + "0", QSize(10, 12), red);
    w.setFrameKind("D", 8);
    showOffsets(w);
    QCOMPARE(w.skinApplyFrom->currentText(), QStringLiteral("A"));
    QCOMPARE(w.skinApplyTo->currentText(), QStringLiteral("H"));
    w.skinOffsetX->setValue(3);

    // Every frame: those of another kind than A's are left alone.
    QTest::mouseClick(w.skinApplyFrames, Qt::LeftButton);
    for (const QString key : {"B0", "C0", "E0"})
        QCOMPARE(name(setOffset(w, key)), "3,11");
    QVERIFY(!setOffset(w, "D0"));
    // Unless asked.
    w.skinApplyOtherKinds->setChecked(true);
    QTest::mouseClick(w.skinApplyFrames, Qt::LeftButton);
    QCOMPARE(name(setOffset(w, "D0")), "3,11");

    // A range by hand is taken whole.
    w.skinApplyOtherKinds->setChecked(false);
    w.skinOffsetX->setValue(1);
    w.skinApplyFrom->setCurrentText("C");
    w.skinApplyTo->setCurrentText("D");
    QTest::mouseClick(w.skinApplyFrames, Qt::LeftButton);
    QCOMPARE(name(setOffset(w, "B0")), "3,11");
    QCOMPARE(name(setOffset(w, "C0")), "1,11");
    QCOMPARE(name(setOffset(w, "D0")), "1,11");
    QCOMPARE(name(setOffset(w, "E0")), "3,11");
}

// A frame of one picture lies under every angle of the next frame.
void TestOffsetsView::onionSkinOfAFrameOfOnePicture()
{
    WorkDir dir;
    MainWindow w;
    give(w, "A0", QSize(20, 20), red);
    give(w, "A2", QSize(20, 20), green);
    give(w, "B2", QSize(4, 4), blue);
    w.skinFrame->setValue(1);
    w.skinAngle->setValue(2);
    showOffsets(w);
    w.skinOnionShown->setChecked(true);
    // A's pixel (0, 10) seen behind B, which stands at (2, 3).
    const QPoint onionOnly = at(w, {2, 3}, -8, -6);
    QVERIFY(qGreen(shot(w).pixel(onionOnly)) > qRed(shot(w).pixel(onionOnly)));
    w.setFrameKind("A", 1);
    QVERIFY(qRed(shot(w).pixel(onionOnly)) > qGreen(shot(w).pixel(onionOnly)));
}

QTEST_MAIN(TestOffsetsView)
#include "tst_offsetsview.moc"
