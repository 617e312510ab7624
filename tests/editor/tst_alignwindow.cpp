// SPDX-License-Identifier: GPL-3.0-or-later
// "Align to Anchors" through the window: the panel's button and the menu
// command, which views count as anchors, the message without any, and
// "Align new picks" on a sprite picked from a sheet.
#include "app/mainwindow.h"
#include "app/spritesheetwindow.h"
#include "packager/pngoffset.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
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

QTEST_MAIN(TestAlignWindow)
#include "tst_alignwindow.moc"
