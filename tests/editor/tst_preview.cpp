// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "editor/anglerules.h"
#include "skin/skininput.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

// Frame A gets an image per angle digit and posture whose size tells them
// apart: width 10 + digit, height 20 standing and 30 crouching.
class TestPreview : public QObject {
    Q_OBJECT

private slots:
    // Data-driven slots: each row of angleChanges_data becomes one run of angleChanges, and
    // lumpNameBesideTheAngle_data likewise feeds lumpNameBesideTheAngle.
    void angleChanges_data();
    void angleChanges();
    void rangeChangeRefreshesTwice();
    void crouchSwitchShowsSecondSlot();
    void missingOrBrokenFileLeavesPreviewEmpty();
    void classicSpritesEightTimesAtBottomCentre();
    void bigSpritesFitThePreview();
    void rewrittenFileShowsAtTheNextRefresh();
    void rotationModeIgnoresAcceleratorsInCaptions();
    void lumpNameBesideTheAngle_data();
    void lumpNameBesideTheAngle();
    void frameKindLeadsTheSlider();
};

namespace {

// Writes sixteen PNGs and maps each of A0 to A7 to a standing and crouching pair, so digit 3 gives
// 13 x 20 standing and 13 x 30 crouching; the closing updateAngle makes the preview read the new
// dictionary at once instead of waiting for a slider change.
void giveFrameADistinctImages(MainWindow& w)
{
    for (int digit = 0; digit < 8; ++digit) {
        const QString standing = QStringLiteral(".tempassets/a%1s.png").arg(digit);
        const QString crouching = QStringLiteral(".tempassets/a%1c.png").arg(digit);
        QVERIFY(WorkDir::writePng(standing, 10 + digit, 20));
        QVERIFY(WorkDir::writePng(crouching, 10 + digit, 30));
        w.skinDictionary[QStringLiteral("A%1").arg(digit)] = {standing, crouching};
    }
    w.updateAngle(w.skinAngle->value());
}

QRadioButton* modeButton(MainWindow& w, int mode)
{
    // Any mode other than 1 or 5 picks the eight-rotation button.
    return mode == 1 ? w.skinRotations1 : mode == 5 ? w.skinRotations5 : w.skinRotations8;
}

// Brings the window to a mode, invert state and angle through its widgets.
void prepare(MainWindow& w, int mode, bool invert, int angle)
{
    // The invert switch moves the slider only in mode 5, which is where we start.
    w.skinInvert->setChecked(invert);
    // Clicking the mode after the invert switch means the mode change starts from an already
    // inverted range; the angle is set last, so it lands in the final range.
    modeButton(w, mode)->click();
    w.skinAngle->setValue(angle);
    // setValue clamps to the slider range, so these checks fail for a row whose start angle is
    // outside what its mode and invert state allow.
    QCOMPARE(w.skinRotationChoice, mode);
    QCOMPARE(w.skinAngle->value(), angle);
}

}  // namespace

void TestPreview::angleChanges_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QString>("change");  // "invert", "mode1", "mode5", "mode8"
    QTest::addColumn<int>("expected");

    // from and to are parallel lists: entry i of from is a start angle, and entry i of to is where
    // the change must leave the slider.
    struct Row {
        const char* name;
        int mode;
        bool invert;
        const char* change;
        QList<int> from;
        QList<int> to;
    };
    // In mode 5 the invert switch mirrors the angle as 8 minus it, so 1 becomes 7; going from mode
    // 8 to 5 folds 5 to 7 onto 3 to 1, or keeps them when inverted, where 0 becomes 8 since the
    // inverted range is 4 to 8.
    const QList<Row> rows = {
        {"mode 5, invert on", 5, false, "invert", {0, 1, 2, 3, 4}, {8, 7, 6, 5, 4}},
        {"mode 5, invert off", 5, true, "invert", {4, 5, 6, 7, 8}, {4, 3, 2, 1, 0}},
        {"mode 1 to 5, invert off", 1, false, "mode5", {0}, {0}},
        {"mode 1 to 5, invert on", 1, true, "mode5", {0}, {8}},
        {"mode 8 to 5, invert off",
         8,
         false,
         "mode5",
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 1, 2, 3, 4, 3, 2, 1}},
        {"mode 8 to 5, invert on",
         8,
         true,
         "mode5",
         {0, 1, 2, 3, 4, 5, 6, 7},
         {8, 7, 6, 5, 4, 5, 6, 7}},
        {"mode 5 to 8, invert off", 5, false, "mode8", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"mode 5 to 8, invert on", 5, true, "mode8", {4, 5, 6, 7, 8}, {4, 5, 6, 7, 0}},
        {"mode 1 to 8", 1, false, "mode8", {0}, {0}},
        {"mode 8 to 1", 8, false, "mode1", {0, 3, 7}, {0, 0, 0}},
        {"mode 5 inverted to 1", 5, true, "mode1", {4, 8}, {0, 0}},
        {"mode 5 to 1", 5, false, "mode1", {2}, {0}},
        {"invert in mode 1", 1, false, "invert", {0}, {0}},
        {"invert in mode 8", 8, false, "invert", {0, 5, 7}, {0, 5, 7}},
        {"uninvert in mode 8", 8, true, "invert", {2, 6}, {2, 6}},
    };
    // Expands the fifteen rows into 51 data rows, one per start angle, named like "mode 8 to 1
    // from 3".
    for (const Row& row : rows)
        for (int i = 0; i < row.from.size(); ++i)
            QTest::addRow("%s from %d", row.name, row.from[i])
                << row.mode << row.invert << row.from[i] << row.change << row.to[i];
}

void TestPreview::angleChanges()
{
    QFETCH(int, mode);
    QFETCH(bool, invert);
    QFETCH(int, angle);
    QFETCH(QString, change);
    QFETCH(int, expected);
    // Declared in this order, the window is destroyed before the dialogs recorder and the work
    // directory.
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    giveFrameADistinctImages(w);
    prepare(w, mode, invert, angle);

    // Any change other than "invert" is "modeN"; mid(4) drops "mode", so "mode5" clicks the
    // five-rotation button.
    if (change == "invert")
        w.skinInvert->setChecked(!invert);
    else
        modeButton(w, change.mid(4).toInt())->click();

    QCOMPARE(w.skinAngle->value(), expected);
    const int newMode = change == "invert" ? mode : change.mid(4).toInt();
    const bool newInvert = change == "invert" ? !invert : invert;
    // The expected range is computed from anglerules for the state after the change, not the state
    // before it.
    const anglerules::Range range = anglerules::angleRange(newMode, newInvert);
    QCOMPARE(w.skinAngle->minimum(), range.minimum);
    QCOMPARE(w.skinAngle->maximum(), range.maximum);
    // The caption is 45 times the angle plus a degree sign, so angle 8 reads 360°.
    QCOMPARE(w.skinAngleLabel->text(), QString::number(45 * expected) + QChar(0x00B0));
    // expected % 8 maps angle 8 onto digit 0's image, width 10; crouching is never switched on
    // here, so the height is always 20.
    QCOMPARE(w.skinImgTrue.size(), QSize(10 + expected % 8, 20));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestPreview::rangeChangeRefreshesTwice()
{
    WorkDir dir;
    MainWindow w;
    giveFrameADistinctImages(w);
    w.skinAngle->setValue(1);
    QStringList captions;
    // Records the caption at every valueChanged, which shows the intermediate value as well as the
    // final one.
    connect(w.skinAngle, &QSlider::valueChanged, [&] { captions << w.skinAngleLabel->text(); });
    // The new range first pulls 1 up to 4, then the mirror puts it at 7.
    w.skinInvert->setChecked(true);
    QCOMPARE(captions, QStringList({QString::fromUtf8("180°"), QString::fromUtf8("315°")}));
    captions.clear();
    // Unchecking pulls 7 down to 4, the top of the plain range, then the mirror puts it at 8 - 7 =
    // 1.
    w.skinInvert->setChecked(false);
    QCOMPARE(captions, QStringList({QString::fromUtf8("180°"), QString::fromUtf8("45°")}));
    QCOMPARE(w.skinAngle->value(), 1);
}

void TestPreview::crouchSwitchShowsSecondSlot()
{
    WorkDir dir;
    MainWindow w;
    giveFrameADistinctImages(w);
    QCOMPARE(w.skinCrouchingLabel->text(), QStringLiteral("Show Crouch Frame:"));
    w.skinAngle->setValue(3);
    QCOMPARE(w.skinImgTrue.size(), QSize(13, 20));
    // The crouching switch selects the second path of the pair, so angle 3 becomes 13 x 30.
    w.skinCrouchingShown->setChecked(true);
    QCOMPARE(w.skinImgTrue.size(), QSize(13, 30));
    // 360 degrees shows the images of 0 degrees.
    w.skinInvert->setChecked(true);
    w.skinAngle->setValue(8);
    QCOMPARE(w.skinAngleLabel->text(), QString::fromUtf8("360°"));
    QCOMPARE(w.skinImgTrue.size(), QSize(10, 30));
    w.skinCrouchingShown->setChecked(false);
    QCOMPARE(w.skinImgTrue.size(), QSize(10, 20));
}

void TestPreview::missingOrBrokenFileLeavesPreviewEmpty()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    giveFrameADistinctImages(w);
    // Angle 1 loses its file, and angle 2's file holds text that no image reader can decode.
    QVERIFY(QFile::remove(".tempassets/a1s.png"));
    QVERIFY(WorkDir::writeFile(".tempassets/a2s.png", "not an image"));
    w.skinAngle->setValue(1);
    // Both the kept image and the shown pixmap go empty, while the caption still follows the
    // slider.
    QVERIFY(w.skinImgTrue.isNull());
    QVERIFY(w.skinImg->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(w.skinAngleLabel->text(), QString::fromUtf8("45°"));
    w.skinAngle->setValue(2);
    QVERIFY(w.skinImgTrue.isNull());
    // The next refresh reads the file again.
    QVERIFY(WorkDir::writePng(".tempassets/a1s.png", 4, 4));
    w.skinAngle->setValue(1);
    QCOMPARE(w.skinImgTrue.size(), QSize(4, 4));
    // Neither the missing nor the broken file raises a dialog.
    QVERIFY(dialogs.shown.isEmpty());
}

QSize shownSize(const MainWindow& w)
{
    // The size of the pixmap on screen, which after scaling can differ from skinImgTrue.
    return w.skinImg->pixmap(Qt::ReturnByValue).size();
}

void TestPreview::classicSpritesEightTimesAtBottomCentre()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(WorkDir::writePng(".tempassets/small.png", 24, 32));
    QVERIFY(WorkDir::writePng(".tempassets/tallest.png", 80, 60));
    w.skinDictionary["A0"].first = ".tempassets/small.png";
    w.skinDictionary["A1"].first = ".tempassets/tallest.png";
    w.updateAngle(0);
    // 24 x 32 at eight times is 192 x 256.
    QCOMPARE(shownSize(w), QSize(192, 256));
    QCOMPARE(w.skinImg->alignment(), Qt::AlignHCenter | Qt::AlignBottom);
    // Fast transformation: pixels are repeated, not smoothed.
    const QImage shown = w.skinImg->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.pixel(0, 0), shown.pixel(7, 7));
    // A classic sprite's largest size fills the smallest preview exactly.
    w.skinAngle->setValue(1);
    // 80 x 60 at eight times is 640 x 480.
    QCOMPARE(shownSize(w), QSize(640, 480));
}

void TestPreview::bigSpritesFitThePreview()
{
    WorkDir dir;
    MainWindow w;
    // At the grid's own size, larger than the test screen.
    w.resize(w.widget->sizeHint() + QSize(0, w.menuBar()->height()));
    QVERIFY(WorkDir::writePng(".tempassets/tall.png", 10, 70));
    QVERIFY(WorkDir::writePng(".tempassets/huge.png", 3000, 2000));
    w.skinDictionary["A0"].first = ".tempassets/tall.png";
    w.skinDictionary["A1"].first = ".tempassets/huge.png";
    w.updateAngle(0);

    // Eight times would be 560 px tall: the largest whole factor that fits.
    QSize preview = w.skinImg->contentsRect().size();
    // Eight times the 70-pixel height would be 560, which this preview cannot hold.
    QVERIFY(preview.height() < 560);
    const int factor = shownSize(w).height() / 70;
    QCOMPARE(shownSize(w), QSize(10, 70) * factor);
    QVERIFY(factor >= 1);
    // The factor is the largest that fits: with a 300-pixel preview, 4 gives 280 and 5 would give
    // 350.
    QVERIFY(70 * factor <= preview.height() && 70 * (factor + 1) > preview.height());

    // A taller preview makes room for eight times, and no more.
    w.resize(w.width(), w.height() + 300);
    // The resize relays out later, so the comparison is retried until the pixmap reaches 80 x 560.
    QTRY_COMPARE(shownSize(w), QSize(80, 560));

    // Larger than the preview: scaled down to fit, proportions kept.
    w.skinAngle->setValue(1);
    preview = w.skinImg->contentsRect().size();
    const QSize shown = shownSize(w);
    QVERIFY(shown.width() <= preview.width() && shown.height() <= preview.height());
    QVERIFY(shown.width() == preview.width() || shown.height() == preview.height());
    // Keeps 3 : 2 within rounding: a height one pixel off changes the difference by exactly 3000.
    QVERIFY(qAbs(shown.width() * 2000 - shown.height() * 3000) <= 3000);
    // Only the shown copy is scaled; the kept image stays at its file's size.
    QCOMPARE(w.skinImgTrue.size(), QSize(3000, 2000));
}

void TestPreview::rewrittenFileShowsAtTheNextRefresh()
{
    WorkDir dir;
    MainWindow w;
    const QString path = QStringLiteral(".tempassets/spritesheet_piece_0.png");
    QVERIFY(WorkDir::writePng(path, 6, 6, 0xff0000ffu));
    w.skinDictionary["A0"].first = path;
    w.updateAngle(0);
    QCOMPARE(w.skinImg->pixmap(Qt::ReturnByValue).toImage().pixelColor(0, 0), QColor(Qt::red));

    // Rewritten in place: same size on disk, same modification second.
    const QFileInfo before(path);
    QVERIFY(WorkDir::writePng(path, 6, 6, 0x0000ffffu));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
    file.close();
    const QFileInfo after(path);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified().toSecsSinceEpoch(), before.lastModified().toSecsSinceEpoch());

    w.updateAngle(0);
    QCOMPARE(w.skinImg->pixmap(Qt::ReturnByValue).toImage().pixelColor(0, 0), QColor(Qt::blue));
}

void TestPreview::rotationModeIgnoresAcceleratorsInCaptions()
{
    WorkDir dir;
    MainWindow w;
    // What KDE's accelerator manager does to the captions at run time.
    w.skinRotations1->setText("&1");
    w.skinRotations5->setText("&5");
    w.skinRotations8->setText("&8");
    w.skinRotations8->click();
    // The choice is still read as 8 although the caption now carries an ampersand.
    QCOMPARE(w.skinRotationChoice, 8);
    QCOMPARE(w.skinAngle->maximum(), 7);
    w.skinRotations1->click();
    QCOMPARE(w.skinRotationChoice, 1);
    QCOMPARE(w.skinAngle->maximum(), 0);
    w.skinRotations5->click();
    // skinInput reports the same mode the slider range follows.
    QCOMPARE(w.skinInput().rotationMode, 5);
    QCOMPARE(w.skinAngle->maximum(), 4);
}

void TestPreview::lumpNameBesideTheAngle_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QString>("caption");
    // Mode 5 at 45 degrees names both lumps of one file, A8A2; inverted, the same lump is written
    // A2A8; at 315 degrees it is drawn mirrored from A8.
    QTest::newRow("one picture") << 1 << false << 0 << "Rotation 0: BLS7A0";
    QTest::newRow("front") << 5 << false << 0 << "Rotation 1: BLS7A1";
    QTest::newRow("five, 45 degrees") << 5 << false << 1 << "Rotation 8: BLS7A8A2";
    QTest::newRow("five inverted, 315 degrees") << 5 << true << 7 << "Rotation 2: BLS7A2A8";
    QTest::newRow("five inverted, 360 degrees") << 5 << true << 8 << "Rotation 1: BLS7A1";
    QTest::newRow("drawn mirrored") << 5 << false << 7 << "Rotation 2: BLS7A8A2, mirrored from A8";
    QTest::newRow("eight, 90 degrees") << 8 << false << 2 << "Rotation 7: BLS7A7";
}

void TestPreview::lumpNameBesideTheAngle()
{
    QFETCH(int, kind);
    QFETCH(bool, invert);
    QFETCH(int, angle);
    // QTEST compares the result with the "caption" column of the current row.
    QTEST(anglerules::slotCaption("BLS7", "A", kind, invert, angle), "caption");
}

// A frame of a kind of its own: the slider offers its angles while it is
// shown, and the caption names the lumps of the posture shown.
void TestPreview::frameKindLeadsTheSlider()
{
    WorkDir dir;
    MainWindow w;
    w.skinSpriteName->setText("BLS7");
    w.skinCrouchSpriteName->setText("blsc");
    // The skin's default mode gives angle 3 the lump pair A6A4.
    w.skinAngle->setValue(3);
    QCOMPARE(w.skinLumpLabel->text(), QStringLiteral("Rotation 6: BLS7A6A4"));
    w.setFrameKind("B", 8);
    w.setFrameKind("C", 1);
    // Frame 1 is B, eight rotations of its own: the range opens to 7, the angle stays at 3, and
    // the lump is B6 alone.
    w.skinFrame->setValue(1);
    QCOMPARE(w.skinAngle->maximum(), 7);
    QCOMPARE(w.skinAngle->value(), 3);
    QCOMPARE(w.skinLumpLabel->text(), QStringLiteral("Rotation 6: BLS7B6"));
    QCOMPARE(w.skinFrameLabel->text(), QStringLiteral("Frame B (8 rotations of its own)"));
    w.skinCrouchingShown->setChecked(true);
    // The crouching sprite name is shown upper-cased.
    QCOMPARE(w.skinLumpLabel->text(), QStringLiteral("Rotation 6: BLSCB6"));
    // Frame 2 is C with one rotation, so the slider can only show 0.
    w.skinFrame->setValue(2);
    QCOMPARE(w.skinAngle->maximum(), 0);
    QCOMPARE(w.skinLumpLabel->text(), QStringLiteral("Rotation 0: BLSCC0"));
    // The skin's mode does not reach a frame of its own kind.
    w.skinRotations8->click();
    QCOMPARE(w.skinAngle->maximum(), 0);
    w.skinFrame->setValue(0);
    // Back on A, which follows the skin, mode 8 now applies.
    QCOMPARE(w.skinAngle->maximum(), 7);
    // From the Sprite menu, for the frame shown.
    emit w.frameKindMenu->aboutToShow();
    const QList<QAction*> choices = w.frameKindMenu->actions();
    QStringList texts;
    for (const QAction* choice : choices)
        texts << choice->text() + (choice->isChecked() ? "*" : "");
    QCOMPARE(texts, (QStringList{"As the Skin (8)*", "1 Rotation of Its Own",
                                 "5 Rotations of Its Own", "8 Rotations of Its Own"}));
    // Index 1 is "1 Rotation of Its Own", applied to A, the frame shown.
    choices.at(1)->trigger();
    QCOMPARE(w.skinFrameLabel->text(), QStringLiteral("Frame A (1 rotation of its own)"));
    QCOMPARE(w.skinAngle->maximum(), 0);
    // Back to the skin's mode, and into the project as a frame of its own.
    w.setFrameKind("C", 0);
    QCOMPARE(w.skinInput().frameKinds, (QMap<QString, int>{{"A", 1}, {"B", 8}}));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
