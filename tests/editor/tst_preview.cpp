#include "app/mainwindow.h"
#include "editor/anglerules.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

// Frame A gets an image per angle digit and posture whose size tells them
// apart: width 10 + digit, height 20 standing and 30 crouching.
class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void angleChanges_data();
    void angleChanges();
    void rangeChangeRefreshesTwice();
    void crouchSwitchShowsSecondSlot();
    void missingOrBrokenFileLeavesPreviewEmpty();
    void scaledEightTimesAtBottomCentre();
};

namespace {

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
    return mode == 1 ? w.skinRotations1 : mode == 5 ? w.skinRotations5 : w.skinRotations8;
}

// Brings the window to a mode, invert state and angle through its widgets.
void prepare(MainWindow& w, int mode, bool invert, int angle)
{
    // The invert switch moves the slider only in mode 5, which is where we start.
    w.skinInvert->setChecked(invert);
    modeButton(w, mode)->click();
    w.skinAngle->setValue(angle);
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

    struct Row {
        const char* name;
        int mode;
        bool invert;
        const char* change;
        QList<int> from;
        QList<int> to;
    };
    const QList<Row> rows = {
        {"mode 5, invert on", 5, false, "invert", {0, 1, 2, 3, 4}, {8, 7, 6, 5, 4}},
        {"mode 5, invert off", 5, true, "invert", {4, 5, 6, 7, 8}, {4, 3, 2, 1, 0}},
        {"mode 1 to 5, invert off", 1, false, "mode5", {0}, {0}},
        {"mode 1 to 5, invert on", 1, true, "mode5", {0}, {8}},
        {"mode 8 to 5, invert off", 8, false, "mode5", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 3, 2, 1}},
        {"mode 8 to 5, invert on", 8, true, "mode5", {0, 1, 2, 3, 4, 5, 6, 7}, {8, 7, 6, 5, 4, 5, 6, 7}},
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
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    giveFrameADistinctImages(w);
    prepare(w, mode, invert, angle);

    if (change == "invert")
        w.skinInvert->setChecked(!invert);
    else
        modeButton(w, change.mid(4).toInt())->click();

    QCOMPARE(w.skinAngle->value(), expected);
    const int newMode = change == "invert" ? mode : change.mid(4).toInt();
    const bool newInvert = change == "invert" ? !invert : invert;
    const anglerules::Range range = anglerules::angleRange(newMode, newInvert);
    QCOMPARE(w.skinAngle->minimum(), range.minimum);
    QCOMPARE(w.skinAngle->maximum(), range.maximum);
    QCOMPARE(w.skinAngleLabel->text(), QString::number(45 * expected) + QChar(0x00B0));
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
    connect(w.skinAngle, &QSlider::valueChanged,
            [&] { captions << w.skinAngleLabel->text(); });
    // The new range first pulls 1 up to 4, then the mirror puts it at 7.
    w.skinInvert->setChecked(true);
    QCOMPARE(captions, QStringList({QString::fromUtf8("180°"), QString::fromUtf8("315°")}));
    captions.clear();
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
    QVERIFY(QFile::remove(".tempassets/a1s.png"));
    QVERIFY(WorkDir::writeFile(".tempassets/a2s.png", "not an image"));
    w.skinAngle->setValue(1);
    QVERIFY(w.skinImgTrue.isNull());
    QVERIFY(!w.skinImg->pixmap() || w.skinImg->pixmap()->isNull());
    QCOMPARE(w.skinAngleLabel->text(), QString::fromUtf8("45°"));
    w.skinAngle->setValue(2);
    QVERIFY(w.skinImgTrue.isNull());
    // The next refresh reads the file again.
    QVERIFY(WorkDir::writePng(".tempassets/a1s.png", 4, 4));
    w.skinAngle->setValue(1);
    QCOMPARE(w.skinImgTrue.size(), QSize(4, 4));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestPreview::scaledEightTimesAtBottomCentre()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(WorkDir::writePng(".tempassets/tall.png", 24, 32));
    QVERIFY(WorkDir::writePng(".tempassets/huge.png", 10, 70));
    w.skinDictionary["A0"].first = ".tempassets/tall.png";
    w.skinDictionary["A1"].first = ".tempassets/huge.png";
    w.updateAngle(0);
    QCOMPARE(w.skinImg->pixmap()->size(), QSize(192, 256));
    QCOMPARE(w.skinImg->alignment(), Qt::AlignHCenter | Qt::AlignBottom);
    // Fast transformation: pixels are repeated, not smoothed.
    QImage shown = w.skinImg->pixmap()->toImage();
    QCOMPARE(shown.pixel(0, 0), shown.pixel(7, 7));
    w.skinAngle->setValue(1);
    QCOMPARE(w.skinImg->pixmap()->size(), QSize(80, 560));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
