// SPDX-License-Identifier: GPL-3.0-or-later
// "Align to Anchors" through the window: the panel's button and the menu
// command, which views count as anchors, the message without any, and
// "Align new picks" on a sprite picked from a sheet.
#include "app/mainwindow.h"
#include "app/spritesheetwindow.h"
#include "editor/offsetpreview.h"
#include "packager/pngoffset.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

class TestAlignWindow : public QObject {
    Q_OBJECT

private slots:
    void alignsTheViewsThatAreNoAnchor();
    void withoutAnchorsNothingMoves();
    void alignNewPicks();
    void presetsAndFrameCopies();
    void onionBothSidesAndReference();
};

namespace {

// A body 11 wide and 16 tall, a gun of `gun` pixels to its right, `margin`
// columns of air on its left and two rows below: its middle column is
// margin + 5, its bottom row 16.
QImage gunner(int gun, int margin)
{
    QImage image(margin + 11 + gun + 1, 19, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 1; y <= 16; ++y)
        for (int x = margin; x < margin + 11; ++x)
            image.setPixel(x, y, qRgba(200, 40, 40, 255));
    for (int x = margin + 11; x < margin + 11 + gun; ++x)
        image.setPixel(x, 6, qRgba(40, 40, 200, 255));
    return image;
}

void give(MainWindow& w, const QString& key, const QImage& image,
          std::optional<SpriteOffset> grab = std::nullopt)
{
    const QString path = ".tempassets/" + key + ".png";
    QVERIFY(image.save(path));
    if (grab)
        QVERIFY(PngOffset::setInFile(path, grab->x, grab->y, nullptr)
                == PngOffset::Result::Written);
    w.skinDictionary[key].first = path;
}

std::optional<SpriteOffset> setOffset(const MainWindow& w, const QString& key)
{
    return w.skinOffsets.value(key)[0];
}

QString text(const std::optional<SpriteOffset>& o)
{
    return o ? QStringLiteral("%1,%2").arg(o->x).arg(o->y) : QStringLiteral("none");
}

// Frame A, the five views rotation mode 5 writes, as anchors on the body:
// set by hand, but view 4 by its file's grAb. Frame B without offsets.
void giveAnchoredSet(MainWindow& w, int anchorShift)
{
    const QList<int> guns{0, 4, 8, 12, 2};
    for (int d = 0; d < 5; ++d) {
        const QString key = "A" + QString::number(d);
        const SpriteOffset onBody{5 + anchorShift, 14};
        if (d == 4) {
            give(w, key, gunner(guns.at(d), 0), onBody);
        } else {
            give(w, key, gunner(guns.at(d), 0));
            w.skinOffsets[key][0] = onBody;
        }
        give(w, "B" + QString::number(d), gunner(20 - 3 * d, d));
    }
}

}  // namespace

void TestAlignWindow::alignsTheViewsThatAreNoAnchor()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QVERIFY(!w.skinAlignNewPicks->isChecked());
    giveAnchoredSet(w, 0);
    w.skinOffsetsToggle->click();
    QTest::mouseClick(w.skinAlignButton, Qt::LeftButton);
    QCOMPARE(dialogs.boxes(), QStringList());
    QCOMPARE(w.skinAlignStatus->text(), QStringLiteral("Aligned 5 sprites to 5 anchors."));
    for (int d = 0; d < 5; ++d) {
        // On the body, whatever the gun; the floor where the anchors have it.
        QCOMPARE(text(setOffset(w, "B" + QString::number(d))), QStringLiteral("%1,14").arg(d + 5));
        QCOMPARE(text(setOffset(w, "A" + QString::number(d))), d == 4 ? "none" : "5,14");
    }
    // Placeholders are left alone.
    QVERIFY(!w.skinOffsets.contains("C0"));
    QCOMPARE(w.skinOffsets.size(), 4 + 5);

    // The anchors move; the predicted views follow, for nobody set them.
    // The one the user changed since counts as an anchor.
    for (int d = 0; d < 4; ++d)
        w.skinOffsets["A" + QString::number(d)][0] = SpriteOffset{7, 14};
    w.skinOffsets["B3"][0] = SpriteOffset{1, 2};
    w.alignAnchorsAction->trigger();
    QCOMPARE(text(setOffset(w, "B0")), QStringLiteral("7,14"));
    QCOMPARE(text(setOffset(w, "B2")), QStringLiteral("9,14"));
    QCOMPARE(text(setOffset(w, "B3")), QStringLiteral("1,2"));
    QCOMPARE(w.skinAlignStatus->text(), QStringLiteral("Aligned 4 sprites to 6 anchors."));
    // The preview shows the offsets of the view at hand.
    QCOMPARE(w.skinOffsetX->value(), 7);
}

void TestAlignWindow::withoutAnchorsNothingMoves()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    for (int d = 0; d < 5; ++d)
        give(w, "B" + QString::number(d), gunner(3, d));
    w.alignAnchorsAction->trigger();
    QCOMPARE(dialogs.boxes(),
             QStringList{"information: No anchors: every sprite keeps bottom-centre. Set the "
                         "offsets of one sprite per angle first."});
    QVERIFY(w.skinOffsets.isEmpty());
}

void TestAlignWindow::alignNewPicks()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    giveAnchoredSet(w, 0);
    QImage sheet = gunner(9, 4).convertToFormat(QImage::Format_RGBA8888);
    QVERIFY(sheet.save("sheet.png"));
    dialogs.openFileAnswers.enqueue(dir.filePath("sheet.png"));
    QTest::mouseClick(w.spritesheetButton, Qt::LeftButton);
    QVERIFY(w.w);
    w.skinFrame->setValue(1);
    QCOMPARE(w.skinFrameName, QStringLiteral("B"));
    w.skinAngle->setValue(0);

    // Off: the pick stands at bottom-centre as ever.
    QTest::mousePress(w.w, Qt::LeftButton, Qt::NoModifier, QPoint(6, 4));
    QVERIFY(!setOffset(w, "B0"));

    // On: on the body, 14 rows down the body's 16 as the anchors stand.
    w.skinAlignNewPicks->setChecked(true);
    QTest::mousePress(w.w, Qt::LeftButton, Qt::NoModifier, QPoint(6, 4));
    const QImage picked(w.skinDictionary.value("B0").first);
    QCOMPARE(picked.width(), 11 + 9);
    QCOMPARE(text(setOffset(w, "B0")), QStringLiteral("5,13"));
}

void TestAlignWindow::presetsAndFrameCopies()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    for (const QString frame : {"A", "B", "C", "D"})
        for (int d = 0; d < 5; ++d)
            give(w, frame + QString::number(d), gunner(d, 0));  // 12 + d wide, 19 tall
    w.skinOffsetsToggle->click();
    w.skinOffsetsShown->setChecked(true);
    QVERIFY(w.skinToolsPanel->isHidden());
    w.skinToolsToggle->click();
    QVERIFY(!w.skinToolsPanel->isHidden());

    // "On the floor" for every angle of frame A.
    w.skinPresetKind->setCurrentText("On the floor");
    w.skinPresetTarget->setCurrentText("All Angles");
    QTest::mouseClick(w.skinPresetApply, Qt::LeftButton);
    for (int d = 0; d < 5; ++d)
        QCOMPARE(text(setOffset(w, "A" + QString::number(d))),
                 QStringLiteral("%1,15").arg((12 + d) / 2));
    QVERIFY(!w.skinOffsets.contains("B0"));
    QCOMPARE(w.skinOffsetY->value(), 15);
    // "Centred" for the current sprite only.
    w.skinPresetKind->setCurrentText("Centred");
    w.skinPresetTarget->setCurrentText("This Sprite");
    QTest::mouseClick(w.skinPresetApply, Qt::LeftButton);
    QCOMPARE(text(setOffset(w, "A0")), QStringLiteral("6,9"));
    QCOMPARE(text(setOffset(w, "A1")), QStringLiteral("6,15"));

    // Frame A onto B to C: absolute, then relative to each view's own.
    QVERIFY(!w.skinFramePaste->isEnabled());
    QTest::mouseClick(w.skinFrameCopy, Qt::LeftButton);
    QVERIFY(w.skinFramePaste->isEnabled());
    w.skinRangeFrom->setCurrentText("B");
    w.skinRangeTo->setCurrentText("C");
    w.skinFramePasteTarget->setCurrentText("The Frames");
    QTest::mouseClick(w.skinFramePaste, Qt::LeftButton);
    QCOMPARE(text(setOffset(w, "B0")), QStringLiteral("6,9"));
    QCOMPARE(text(setOffset(w, "C4")), QStringLiteral("8,15"));
    QVERIFY(!w.skinOffsets.contains("D0"));
    // D's views are as wide as A's, so relative gives the same numbers.
    w.skinApplyRelative->setChecked(true);
    w.skinRangeFrom->setCurrentText("D");
    w.skinRangeTo->setCurrentText("D");
    QTest::mouseClick(w.skinFramePaste, Qt::LeftButton);
    QCOMPARE(text(setOffset(w, "D0")), QStringLiteral("6,9"));
    QCOMPARE(text(setOffset(w, "D3")), QStringLiteral("7,15"));

    // Each frame by its own kind: a frame of one picture has only its view
    // 0, and in a frame of five the mirrored side follows its pair.
    w.setFrameKind("D", 1);
    for (int d = 0; d < 8; ++d)
        w.skinOffsets.remove("D" + QString::number(d));
    give(w, "C7", gunner(9, 0));  // 21 wide: C1 drawn mirrored
    w.skinPresetKind->setCurrentText("Bottom-centre");
    w.skinPresetTarget->setCurrentText("The Frames");
    w.skinRangeFrom->setCurrentText("C");
    QTest::mouseClick(w.skinPresetApply, Qt::LeftButton);
    QCOMPARE(text(setOffset(w, "D0")), QStringLiteral("6,18"));
    QVERIFY(!w.skinOffsets.contains("D1"));
    QCOMPARE(text(setOffset(w, "C1")), QStringLiteral("6,18"));
    QCOMPARE(text(setOffset(w, "C7")), QStringLiteral("14,18"));  // 21 - 6 - 1
    // Copied from D, a frame of one: its one view lands on view 0 alone.
    w.skinFrame->setValue(3);
    QCOMPARE(w.skinFrameName, QStringLiteral("D"));
    w.skinOffsets["D0"][0] = SpriteOffset{1, 2};
    QTest::mouseClick(w.skinFrameCopy, Qt::LeftButton);
    w.skinApplyRelative->setChecked(false);
    w.skinRangeFrom->setCurrentText("B");
    w.skinRangeTo->setCurrentText("B");
    QTest::mouseClick(w.skinFramePaste, Qt::LeftButton);
    QCOMPARE(text(setOffset(w, "B0")), QStringLiteral("1,2"));
    QCOMPARE(text(setOffset(w, "B1")), QStringLiteral("6,15"));  // A1 pasted before
}

// The preview's pixels: the reference picture at its grAb offsets under
// the sprite, and tinted onion frames on both sides.
void TestAlignWindow::onionBothSidesAndReference()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    const QRgb red = qRgb(255, 0, 0);
    auto block = [](QRgb colour) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    };
    // Frames A, B, C side by side on the floor: B is current.
    give(w, "A0", block(red), SpriteOffset{12, 3});
    give(w, "B0", block(red), SpriteOffset{2, 3});
    give(w, "C0", block(red), SpriteOffset{-8, 3});
    QImage reference(30, 2, QImage::Format_ARGB32);
    reference.fill(qRgb(0, 200, 0));
    QVERIFY(reference.save("reference.png"));
    QVERIFY(PngOffset::setInFile("reference.png", 15, 10, nullptr) == PngOffset::Result::Written);

    w.skinFrame->setValue(1);
    w.skinOffsetsToggle->click();
    w.skinToolsToggle->click();
    w.skinOffsetsShown->setChecked(true);
    w.skinOnionShown->setChecked(true);
    w.skinOnionBothSides->setChecked(true);
    w.skinOnionOpacity->setValue(50);
    dialogs.openFileAnswers.enqueue(dir.filePath("reference.png"));
    QTest::mouseClick(w.skinReferenceButton, Qt::LeftButton);
    QCOMPARE(w.skinReferenceName->text(), QStringLiteral("reference.png"));
    QCOMPARE(w.skinInput().referencePath, dir.filePath("reference.png"));

    const QImage shot = w.skinImg->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = OffsetPreview::origin(w.skinImg->contentsRect().size());
    const int s = w.skinOffsetScale;
    auto pixel = [&](const SpriteOffset& offset, int x, int y) {
        return shot.pixel(origin + QPoint((x - offset.x) * s + s / 2, (y - offset.y) * s + s / 2));
    };
    QCOMPARE(pixel({2, 3}, 1, 1), red);
    // The reference lies 10 rows above the floor, left of the sprites.
    QCOMPARE(pixel({15, 10}, 0, 0), qRgb(0, 200, 0));
    // Frame A (before): bluish; frame C (after): orange; both half seen.
    const QRgb before = pixel({12, 3}, 1, 1);
    const QRgb after = pixel({-8, 3}, 1, 1);
    QVERIFY2(qBlue(before) > 40 && qRed(before) < 255, qPrintable(QString::number(before, 16)));
    QVERIFY2(qGreen(after) > 20 && qBlue(after) < qGreen(after),
             qPrintable(QString::number(after, 16)));
    QVERIFY(before != after);

    // One frame chosen by name, at another angle: frame A seen at 45°.
    QImage wide(9, 2, QImage::Format_ARGB32);
    wide.fill(red);
    give(w, "A1", wide);
    w.skinOnionBothSides->setChecked(false);
    w.skinOnionFrame->setCurrentText("A");
    w.skinOnionAngle->setCurrentIndex(2);
    QCOMPARE(w.skinOffsetLayers.size(), 3);  // reference, onion, sprite
    QCOMPARE(w.skinOffsetLayers.at(1).image.size(), QSize(9, 2));
    QCOMPARE(w.skinOffsetLayers.at(1).opacity, 0.5);
    QVERIFY(!w.skinOffsetLayers.at(1).tint.isValid());

    // Removed: gone from the preview and the project.
    QTest::mouseClick(w.skinReferenceRemove, Qt::LeftButton);
    QCOMPARE(w.skinInput().referencePath, QString());
    const QImage without = w.skinImg->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(without.pixel(origin + QPoint(-15 * s + s / 2, -10 * s + s / 2)) != qRgb(0, 200, 0));
}

QTEST_MAIN(TestAlignWindow)
#include "tst_alignwindow.moc"
