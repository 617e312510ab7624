#include "app/mainwindow.h"
#include "slicer/resizewindow.h"
#include "slicer/spritesheetwindow.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

// The spritesheet row, the selector and its zoom window, and picking a
// sprite into the grid, driven through the widgets as a user would.
class TestSpritesheetWindow : public QObject {
    Q_OBJECT

private slots:
    void openThroughDialog();
    void missingScratchFolder();
    void cancelledDialog();
    void reopenAfterDeletion();
    void reopenReadsTheFileAnew();
    void unreadableSheet();
    void zoomSteps_data();
    void zoomSteps();
    void arrowKeysDoNotZoom();
    void closingSelectorClosesZoom();
    void mainWindowEndsBoth();
    void pressMapping_data();
    void pressMapping();
    void pickedBox_data();
    void pickedBox();
    void pickedSlot_data();
    void pickedSlot();
    void pickWithEmptyFrameList();
    void samePickTwice();
    void pickFailure();
};

using Boxes = QList<Box>;
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

const QRgb spriteColour = qRgba(30, 160, 90, 255);

// A sheet on a transparent background with the given sprite rectangles.
bool writeSheet(const QString& path, const QSize& size, const QList<QRect>& sprites)
{
    QImage sheet(size, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    for (const QRect& r : sprites)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                sheet.setPixel(x, y, spriteColour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return sheet.save(path);
}

void choose(MainWindow& main, ScriptedDialogs& dialogs, const QString& answer)
{
    dialogs.openFileAnswers.enqueue(answer);
    QTest::mouseClick(main.spritesheetButton, Qt::LeftButton);
}

// A main window in a scratch working directory, with scripted dialogs.
struct Session {
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow main;

    // Writes dir/sheet.png and opens it through "Open Spritesheet".
    bool openSheet(const QSize& size, const QList<QRect>& sprites)
    {
        if (!writeSheet(dir.filePath("sheet.png"), size, sprites))
            return false;
        choose(main, dialogs, dir.filePath("sheet.png"));
        return true;
    }
};

void reopen(MainWindow& main)
{
    QTest::mouseClick(main.spritesheetButton2, Qt::LeftButton);
}

void dropDeletedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString error(const QString& text)
{
    return QStringLiteral("critical: ") + text;
}

// An L-shaped sprite with box [1, 10, 1, 5] and, inside that box, a pixel
// that a later sprite from outside takes in: box [9, 11, 4, 4].
const QList<QRect> overlapping{QRect(1, 1, 10, 1), QRect(1, 1, 1, 5), QRect(9, 4, 1, 1),
                               QRect(11, 4, 1, 1)};

}  // namespace

void TestSpritesheetWindow::openThroughDialog()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow main;
    const QString path = dir.filePath("art/sheet.png");
    QVERIFY(writeSheet(path, QSize(40, 20), {QRect(2, 3, 5, 4), QRect(20, 10, 3, 3)}));
    choose(main, dialogs, path);

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("open"));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Pick your spritesheet"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("PNG Files (*.png)"));
    QCOMPARE(dialogs.shown[0].parent, &main);
    QCOMPARE(main.spritesheetNameTrue, path);
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[sheet.png]"));
    QCOMPARE(main.boundingBoxes, (Boxes{{2, 6, 3, 6}, {20, 22, 10, 12}}));
    QCOMPARE(main.spritesheet.size(), QSize(40, 20));
    for (const char* name : {"transparent", "drawn", "bordered"})
        QVERIFY(QFileInfo(QStringLiteral(".tempassets/spritesheet_%1.png").arg(name)).isFile());

    SpritesheetWindow* selector = main.w;
    QVERIFY(selector);
    QVERIFY(selector->isVisible());
    QCOMPARE(selector->windowTitle(), QStringLiteral("Sprite Selector"));
    QCOMPARE(selector->windowType(), Qt::Tool);
    QCOMPARE(selector->parentWidget(), &main);
    QCOMPARE(selector->size(), QSize(40, 20));
    QCOMPARE(selector->scalingFactor, 4);
    QCOMPARE(selector->skinImgTrue.size(), QSize(40, 20));
    QVERIFY(selector->hasScaledContents());
    QCOMPARE(selector->pixmap(Qt::ReturnByValue).toImage().pixel(2, 3), qRgba(214, 139, 255, 255));

    ResizeWindow* zoomWindow = selector->w;
    QVERIFY(zoomWindow->isVisible());
    QCOMPARE(zoomWindow->parentWindow, selector);
    QCOMPARE(zoomWindow->windowTitle(), QStringLiteral("Resize Spritesheet"));
    QCOMPARE(zoomWindow->windowType(), Qt::Tool);
    QVERIFY(zoomWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(zoomWindow->size->text(), QStringLiteral("1.0x"));
    QCOMPARE(zoomWindow->sizeSlider->orientation(), Qt::Horizontal);
    QCOMPARE(zoomWindow->sizeSlider->minimum(), 1);
    QCOMPARE(zoomWindow->sizeSlider->maximum(), 8);
    QCOMPARE(zoomWindow->sizeSlider->value(), 4);
    QCOMPARE(zoomWindow->sizeSlider->singleStep(), 0);
    QVERIFY(dialogs.boxes().isEmpty());
}

void TestSpritesheetWindow::missingScratchFolder()
{
    WorkDir dir(true, false);
    ScriptedDialogs dialogs;
    MainWindow main;
    QVERIFY(writeSheet(dir.filePath("sheet.png"), QSize(8, 8), {QRect(2, 2, 2, 2)}));
    choose(main, dialogs, dir.filePath("sheet.png"));

    QCOMPARE(dialogs.boxes(), QStringList());
    QCOMPARE(main.boundingBoxes, (Boxes{{2, 3, 2, 3}}));
    QVERIFY(QFileInfo(".tempassets/spritesheet_transparent.png").isFile());
}

void TestSpritesheetWindow::cancelledDialog()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    SpritesheetWindow* selector = main.w;
    dialogs.clear();

    choose(main, dialogs, QString());
    QCOMPARE(dialogs.boxes(), QStringList{error("No spritesheet selected.")});
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
    QCOMPARE(dialogs.shown.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(dialogs.shown.last().parent, &main);
    QCOMPARE(main.spritesheetNameTrue, QString());
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[None]"));
    QCOMPARE(main.w.data(), selector);  // the check comes first: the selector stays

    dialogs.clear();
    reopen(main);
    QCOMPARE(dialogs.boxes(), QStringList{error("No spritesheet selected.")});
}

void TestSpritesheetWindow::reopenAfterDeletion()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow main;
    const QString path = dir.filePath("sheet.png");
    QVERIFY(writeSheet(path, QSize(8, 8), {QRect(2, 2, 2, 2)}));
    choose(main, dialogs, path);
    SpritesheetWindow* selector = main.w;
    QVERIFY(QFile::remove(path));

    reopen(main);
    dropDeletedWindows();
    QCOMPARE(dialogs.boxes(), QStringList{error("No spritesheet selected.")});
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[None]"));
    QCOMPARE(main.spritesheetNameTrue, path);
    QCOMPARE(main.w.data(), selector);
    QVERIFY(selector->isVisible());
    QCOMPARE(main.boundingBoxes, (Boxes{{2, 3, 2, 3}}));
}

void TestSpritesheetWindow::reopenReadsTheFileAnew()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow main;
    const QString path = dir.filePath("sheet.png");
    QVERIFY(writeSheet(path, QSize(8, 8), {QRect(2, 2, 2, 2)}));
    choose(main, dialogs, path);
    QPointer<SpritesheetWindow> old = main.w.data();
    QVERIFY(writeSheet(path, QSize(12, 9), {QRect(1, 1, 1, 1), QRect(6, 5, 3, 2)}));

    reopen(main);
    QCOMPARE(dialogs.boxes(), QStringList());
    QCOMPARE(main.boundingBoxes, (Boxes{{1, 1, 1, 1}, {6, 8, 5, 6}}));
    QVERIFY(main.w && main.w != old);
    QVERIFY(main.w->isVisible());
    QCOMPARE(main.w->size(), QSize(12, 9));
    QVERIFY(old && !old->isVisible() && !old->parentWidget());
    dropDeletedWindows();
    QVERIFY(!old);
}

void TestSpritesheetWindow::unreadableSheet()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    const SkinGrid grid = main.skinDictionary;
    const QString bad = dir.filePath("broken.png");
    QVERIFY(WorkDir::writeFile(bad, "not a PNG at all"));
    dialogs.clear();

    choose(main, dialogs, bad);
    QCOMPARE(dialogs.boxes().size(), 1);
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
    QVERIFY2(dialogs.shown.last().text.contains('\'' + bad + '\''),
             qPrintable(dialogs.shown.last().text));
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[None]"));
    QCOMPARE(main.boundingBoxes, (Boxes{{2, 3, 2, 3}}));
    QCOMPARE(main.skinDictionary, grid);
    QVERIFY(!main.w);  // discarded before the file was read
}

void TestSpritesheetWindow::zoomSteps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << 1 << QSize(25, 12) << "0.25x";
    QTest::newRow("2") << 2 << QSize(50, 25) << "0.5x";
    QTest::newRow("3") << 3 << QSize(75, 37) << "0.75x";
    QTest::newRow("4") << 4 << QSize(101, 50) << "1.0x";
    QTest::newRow("5") << 5 << QSize(126, 62) << "1.25x";
    QTest::newRow("6") << 6 << QSize(151, 75) << "1.5x";
    QTest::newRow("7") << 7 << QSize(176, 87) << "1.75x";
    QTest::newRow("8") << 8 << QSize(202, 100) << "2.0x";
}

void TestSpritesheetWindow::zoomSteps()
{
    QFETCH(int, step);
    QFETCH(QSize, size);
    QFETCH(QString, label);
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(101, 50), {QRect(2, 2, 2, 2)}));

    main.w->w->sizeSlider->setValue(step);
    QCOMPARE(main.w->scalingFactor, step);
    QCOMPARE(main.w->size(), size);
    QCOMPARE(main.w->minimumSize(), size);
    QCOMPARE(main.w->maximumSize(), size);
    QCOMPARE(main.w->w->size->text(), label);
}

void TestSpritesheetWindow::arrowKeysDoNotZoom()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(101, 50), {QRect(2, 2, 2, 2)}));
    QSlider* slider = main.w->w->sizeSlider;

    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(slider, key);
    QCOMPARE(slider->value(), 4);
    QCOMPARE(main.w->size(), QSize(101, 50));
}

void TestSpritesheetWindow::closingSelectorClosesZoom()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    SpritesheetWindow* selector = main.w;

    QVERIFY(selector->close());
    QVERIFY(!selector->isVisible());
    QVERIFY(!selector->w->isVisible());
    QCOMPARE(main.w.data(), selector);
}

void TestSpritesheetWindow::mainWindowEndsBoth()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    auto* main = new MainWindow;
    QVERIFY(writeSheet(dir.filePath("sheet.png"), QSize(8, 8), {QRect(2, 2, 2, 2)}));
    choose(*main, dialogs, dir.filePath("sheet.png"));
    QPointer<SpritesheetWindow> selector = main->w.data();
    QPointer<ResizeWindow> zoomWindow = selector->w;

    // The open tool windows do not keep the event loop running.
    QTimer::singleShot(0, main, &QWidget::close);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    delete main;
    QVERIFY(!selector);
    QVERIFY(!zoomWindow);
}

void TestSpritesheetWindow::pressMapping_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QPoint>("sprite");  // a one-pixel sprite
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("picked");

    QTest::newRow("1.0x") << 4 << QPoint(37, 12) << QPoint(37, 12) << Qt::LeftButton << true;
    QTest::newRow("0.25x") << 1 << QPoint(40, 28) << QPoint(10, 7) << Qt::LeftButton << true;
    QTest::newRow("0.75x drops the fraction")
        << 3 << QPoint(6, 6) << QPoint(5, 5) << Qt::LeftButton << true;
    QTest::newRow("0.75x one short")
        << 3 << QPoint(6, 6) << QPoint(4, 4) << Qt::LeftButton << false;
    QTest::newRow("2.0x") << 8 << QPoint(4, 4) << QPoint(9, 9) << Qt::LeftButton << true;
    QTest::newRow("2.0x one past")
        << 8 << QPoint(4, 4) << QPoint(10, 10) << Qt::LeftButton << false;
    QTest::newRow("right button") << 4 << QPoint(37, 12) << QPoint(37, 12) << Qt::RightButton
                                  << true;
    QTest::newRow("middle button")
        << 4 << QPoint(37, 12) << QPoint(37, 12) << Qt::MiddleButton << true;
}

void TestSpritesheetWindow::pressMapping()
{
    QFETCH(int, step);
    QFETCH(QPoint, sprite);
    QFETCH(QPoint, press);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, picked);
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(64, 40), {QRect(sprite, QSize(1, 1))}));
    main.w->w->sizeSlider->setValue(step);
    const SkinGrid before = main.skinDictionary;
    main.w->activateWindow();

    QTest::mousePress(main.w, button, Qt::NoModifier, press);
    QCOMPARE(QFileInfo::exists(".tempassets/spritesheet_piece_0.png"), picked);
    if (picked)
        QCOMPARE(main.skinDictionary.value("A0").first,
                 QStringLiteral(".tempassets/spritesheet_piece_0.png"));
    else
        QCOMPARE(main.skinDictionary, before);
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    QCOMPARE(dialogs.boxes(), QStringList());
}

void TestSpritesheetWindow::pickedBox_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QSize>("piece");  // empty: nothing picked

    QTest::newRow("where boxes overlap, the earlier one") << QPoint(9, 4) << QSize(10, 5);
    QTest::newRow("the later box alone") << QPoint(11, 4) << QSize(3, 1);
    QTest::newRow("transparent pixel inside a box") << QPoint(5, 3) << QSize(10, 5);
    QTest::newRow("outline pixel") << QPoint(10, 5) << QSize(10, 5);
    QTest::newRow("outside every box") << QPoint(12, 2) << QSize();
}

void TestSpritesheetWindow::pickedBox()
{
    QFETCH(QPoint, press);
    QFETCH(QSize, piece);
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow main;
    QVERIFY(writeSheet(dir.filePath("sheet.png"), QSize(14, 7), overlapping));
    choose(main, dialogs, dir.filePath("sheet.png"));
    QCOMPARE(main.boundingBoxes, (Boxes{{1, 10, 1, 5}, {9, 11, 4, 4}}));
    const SkinGrid before = main.skinDictionary;

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, press);
    const QString path = QStringLiteral(".tempassets/spritesheet_piece_0.png");
    if (piece.isEmpty()) {
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(main.skinDictionary, before);
    } else {
        QCOMPARE(QImage(path).size(), piece);
        QCOMPARE(main.skinDictionary.value("A0").first, path);
    }
}

void TestSpritesheetWindow::pickedSlot_data()
{
    QTest::addColumn<int>("framePosition");
    QTest::addColumn<bool>("invert");  // five rotations inverted reach 360 degrees
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("crouch");
    QTest::addColumn<QString>("key");

    QTest::newRow("standing, 0 degrees") << 0 << false << 0 << false << "A0";
    QTest::newRow("crouching, 90 degrees") << 0 << false << 2 << true << "A2";
    QTest::newRow("another frame") << 2 << false << 1 << false << "C1";
    QTest::newRow("360 degrees uses digit 0") << 0 << true << 8 << false << "A0";
    QTest::newRow("360 degrees crouching") << 3 << true << 8 << true << "D0";
}

void TestSpritesheetWindow::pickedSlot()
{
    QFETCH(int, framePosition);
    QFETCH(bool, invert);
    QFETCH(int, angle);
    QFETCH(bool, crouch);
    QFETCH(QString, key);
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));
    main.skinFrame->setValue(framePosition);
    main.skinInvert->setChecked(invert);
    main.skinAngle->setValue(angle);
    QCOMPARE(main.skinAngle->value(), angle);
    main.skinCrouchingShown->setChecked(crouch);
    SkinGrid expected = main.skinDictionary;
    const QString piece = QStringLiteral(".tempassets/spritesheet_piece_0.png");
    (crouch ? expected[key].second : expected[key].first) = piece;

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    QCOMPARE(main.skinDictionary, expected);
    QCOMPARE(main.skinImgTrue.size(), QSize(7, 5));  // the preview shows the piece
}

void TestSpritesheetWindow::pickWithEmptyFrameList()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));
    while (!main.skinFrameButton.isEmpty()) {
        main.skinFrameToAdd->setText(main.skinFrameButton.first());
        QTest::mouseClick(main.skinFrameRemoveButton, Qt::LeftButton);
    }
    const QString frame = main.skinFrameName;
    QVERIFY(!frame.isEmpty());

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    QCOMPARE(main.skinDictionary.value(frame + "0").first,
             QStringLiteral(".tempassets/spritesheet_piece_0.png"));
}

void TestSpritesheetWindow::samePickTwice()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    QVERIFY(QFileInfo::exists(".tempassets/spritesheet_piece_0.png"));
    QCOMPARE(main.skinDictionary.value("A0").first,
             QStringLiteral(".tempassets/spritesheet_piece_1.png"));
}

void TestSpritesheetWindow::pickFailure()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));
    QVERIFY(QFile::remove(".tempassets/spritesheet_transparent.png"));
    const SkinGrid before = main.skinDictionary;
    main.w->activateWindow();

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    QCOMPARE(dialogs.boxes().size(), 1);
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
    QVERIFY(dialogs.shown.last().text.contains("'.tempassets/spritesheet_transparent.png'"));
    QCOMPARE(main.skinDictionary, before);
    QVERIFY(!QFileInfo::exists(".tempassets/spritesheet_piece_0.png"));
    QTRY_COMPARE(QApplication::activeWindow(), &main);
}

QTEST_MAIN(TestSpritesheetWindow)
#include "tst_spritesheetwindow.moc"
