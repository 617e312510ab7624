// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "app/resizewindow.h"
#include "app/spritesheetwindow.h"
#include "editor/pickmarks.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The spritesheet row, the selector and its zoom window, and picking a
// sprite into the grid, driven through the widgets as a user would.
class TestSpritesheetWindow : public QObject {
    Q_OBJECT

private slots:
    // Each slot whose name ends in _data only adds rows; QtTest then runs the slot of the same
    // name once per row, and QFETCH reads that row's columns.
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
    void pickMarksFollowTheKinds();
    void pickFailure();
    void pickAfterScratchChanged_data();
    void pickAfterScratchChanged();
    void openErrors_data();
    void openErrors();
    void unreadableForTheUser();
    void fileNameIsPlainText();
    void oldZoomWindowGoesWithSelector_data();
    void oldZoomWindowGoesWithSelector();
    void waitCursorWhileOpening_data();
    void waitCursorWhileOpening();
    void waitCursorWhilePicking();
    void picksByKey_data();
    void picksByKey();
    void zoomByKey();
    void tallSheetScrolls_data();
    void tallSheetScrolls();
};

using Boxes = QList<Box>;
// Registers Qt::MouseButton as a metatype, so pressMapping_data can add a column of that type and
// pressMapping can QFETCH it.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// Fully opaque, so every sprite pixel differs in alpha from the transparent background that
// writeSheet fills first.
const QRgb spriteColour = qRgba(30, 160, 90, 255);

// A sheet on a transparent background with the given sprite rectangles.
bool writeSheet(const QString& path, const QSize& size, const QList<QRect>& sprites)
{
    // RGBA8888 keeps the alpha channel, so the sprites stand out against the transparent fill when
    // the sheet is saved as PNG.
    QImage sheet(size, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    // QRect's right() and bottom() are inclusive. QRect(2, 3, 5, 4) paints x 2..6 and y 3..6,
    // which openThroughDialog expects back as the box {2, 6, 3, 6}.
    for (const QRect& r : sprites)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                sheet.setPixel(x, y, spriteColour);
    // Makes any missing folders first, so names such as "art/sheet.png" can be written. The bool
    // from save() lets callers QVERIFY the write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return sheet.save(path);
}

// The answer is queued before the click because the button's handler takes it from the scripted
// dialog while the click runs. An empty QString stands for a cancelled dialog, as cancelledDialog
// uses it.
void choose(MainWindow& main, ScriptedDialogs& dialogs, const QString& answer)
{
    dialogs.openFileAnswers.enqueue(answer);
    QTest::mouseClick(main.spritesheetButton, Qt::LeftButton);
}

// Clicks the second spritesheet button. In these tests it loads the last chosen sheet again
// without taking a queued file answer.
void reopen(MainWindow& main)
{
    QTest::mouseClick(main.spritesheetButton2, Qt::LeftButton);
}

// Widgets removed with deleteLater only die when their DeferredDelete events are handled. Sending
// those events here lets QPointer checks see the deletion without running an event loop.
void dropDeletedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds one entry in the form the tests compare dialogs.boxes() against for a critical message
// box.
QString error(const QString& text)
{
    return QStringLiteral("critical: ") + text;
}

// An L-shaped sprite with box [1, 10, 1, 5] and, inside that box, a pixel
// that a later sprite from outside takes in: box [9, 11, 4, 4].
const QList<QRect> overlapping{QRect(1, 1, 10, 1), QRect(1, 1, 1, 5), QRect(9, 4, 1, 1),
                               QRect(11, 4, 1, 1)};

// The scratch copy that an open writes and that a later pick crops its piece from; several tests
// remove or replace it between open and pick.
const QString transparentScratch = QStringLiteral(".tempassets/spritesheet_transparent.png");

// The cursor the user sees: the override cursor's shape, or -1 for none.
int cursorShape()
{
    // overrideCursor() is null when no override is set. -1 then cannot clash with any
    // Qt::CursorShape value, since those start at 0.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

// The number cursorShape() returns while an open or a pick shows the busy cursor.
const int waitShape = int(Qt::WaitCursor);

// Scripted dialogs that also note, for every box, the cursor and whether the
// selector and zoom window of the moment were on screen.
class WatchingDialogs : public ScriptedDialogs {
public:
    // One snapshot per critical box, taken at the moment the box is asked for.
    struct Seen {
        int cursor;
        bool selectorVisible;
        bool zoomVisible;
    };
    // A QPointer, so a selector deleted before a box comes up reads as null and counts as not
    // visible instead of being dereferenced.
    QPointer<SpritesheetWindow> selector;
    QList<Seen> seen;

    // Records first and then defers to ScriptedDialogs, so the queued answers and the shown list
    // behave exactly as in a plain session.
    QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) override
    {
        // w is the selector's zoom window. It is only looked at when the selector still exists.
        seen.append({cursorShape(), selector && selector->isVisible(),
                     selector && selector->w->isVisible()});
        return ScriptedDialogs::critical(parent, title, text, buttons);
    }
};

// What nearly every test starts from: a main window in a scratch working
// directory (with or without .tempassets/), scripted dialogs of the test's
// kind, and a sheet to open through "Open Spritesheet".
template <class ScriptedKind>
struct SessionWith {
    // Passes the flag on to WorkDir as its second argument. false starts without .tempassets/, as
    // missingScratchFolder needs.
    explicit SessionWith(bool withScratchFolder = true) : dir(true, withScratchFolder) {}

    // Members are built in declaration order and destroyed in reverse. The directory is set up
    // before main exists and outlives it.
    WorkDir dir;
    // Declared before main, so main, which keeps the dialogs as its parent in dialogs.shown, is
    // destroyed while they still exist.
    ScriptedKind dialogs;
    MainWindow main;

    // Turns a name inside the scratch directory into a full path. That path is what the open
    // dialog returns and what spritesheetNameTrue later holds.
    QString sheet(const QString& name = QStringLiteral("sheet.png")) const
    {
        return dir.filePath(name);
    }
    // Writes the sheet and opens it through "Open Spritesheet".
    bool openSheet(const QSize& size, const QList<QRect>& sprites,
                   const QString& name = QStringLiteral("sheet.png"))
    {
        // On a failed write the dialog is never driven, so a test's QVERIFY fails at the write
        // rather than at a later check.
        if (!writeSheet(sheet(name), size, sprites))
            return false;
        choose(main, dialogs, sheet(name));
        return true;
    }
};

using Session = SessionWith<ScriptedDialogs>;
using WatchedSession = SessionWith<WatchingDialogs>;

// Notes the cursor whenever a selector is shown or hidden: both happen
// inside the handlers, while they work.
class SelectorEvents : public QObject {
public:
    // Each entry is the event kind followed by cursorShape() at that moment; for example "hide 16"
    // means hidden while some override cursor was set.
    QStringList seen;  // "show 3", "hide -1", ...

    // Installed on the application, so it sees every object's events. Returning false lets each
    // event go on to its widget unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only SpritesheetWindow objects count. The scroll area holding the selector is a
        // different type, so its own Show and Hide events are left out.
        if (qobject_cast<SpritesheetWindow*>(watched)
            && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            seen << QStringLiteral("%1 %2")
                        .arg(event->type() == QEvent::Show ? "show" : "hide")
                        .arg(cursorShape());
        return false;
    }
};

// A GIF of one pixel.
QByteArray gifBytes()
{
    // Fixed bytes written under a .png name. The open must reject them as not a PNG image.
    return QByteArray::fromHex(
        "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
}

// Encodes an 8 x 8 red image to JPEG in memory. openErrors and pickAfterScratchChanged write it
// under a .png name to get real image data that is not PNG.
QByteArray jpegBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(&buffer, "JPG");
    return bytes;
}

// Saves with no compression, so that images of one size make files of one
// size.
bool saveUncompressed(const QImage& image, const QString& path)
{
    // The format is given explicitly, so the file name's suffix plays no part in choosing it.
    QImageWriter writer(path, "png");
    writer.setQuality(100);
    return writer.write(image);
}

// Gives `path` the modification time of `like`, to the nanosecond.
bool copyModificationTime(const QString& like, const QString& path)
{
    // If the reference file cannot be stat'ed, false is returned before anything is touched.
    struct stat st;
    if (::stat(QFile::encodeName(like).constData(), &st) != 0)
        return false;
    // utimensat takes access time first and modification time second. Both are copied with full
    // nanosecond fields. Flags 0 follows symlinks, and AT_FDCWD resolves a relative path against
    // the working directory.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

}  // namespace

void TestSpritesheetWindow::openThroughDialog()
{
    Session session;
    // Binds dir, dialogs and main to the session's public members in declaration order.
    auto& [dir, dialogs, main] = session;
    const QString path = session.sheet("art/sheet.png");
    // Boxes come back as {left, right, top, bottom} with inclusive ends. QRect(2, 3, 5, 4) gives
    // {2, 6, 3, 6}, and QRect(20, 10, 3, 3) gives {20, 22, 10, 12}.
    QVERIFY(session.openSheet(QSize(40, 20), {QRect(2, 3, 5, 4), QRect(20, 10, 3, 3)},
                              "art/sheet.png"));

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("open"));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Pick your spritesheet"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("PNG Files (*.png)"));
    QCOMPARE(dialogs.shown[0].parent, &main);
    // The full path is kept for Reopen, while the label shows only the bracketed file name.
    QCOMPARE(main.spritesheetNameTrue, path);
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[sheet.png]"));
    QCOMPARE(main.boundingBoxes, (Boxes{{2, 6, 3, 6}, {20, 22, 10, 12}}));
    QCOMPARE(main.spritesheet.size(), QSize(40, 20));
    // Opening writes three scratch images under .tempassets/, relative to the working directory.
    for (const char* name : {"transparent", "drawn", "bordered"})
        QVERIFY(QFileInfo(QStringLiteral(".tempassets/spritesheet_%1.png").arg(name)).isFile());

    SpritesheetWindow* selector = main.w;
    QVERIFY(selector);
    QVERIFY(selector->isVisible());
    // The sheet sits in a tool window of its own that scrolls it when the
    // screen is too small; this one fits: the window is the sheet's size.
    QWidget* window = selector->window();
    // The scroll area is the top-level window itself, so its title, type and parent are checked on
    // it.
    QCOMPARE(window, selector->frame());
    QCOMPARE(window->windowTitle(), QStringLiteral("Sprite Selector"));
    QCOMPARE(window->windowType(), Qt::Tool);
    QCOMPARE(window->parentWidget(), &main);
    QVERIFY(window->isVisible());
    QCOMPARE(selector->size(), QSize(40, 20));
    QCOMPARE(window->size(), QSize(40, 20));
    QVERIFY(!selector->frame()->verticalScrollBar()->isVisible());
    QVERIFY(!selector->frame()->horizontalScrollBar()->isVisible());
    // The slider step sets the scale: the factor is step / 4, so 4 means 1.0x.
    QCOMPARE(selector->scalingFactor, 4);
    QCOMPARE(selector->skinImgTrue.size(), QSize(40, 20));
    QVERIFY(selector->hasScaledContents());
    // (2, 3) is the top-left sprite pixel, yet it reads in the outline colour: the box outline is
    // drawn over the sprite's own edge.
    QCOMPARE(selector->pixmap(Qt::ReturnByValue).toImage().pixel(2, 3), qRgba(214, 139, 255, 255));
    // One sheet-sized image serves both the selector and the picks.
    QCOMPARE(selector->pixmap(Qt::ReturnByValue).toImage().constBits(),
             selector->transparentSheet.image().constBits());
    // At 1.0x the sheet is drawn as it is, outlines where the boxes are.
    const QImage shown = selector->grab().toImage();
    QCOMPARE(shown.size(), QSize(40, 20));
    QCOMPARE(shown.pixel(2, 3), qRgb(214, 139, 255));
    QCOMPARE(shown.pixel(22, 12), qRgb(214, 139, 255));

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
    // A single step of 0 makes arrow keys move the slider by nothing, which arrowKeysDoNotZoom
    // relies on.
    QCOMPARE(zoomWindow->sizeSlider->singleStep(), 0);
    // A good open puts up no message box.
    QVERIFY(dialogs.boxes().isEmpty());
}

void TestSpritesheetWindow::missingScratchFolder()
{
    // No .tempassets/ beforehand: the open still succeeds, raises no box, and creates the folder
    // with its scratch image.
    Session session(false);
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));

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
    // Drops what was recorded so far, so the boxes compared next come only from the step that
    // follows.
    dialogs.clear();

    // An empty answer acts as a cancelled dialog. The name and label reset, but the earlier
    // selector object stays.
    choose(main, dialogs, QString());
    QCOMPARE(dialogs.boxes(), QStringList{error("No spritesheet selected.")});
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
    QCOMPARE(dialogs.shown.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(dialogs.shown.last().parent, &main);
    QCOMPARE(main.spritesheetNameTrue, QString());
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[None]"));
    QCOMPARE(main.w.data(), selector);  // the check comes first: the selector stays

    // The cancel emptied spritesheetNameTrue, so Reopen now has no sheet and shows the same
    // message.
    dialogs.clear();
    reopen(main);
    QCOMPARE(dialogs.boxes(), QStringList{error("No spritesheet selected.")});
}

void TestSpritesheetWindow::reopenAfterDeletion()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    const QString path = session.sheet();
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    SpritesheetWindow* selector = main.w;
    // Deletes the file behind the remembered name before Reopen.
    QVERIFY(QFile::remove(path));

    // With the file gone, Reopen reports no selection and shows [None]. It still keeps the path,
    // the visible selector and the old boxes.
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
    Session session;
    auto& [dir, dialogs, main] = session;
    const QString path = session.sheet();
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    QPointer<SpritesheetWindow> old = main.w.data();
    // New size and sprites at the same path. Reopen must read the file again rather than reuse
    // what it loaded before.
    QVERIFY(writeSheet(path, QSize(12, 9), {QRect(1, 1, 1, 1), QRect(6, 5, 3, 2)}));

    reopen(main);
    QCOMPARE(dialogs.boxes(), QStringList());
    // QRect(6, 5, 3, 2) gives box {6, 8, 5, 6}, and the one-pixel sprite gives {1, 1, 1, 1}.
    QCOMPARE(main.boundingBoxes, (Boxes{{1, 1, 1, 1}, {6, 8, 5, 6}}));
    QVERIFY(main.w && main.w != old);
    QVERIFY(main.w->isVisible());
    QCOMPARE(main.w->size(), QSize(12, 9));
    // The replaced selector is hidden and detached from any parent, yet alive until deferred
    // deletion runs.
    QVERIFY(old && !old->isVisible() && !old->parentWidget());
    dropDeletedWindows();
    // The QPointer went null once the deferred delete ran, which shows the old selector was
    // actually destroyed.
    QVERIFY(!old);
}

void TestSpritesheetWindow::unreadableSheet()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    // A copy of the grid as it stood, so the failed open can be shown to leave it untouched.
    const SkinGrid grid = main.skinDictionary;
    const QString bad = dir.filePath("broken.png");
    // Plain text under a .png name, so the file exists but cannot be decoded.
    QVERIFY(WorkDir::writeFile(bad, "not a PNG at all"));
    dialogs.clear();

    choose(main, dialogs, bad);
    QCOMPARE(dialogs.boxes().size(), 1);
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
    // The message names the file between single quotes; QVERIFY2 prints the actual text if it does
    // not.
    QVERIFY2(dialogs.shown.last().text.contains('\'' + bad + '\''),
             qPrintable(dialogs.shown.last().text));
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[None]"));
    QCOMPARE(main.boundingBoxes, (Boxes{{2, 3, 2, 3}}));
    QCOMPARE(main.skinDictionary, grid);
    QVERIFY(!main.w);  // discarded before the file was read
}

// clang-format off
void TestSpritesheetWindow::zoomSteps_data()
{
    // Each size is the 101 x 50 sheet times step / 4, with fractions dropped. At step 3, 101 * 3 /
    // 4 = 75.75 becomes 75 and 50 * 3 / 4 = 37.5 becomes 37. The label is step / 4, written with
    // at least one decimal.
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
// clang-format on

void TestSpritesheetWindow::zoomSteps()
{
    QFETCH(int, step);
    QFETCH(QSize, size);
    QFETCH(QString, label);
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(101, 50), {QRect(2, 2, 2, 2)}));

    // setValue emits valueChanged just as a drag would, so the selector rescales without any mouse
    // input.
    main.w->w->sizeSlider->setValue(step);
    QCOMPARE(main.w->scalingFactor, step);
    QCOMPARE(main.w->size(), size);
    // Minimum, maximum and current size all equal the scaled sheet: at each zoom the selector has
    // a fixed size.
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

    // Keys go straight to the slider. With a single step of 0, the value stays at 4 and the sheet
    // stays unscaled.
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

    // Closing the selector widget hides the scroll area and the zoom window as well. main.w still
    // points at the same object, since closing does not delete it.
    QVERIFY(selector->close());
    QVERIFY(!selector->isVisible());
    QVERIFY(!selector->frame()->isVisible());
    QVERIFY(!selector->w->isVisible());
    QCOMPARE(main.w.data(), selector);

    // So does closing its window, as its title bar does.
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    selector = main.w;
    QVERIFY(selector->w->isVisible());
    // Closes the top-level scroll area, the way a title-bar close button would.
    QVERIFY(selector->frame()->close());
    QVERIFY(!selector->isVisible());
    QVERIFY(!selector->w->isVisible());
}

void TestSpritesheetWindow::mainWindowEndsBoth()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    // Allocated on the heap so the test can delete it after exec() returns and then check both
    // QPointers.
    auto* main = new MainWindow;
    QVERIFY(writeSheet(dir.filePath("sheet.png"), QSize(8, 8), {QRect(2, 2, 2, 2)}));
    choose(*main, dialogs, dir.filePath("sheet.png"));
    QPointer<SpritesheetWindow> selector = main->w.data();
    QPointer<ResizeWindow> zoomWindow = selector->w;

    // The open tool windows do not keep the event loop running.
    QTimer::singleShot(0, main, &QWidget::close);
    // A fallback: if closing main does not end the loop, exec() returns 1 after five seconds and
    // the QCOMPARE fails instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    // Deleting main takes the selector and the zoom window with it; both QPointers must be null
    // afterwards.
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

    // A press maps to sheet pixel press * 4 / step, with fractions dropped. At 0.25x, (10, 7) * 4
    // / 1 = (40, 28), the sprite.
    QTest::newRow("1.0x") << 4 << QPoint(37, 12) << QPoint(37, 12) << Qt::LeftButton << true;
    QTest::newRow("0.25x") << 1 << QPoint(40, 28) << QPoint(10, 7) << Qt::LeftButton << true;
    // (5, 5) * 4 / 3 = 6.67 truncates to 6, on the sprite. The next row's (4, 4) gives 5.33, which
    // truncates to 5 and misses.
    QTest::newRow("0.75x drops the fraction")
        << 3 << QPoint(6, 6) << QPoint(5, 5) << Qt::LeftButton << true;
    QTest::newRow("0.75x one short")
        << 3 << QPoint(6, 6) << QPoint(4, 4) << Qt::LeftButton << false;
    // At 2.0x, (9, 9) * 4 / 8 = 4.5 truncates to 4, a hit. (10, 10) gives 5, one past the sprite.
    QTest::newRow("2.0x") << 8 << QPoint(4, 4) << QPoint(9, 9) << Qt::LeftButton << true;
    QTest::newRow("2.0x one past")
        << 8 << QPoint(4, 4) << QPoint(10, 10) << Qt::LeftButton << false;
    // The button makes no difference: right and middle presses pick exactly as the left one does.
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
    // The selector is made active first, so the later QTRY_COMPARE shows that a press, picking or
    // not, hands activation back to main.
    main.w->activateWindow();

    QTest::mousePress(main.w, button, Qt::NoModifier, press);
    // The first pick of a session writes piece_0; a press that misses writes no piece file.
    QCOMPARE(QFileInfo::exists(".tempassets/spritesheet_piece_0.png"), picked);
    if (picked)
        QCOMPARE(main.skinDictionary.value("A0").first,
                 QStringLiteral(".tempassets/spritesheet_piece_0.png"));
    else
        QCOMPARE(main.skinDictionary, before);
    // Activation arrives through the window system, so QTRY_COMPARE polls until main is active or
    // the timeout passes.
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    QCOMPARE(dialogs.boxes(), QStringList());
}

void TestSpritesheetWindow::pickedBox_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QSize>("piece");  // empty: nothing picked

    // Boxes are [1, 10, 1, 5] and [9, 11, 4, 4]. (9, 4) lies in both and yields the first box, 10
    // x 5 (10 - 1 + 1 by 5 - 1 + 1).
    QTest::newRow("where boxes overlap, the earlier one") << QPoint(9, 4) << QSize(10, 5);
    // (11, 4) lies only in the second box, so its 3 x 1 piece is picked.
    QTest::newRow("the later box alone") << QPoint(11, 4) << QSize(3, 1);
    // A transparent pixel still counts as inside its box: any point within the bounds picks the
    // box.
    QTest::newRow("transparent pixel inside a box") << QPoint(5, 3) << QSize(10, 5);
    // (10, 5) is the box's inclusive bottom-right corner.
    QTest::newRow("outline pixel") << QPoint(10, 5) << QSize(10, 5);
    QTest::newRow("outside every box") << QPoint(12, 2) << QSize();
}

void TestSpritesheetWindow::pickedBox()
{
    QFETCH(QPoint, press);
    QFETCH(QSize, piece);
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(14, 7), overlapping));
    // The box list keeps the earlier sprite's box first, which is the order overlap is settled by.
    QCOMPARE(main.boundingBoxes, (Boxes{{1, 10, 1, 5}, {9, 11, 4, 4}}));
    const SkinGrid before = main.skinDictionary;

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, press);
    const QString path = QStringLiteral(".tempassets/spritesheet_piece_0.png");
    // An empty QSize in the row means no piece file and an unchanged grid are expected.
    if (piece.isEmpty()) {
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(main.skinDictionary, before);
    } else {
        QCOMPARE(QImage(path).size(), piece);
        QCOMPARE(main.skinDictionary.value("A0").first, path);
    }
}

// clang-format off
void TestSpritesheetWindow::pickedSlot_data()
{
    QTest::addColumn<int>("framePosition");
    QTest::addColumn<bool>("invert");  // five rotations inverted reach 360 degrees
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("crouch");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("filled");  // as the selector's title names it

    // Frame position 0 gives letter A, 2 gives C and 3 gives D. The key joins that letter to a
    // digit. The last column is what the selector's title reads after the pick.
    QTest::newRow("standing, 0 degrees") << 0 << false << 0 << false << "A0"
        << "Rotation 1: BLS7A1";
    QTest::newRow("crouching, 90 degrees") << 0 << false << 2 << true << "A2"
        << "Rotation 7: BLSCA7A3";
    QTest::newRow("another frame") << 2 << false << 1 << false << "C1"
        << "Rotation 8: BLS7C8C2";
    // With invert on, angle 8 stores under digit 0 ("A0"), the same slot and title as angle 0
    // without invert.
    QTest::newRow("360 degrees uses digit 0") << 0 << true << 8 << false << "A0"
        << "Rotation 1: BLS7A1";
    QTest::newRow("360 degrees crouching") << 3 << true << 8 << true << "D0"
        << "Rotation 1: BLSCD1";
}
// clang-format on

void TestSpritesheetWindow::pickedSlot()
{
    QFETCH(int, framePosition);
    QFETCH(bool, invert);
    QFETCH(int, angle);
    QFETCH(bool, crouch);
    QFETCH(QString, key);
    QFETCH(QString, filled);
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));
    main.skinSpriteName->setText("BLS7");
    main.skinCrouchSpriteName->setText("BLSC");
    main.skinFrame->setValue(framePosition);
    main.skinInvert->setChecked(invert);
    main.skinAngle->setValue(angle);
    // Confirms the angle widget accepted the row's value, so a clamped value fails here rather
    // than in the grid comparison.
    QCOMPARE(main.skinAngle->value(), angle);
    main.skinCrouchingShown->setChecked(crouch);
    SkinGrid expected = main.skinDictionary;
    const QString piece = QStringLiteral(".tempassets/spritesheet_piece_0.png");
    (crouch ? expected[key].second : expected[key].first) = piece;

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    QCOMPARE(main.skinDictionary, expected);
    // The main window's preview now holds the 7 x 5 piece cut from the box.
    QCOMPARE(main.skinImgTrue.size(), QSize(7, 5));  // the preview shows the piece
    // The slot filled is named where the pick was made: in the selector's
    // title, and on the box as the lump it fills.
    QCOMPARE(main.w->frame()->windowTitle(), "Sprite Selector - filled " + filled);
    // The third space-separated word, cut to six characters: "Rotation 7: BLSCA7A3" gives
    // "BLSCA7".
    const QString lump = filled.section(' ', 2, 2).left(6);
    // Marks are keyed by box index. Box 0 carries the one lump its piece fills.
    QCOMPARE(main.pickMarks(), (QMap<int, QStringList>{{0, {lump}}}));
}

void TestSpritesheetWindow::pickWithEmptyFrameList()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));
    // Types each frame name and clicks Remove until the list is empty. skinFrameName must still
    // hold a name for the pick to use.
    while (!main.skinFrameButton.isEmpty()) {
        main.skinFrameToAdd->setText(main.skinFrameButton.first());
        QTest::mouseClick(main.skinFrameRemoveButton, Qt::LeftButton);
    }
    const QString frame = main.skinFrameName;
    QVERIFY(!frame.isEmpty());

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    // With no frames listed, the pick still stores under the current frame name plus digit 0.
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
    // The first piece file stays on disk: a second pick writes a new name instead of overwriting
    // piece_0.
    QVERIFY(QFileInfo::exists(".tempassets/spritesheet_piece_0.png"));
    QCOMPARE(main.skinDictionary.value("A0").first,
             QStringLiteral(".tempassets/spritesheet_piece_1.png"));
    // The picture replaced fills nothing any more: one mark.
    QCOMPARE(main.pickMarks(), (QMap<int, QStringList>{{0, {"A1"}}}));
}

// Only the views the game is given are marked, each by its frame's kind.
void TestSpritesheetWindow::pickMarksFollowTheKinds()
{
    SkinInput input;
    input.spriteName = "BLS7";
    input.rotationMode = 5;
    input.frames = QStringList{"A", "B", "C"};
    // A has no entry in frameKinds. The comments below treat it as a frame of five, the same as
    // rotationMode.
    input.frameKinds = {{"B", 1}, {"C", 8}};
    // Maps each piece path to the box it was cut from. A grid entry whose path is not here, like
    // "elsewhere.png", gets no mark.
    const QHash<QString, int> boxOfPiece{{"p0", 0}, {"p1", 1}, {"p2", 2}, {"p3", 3}};
    input.grid["A1"].first = "p0";  // rotation 8 of a frame of five
    input.grid["A7"].first = "p1";  // the half a frame of five leaves out
    input.grid["B0"].first = "p2";  // a frame of one: rotation 0 ...
    input.grid["B3"].first = "p2";  // ... its other angles unseen
    input.grid["C7"].first = "p3";  // rotation 2 of a frame of eight
    input.grid["D0"].first = "p3";  // not in the frame list
    input.grid["A2"].first = "elsewhere.png";
    // Only boxes 0, 2 and 3 are marked. Box 1's piece sits in A7, and D0 is not in the frame list,
    // so p3 is marked only for C.
    QCOMPARE(pickmarks::byBox(input, boxOfPiece),
             (QMap<int, QStringList>{{0, {"BLS7A8"}}, {2, {"BLS7B0"}}, {3, {"BLS7C2"}}}));
    input.invert = true;  // the other half is written now
    // With invert set, the same A7 entry now yields the mark "BLS7A2" on box 1.
    QCOMPARE(pickmarks::byBox(input, boxOfPiece).value(1), QStringList{"BLS7A2"});
}

void TestSpritesheetWindow::pickFailure()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));
    // With the scratch image gone, the pick fails. The box quotes its path, no piece is written,
    // the grid keeps its value and main is activated again.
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

// The ways the scratch image is altered between open and pick; each row of
// pickAfterScratchChanged_data takes one.
enum class ScratchChange { Gone, Smaller, NotAnImage, RewrittenInPlace, SameSizeAndTime };
// Lets the enum travel through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(ScratchChange)

// clang-format off
void TestSpritesheetWindow::pickAfterScratchChanged_data()
{
    QTest::addColumn<ScratchChange>("change");
    QTest::addColumn<QString>("message");  // empty: the pick crops the file as it is now

    // The same closing sentence ends every failure message in these rows.
    const QString again = QStringLiteral(" Please open the spritesheet again.");
    QTest::newRow("gone") << ScratchChange::Gone
                          << "The scratch image '" + transparentScratch + "' is gone." + again;
    QTest::newRow("replaced by a smaller image")
        << ScratchChange::Smaller
        << "The scratch image '" + transparentScratch + "' no longer holds the sprite picked." +
               again;
    QTest::newRow("not an image any more")
        << ScratchChange::NotAnImage
        << "Cannot read '" + transparentScratch + "': the file is not a PNG image." + again;
    // Empty message: the pick crops the file as it reads now, so the rewritten pixels must appear
    // in the piece.
    QTest::newRow("rewritten in place") << ScratchChange::RewrittenInPlace << QString();
    QTest::newRow("another file, same size and time")
        << ScratchChange::SameSizeAndTime << QString();
}
// clang-format on

void TestSpritesheetWindow::pickAfterScratchChanged()
{
    QFETCH(ScratchChange, change);
    QFETCH(QString, message);
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));
    // Other pixels where the sprite was, on a sheet of the same size.
    QImage other(20, 12, QImage::Format_RGBA8888);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            other.setPixel(x, y, qRgba(x * 12, y * 20, 99, 128 + x));

    switch (change) {
    case ScratchChange::Gone: QVERIFY(QFile::remove(transparentScratch)); break;
    // Only 9 columns wide, while the sprite spans x 3..9 on the opened sheet, so x 9 is missing.
    case ScratchChange::Smaller: QVERIFY(other.copy(0, 0, 9, 12).save(transparentScratch)); break;
    case ScratchChange::NotAnImage:
        QVERIFY(WorkDir::writeFile(transparentScratch, jpegBytes()));
        break;
    case ScratchChange::RewrittenInPlace: QVERIFY(other.save(transparentScratch)); break;
    case ScratchChange::SameSizeAndTime: {
        // A pick reads the file once it is of the size every image of 20 x 12
        // saves to; then a file of other pixels with the same size and time
        // takes its place.
        const QImage before = QImage(transparentScratch).convertToFormat(QImage::Format_RGBA8888);
        // Rewritten uncompressed, so this image and any other 20 x 12 image saved the same way
        // give files of equal size.
        QVERIFY(saveUncompressed(before, transparentScratch));
        // This first pick reads the scratch file while it has that size and time.
        QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
        QCOMPARE(
            QImage(".tempassets/spritesheet_piece_0.png").convertToFormat(QImage::Format_RGBA8888),
            before.copy(3, 2, 7, 5));
        // Given the same byte size and modification time, then renamed over the scratch path. Size
        // and time cannot tell the two files apart.
        QVERIFY(saveUncompressed(other, "other.png"));
        QCOMPARE(QFileInfo("other.png").size(), QFileInfo(transparentScratch).size());
        QVERIFY(copyModificationTime(transparentScratch, "other.png"));
        QVERIFY(::rename("other.png", QFile::encodeName(transparentScratch).constData()) == 0);
        // Removes the first crop so the piece_0 checked below can only come from the second pick.
        QVERIFY(QFile::remove(".tempassets/spritesheet_piece_0.png"));
        break;
    }
    }
    const SkinGrid before = main.skinDictionary;
    main.w->activateWindow();

    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    const QString piece = QStringLiteral(".tempassets/spritesheet_piece_0.png");
    if (message.isEmpty()) {
        QCOMPARE(dialogs.boxes(), QStringList());
        QCOMPARE(main.skinDictionary.value("A0").first, piece);
        // The crop holds the new pixels at the sprite box (3, 2, 7, 5): the second pick read the
        // file again despite equal size and time.
        QCOMPARE(QImage(piece).convertToFormat(QImage::Format_RGBA8888), other.copy(3, 2, 7, 5));
    } else {
        QCOMPARE(dialogs.boxes(), QStringList{error(message)});
        QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
        QCOMPARE(main.skinDictionary, before);
        QVERIFY(!QFileInfo::exists(piece));
    }
    QTRY_COMPARE(QApplication::activeWindow(), &main);
}

// clang-format off
void TestSpritesheetWindow::openErrors_data()
{
    QTest::addColumn<QByteArray>("sheet");  // empty: a valid sheet
    QTest::addColumn<QString>("fullDisk");  // the scratch image written to a full disk
    QTest::addColumn<QString>("message");   // %1: the sheet's path

    QTest::newRow("a JPEG named .png") << jpegBytes() << QString()
                                       << "Cannot read '%1': the file is not a PNG image.";
    QTest::newRow("a GIF named .png") << gifBytes() << QString()
                                      << "Cannot read '%1': the file is not a PNG image.";
    // One row per scratch image. Each row replaces that image's path with a link to /dev/full,
    // where any write fails with ENOSPC.
    for (const char* name : {"transparent", "drawn", "bordered"}) {
        const QString path = QStringLiteral(".tempassets/spritesheet_%1.png").arg(name);
        QTest::addRow("full disk for the %s image", name)
            << QByteArray() << path
            << "Cannot write '" + path + "': No space left on device.";
    }
}
// clang-format on

void TestSpritesheetWindow::openErrors()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, fullDisk);
    QFETCH(QString, message);
    // Rows that need /dev/full are skipped where the device does not exist.
    if (!fullDisk.isEmpty() && !QFileInfo::exists("/dev/full"))
        QSKIP("No /dev/full here");
    Session session;
    auto& [dir, dialogs, main] = session;
    const QString path = session.sheet();
    // An empty sheet column means a valid 8 x 8 sheet; otherwise the row's raw bytes are written
    // under the .png name.
    if (sheet.isEmpty())
        QVERIFY(writeSheet(path, QSize(8, 8), {QRect(2, 2, 2, 2)}));
    else
        QVERIFY(WorkDir::writeFile(path, sheet));
    // QFile::link makes a symbolic link at the scratch path, so the open's write there goes to
    // /dev/full.
    if (!fullDisk.isEmpty())
        QVERIFY(QFile::link("/dev/full", fullDisk));

    choose(main, dialogs, path);
    QCOMPARE(dialogs.boxes(), QStringList{error(message.arg(path))});
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
    QCOMPARE(dialogs.shown.last().parent, &main);
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[None]"));
    // After any of these failures no selector is left in main.w.
    QVERIFY(!main.w);
}

void TestSpritesheetWindow::unreadableForTheUser()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    const QString path = session.sheet();
    QVERIFY(writeSheet(path, QSize(8, 8), {QRect(2, 2, 2, 2)}));
    // Mode 0200 lets the owner write but not read, so opening the sheet for reading fails with
    // EACCES.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0200), 0);
    const QStringList expected{error("Cannot read '" + path + "': Permission denied.")};
    // A process running without root cannot read the file, so the check runs here directly.
    if (::geteuid() != 0) {
        choose(main, dialogs, path);
        QCOMPARE(dialogs.boxes(), expected);
        return;
    }
    // Root reads anything: open the sheet as an unprivileged user instead,
    // in a working folder that user may write to.
    for (const QString& folder : {dir.path(), dir.filePath(".tempassets")})
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // The child drops to the fixed group and user ids, runs the open, and reports through its exit
    // code. _exit skips destructors and exit handlers, leaving cleanup to the parent.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Group is set before user: after setuid away from root, the process could no longer
        // change its group. Exit code 2 marks that failure.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        choose(main, dialogs, path);
        ::_exit(dialogs.boxes() == expected && !main.w ? 0 : 1);
    }
    int status = 0;
    // The parent waits for that one child and requires a normal exit with status 0, meaning the
    // expected box and no selector.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestSpritesheetWindow::fileNameIsPlainText()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    // The name carries markup and an entity. The label must show it as typed.
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}, "<b>sheet &amp; co.png"));

    QCOMPARE(dialogs.boxes(), QStringList());
    QCOMPARE(main.spritesheetLabel->textFormat(), Qt::PlainText);
    QCOMPARE(main.spritesheetLabel->text(), QStringLiteral("[<b>sheet &amp; co.png]"));
    // Shown as typed: as wide as the text itself, tags and entity included.
    const QFontMetrics metrics(main.spritesheetLabel->font());
    // A label that rendered rich text would be narrower than the raw string's advance. This bound
    // holds only for plain text.
    QVERIFY(main.spritesheetLabel->sizeHint().width()
            >= metrics.horizontalAdvance(main.spritesheetLabel->text()));
}

void TestSpritesheetWindow::oldZoomWindowGoesWithSelector_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("the new sheet opens") << false;
    QTest::newRow("the new sheet fails") << true;
}

void TestSpritesheetWindow::oldZoomWindowGoesWithSelector()
{
    QFETCH(bool, fails);
    WatchedSession session;
    auto& [dir, dialogs, main] = session;
    const QString path = session.sheet();
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    QPointer<SpritesheetWindow> old = main.w.data();
    QPointer<ResizeWindow> oldZoom = old->w;
    QVERIFY(old->isVisible() && oldZoom->isVisible());
    // Each box now records whether the old selector and its zoom window were still showing.
    dialogs.selector = old;
    if (fails)
        QVERIFY(WorkDir::writeFile(path, "not a PNG"));

    reopen(main);
    QVERIFY(old && oldZoom);  // deleted only once control is back in the event loop
    QVERIFY(!old->isVisible());
    QVERIFY(!oldZoom->isVisible());
    // Only the failing row raises a box. By then both old windows are already hidden, so the hide
    // comes before the new file is read.
    QCOMPARE(dialogs.seen.size(), fails ? 1 : 0);
    if (fails) {
        QVERIFY(!dialogs.seen[0].selectorVisible);
        QVERIFY(!dialogs.seen[0].zoomVisible);
    } else {
        // On success a different selector is shown with its own zoom window.
        QVERIFY(main.w && main.w != old);
        QVERIFY(main.w->isVisible() && main.w->w->isVisible());
    }
    dropDeletedWindows();
    QVERIFY(!old && !oldZoom);
}

// clang-format off
void TestSpritesheetWindow::waitCursorWhileOpening_data()
{
    QTest::addColumn<bool>("throughDialog");  // else Reopen
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("seen");  // selector shown or hidden, with the cursor
    const QString hidden = QStringLiteral("hide %1").arg(waitShape);
    const QString shown = QStringLiteral("show %1").arg(waitShape);
    // Both entries carry the wait cursor: the old selector is hidden, and the new one shown, while
    // the busy cursor is up.
    QTest::newRow("open") << true << false << QStringList{hidden, shown};
    // A failed open hides the old selector and shows no new one.
    QTest::newRow("open fails") << true << true << QStringList{hidden};
    QTest::newRow("reopen") << false << false << QStringList{hidden, shown};
    QTest::newRow("reopen fails") << false << true << QStringList{hidden};
}
// clang-format on

void TestSpritesheetWindow::waitCursorWhileOpening()
{
    QFETCH(bool, throughDialog);
    QFETCH(bool, fails);
    QFETCH(QStringList, seen);
    WatchedSession session;
    auto& [dir, dialogs, main] = session;
    const QString path = session.sheet();
    QVERIFY(session.openSheet(QSize(8, 8), {QRect(2, 2, 2, 2)}));
    // The first open left no override cursor behind.
    QCOMPARE(cursorShape(), -1);
    if (fails)
        QVERIFY(WorkDir::writeFile(path, "not a PNG"));
    SelectorEvents events;
    // Installed only around the open, so the first open's Show event is not counted.
    qApp->installEventFilter(&events);

    if (throughDialog)
        choose(main, dialogs, path);
    else
        reopen(main);
    // Removed before comparing, so widgets shown or hidden by the checks themselves add nothing.
    qApp->removeEventFilter(&events);
    QCOMPARE(events.seen, seen);
    // Whatever the outcome, the override cursor is gone once the handler returns.
    QCOMPARE(cursorShape(), -1);
    QCOMPARE(dialogs.seen.size(), fails ? 1 : 0);
    if (fails)
        QCOMPARE(dialogs.seen[0].cursor, -1);  // the box is the user's turn
}

void TestSpritesheetWindow::waitCursorWhilePicking()
{
    WatchedSession session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(20, 12), {QRect(3, 2, 7, 5)}));
    // The scratch image's bytes, kept so the writer thread can replay them through the pipe.
    QByteArray transparent = WorkDir::readFile(transparentScratch);
    QVERIFY(!transparent.isEmpty());

    // The scratch image comes through a pipe this time, which holds the pick
    // up while it reads: the cursor is looked at then.
    QVERIFY(QFile::remove(transparentScratch));
    // A FIFO takes the scratch file's place. The pick's read waits for a writer, which keeps the
    // handler paused at the read.
    QCOMPARE(::mkfifo(QFile::encodeName(transparentScratch).constData(), 0600), 0);
    // -2 stays if the writer never opens the pipe; -3 marks a failed write.
    std::atomic<int> cursorDuringRead{-2};
    std::thread writer([&] {
        int fd = -1;
        // A non-blocking write-open of a FIFO fails until a reader has it open. This retries every
        // 10 ms, giving up after 500 tries, about five seconds.
        for (int tries = 0; fd < 0 && tries < 500; ++tries) {
            fd = ::open(QFile::encodeName(transparentScratch).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                ::usleep(10000);
        }
        if (fd < 0)
            return;
        // A reader is now open, so the pick is inside its read, and the override cursor seen here
        // is the one during the pick.
        cursorDuringRead = cursorShape();
        ::fcntl(fd, F_SETFL, 0);
        if (::write(fd, transparent.constData(), size_t(transparent.size())) < 0)
            cursorDuringRead = -3;
        ::close(fd);
    });
    // Runs the pick on the main thread. It returns only after reading the whole file and, after
    // the close, seeing end of file.
    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    writer.join();
    QCOMPARE(int(cursorDuringRead), waitShape);
    QCOMPARE(cursorShape(), -1);
    QCOMPARE(dialogs.boxes(), QStringList());
    QCOMPARE(main.skinDictionary.value("A0").first,
             QStringLiteral(".tempassets/spritesheet_piece_0.png"));

    // A pick that fails puts its box up with the cursor restored.
    QVERIFY(QFile::remove(transparentScratch));
    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen[0].cursor, -1);
    QCOMPARE(cursorShape(), -1);
}

void TestSpritesheetWindow::picksByKey_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QSize>("piece");  // empty: nothing picked
    // Three sprites: two in a row at the top (the right one starting a
    // little lower), one below them.
    QTest::newRow("first key highlights the first box")
        << 4 << QList<int>{Qt::Key_Right, Qt::Key_Return} << QSize(4, 3);
    QTest::newRow("right to the second box of the row")
        << 4 << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Space} << QSize(6, 5);
    // Return, Space and Enter all pick the highlighted box.
    QTest::newRow("down to the next row at 2.0x")
        << 8 << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Enter} << QSize(7, 2);
    QTest::newRow("left stops at the first box at 0.25x")
        << 1 << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Return} << QSize(4, 3);
    QTest::newRow("up to the nearest box above at 0.75x")
        << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return} << QSize(6, 5);
    // With no box highlighted, Return writes no piece.
    QTest::newRow("return without a highlight picks nothing")
        << 4 << QList<int>{Qt::Key_Return} << QSize();
}

void TestSpritesheetWindow::picksByKey()
{
    QFETCH(int, step);
    QFETCH(QList<int>, keys);
    QFETCH(QSize, piece);
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(64, 40),
                              {QRect(4, 4, 4, 3), QRect(30, 6, 6, 5), QRect(20, 25, 7, 2)}));
    main.w->w->sizeSlider->setValue(step);
    // The keys go to the selector itself, not to the zoom window's slider.
    for (int key : keys)
        QTest::keyClick(main.w, Qt::Key(key));
    const QString picked = main.skinDictionary.value("A0").first;
    if (piece.isEmpty()) {
        QVERIFY(!QFileInfo::exists(".tempassets/spritesheet_piece_0.png"));
        return;
    }
    // Exactly what a press on the box does: the box's piece in the slot,
    // and the main window active again.
    QCOMPARE(picked, QStringLiteral(".tempassets/spritesheet_piece_0.png"));
    QCOMPARE(QImage(picked).size(), piece);
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    QCOMPARE(dialogs.boxes(), QStringList());
}

void TestSpritesheetWindow::zoomByKey()
{
    Session session;
    auto& [dir, dialogs, main] = session;
    QVERIFY(session.openSheet(QSize(40, 20), {QRect(2, 2, 2, 2)}));
    // Plus raises the step by one: 4 becomes 5, and the 40 x 20 sheet becomes 40 * 5 / 4 by 20 * 5
    // / 4 = 50 x 25. The slider follows.
    QTest::keyClick(main.w, Qt::Key_Plus);
    QCOMPARE(main.w->scalingFactor, 5);
    QCOMPARE(main.w->size(), QSize(50, 25));
    QCOMPARE(main.w->w->sizeSlider->value(), 5);
    // Nine minus presses from step 5 stop at 1, giving 40 / 4 by 20 / 4 = 10 x 5.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(main.w, Qt::Key_Minus);
    QCOMPARE(main.w->scalingFactor, 1);
    QCOMPARE(main.w->size(), QSize(10, 5));
    // Nine plus presses from 1 stop at the slider's maximum of 8.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(main.w, Qt::Key_Plus);
    QCOMPARE(main.w->scalingFactor, 8);
}

void TestSpritesheetWindow::tallSheetScrolls_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("1.0x") << 4;
    QTest::newRow("2.0x") << 8;
    QTest::newRow("0.5x") << 2;
}

void TestSpritesheetWindow::tallSheetScrolls()
{
    QFETCH(int, step);
    Session session;
    auto& [dir, dialogs, main] = session;
    // Far taller than the test screen (800 x 600).
    QVERIFY(session.openSheet(QSize(120, 3000), {QRect(10, 10, 5, 5), QRect(50, 2950, 9, 7)}));
    main.w->w->sizeSlider->setValue(step);
    QScrollArea* frame = main.w->frame();
    const QRect available = main.screen()->availableGeometry();
    // The size scales by step / 4. At 0.5x, 120 x 3000 becomes 60 x 1500.
    QCOMPARE(main.w->size(), QSize(120, 3000) * step / 4);
    // Scroll bars are expected once the scaled height passes the available height minus 48. At
    // 0.5x, 1500 > 600 - 48 = 552, so the bar shows.
    const bool tall = 3000 * step / 4 > available.height() - 48;
    // The scroll area is never taller than the screen's available area, however tall the sheet.
    QVERIFY(frame->height() <= available.height());
    QCOMPARE(frame->verticalScrollBar()->isVisibleTo(frame), tall);
    // Scrolled to the end, a press where the low sprite shows picks it.
    frame->verticalScrollBar()->setValue(frame->verticalScrollBar()->maximum());
    // (54, 2953) lies inside the sprite at (50, 2950, 9, 7). Scaled by step / 4, at 2.0x it
    // becomes (108, 5906), which the press maps back by * 4 / 8.
    const QPoint onSprite = QPoint(54, 2953) * step / 4;
    // The press point must fall in the visible viewport, so the pick happens where the user could
    // actually click.
    QVERIFY(frame->viewport()->rect().contains(main.w->mapTo(frame->viewport(), onSprite)));
    QTest::mousePress(main.w, Qt::LeftButton, Qt::NoModifier, onSprite);
    // The 9 x 7 piece shows the lower box was picked even though the view was scrolled.
    QCOMPARE(QImage(main.skinDictionary.value("A0").first).size(), QSize(9, 7));
}

QTEST_MAIN(TestSpritesheetWindow)
#include "tst_spritesheetwindow.moc"
