// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the screens modders have: small laptop screens, HiDPI at
// scale 2, and a large screen where nothing may move. Each case starts an X
// server of that size (with openbox unless the row says otherwise) and runs
// this same program as a probe on it: the probe opens the real main window
// there, does what the case asks and prints what it saw, one fact a line.
#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "app/resizewindow.h"
#include "app/spritesheetwindow.h"
#include "app/theme.h"
#include "editor/anglerules.h"
#include "tests/desktop/xsession.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <cstdio>

// Each slot runs this same executable again as a probe on a fresh X server and judges only the
// lines the probe prints; the four _data slots share the screen rows of screenRows().
class TestScreenFit : public QObject {
    Q_OBJECT

private slots:
    void largeScreenKeepsTheLayout();
    void frameFitsTheScreen_data();
    void frameFitsTheScreen();
    void tabKeepsTheFocusOnScreen_data();
    void tabKeepsTheFocusOnScreen();
    void tallSheetSelector_data();
    void tallSheetSelector();
    void longBoxFits_data();
    void longBoxFits();
};

namespace {

// ---------------------------------------------------------------- the probe

QTextStream& out()
{
    // One stream over stdout shared by every probe function; probe() flushes it before the window
    // closes, so the parent gets the lines even if closing goes wrong.
    static QTextStream stream(stdout);
    return stream;
}

QString rectText(const QRect& r)
{
    // Four integers "x y w h" separated by blanks, the form rectAt() reads back from a given word
    // index.
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A widget as a user would name it: its kind and the text it shows.
QString nameOf(QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        text = e->text().isEmpty() ? e->placeholderText() : e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        text = c->currentText();
    // Line breaks are escaped so each widget stays on one output line, as the parent splits the
    // output on '\n'.
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // Gives, for example, "QPushButton 'Process Skin'", the form tabKeepsTheFocusOnScreen searches
    // for.
    return QString::fromLatin1(w->metaObject()->className()) + " '" + text + '\'';
}

// Every visible widget of the window's own, in the order they were made,
// past any scrolling the window puts around its contents.
void collect(QWidget* parent, QList<QWidget*>& widgets)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Objects that are not widgets, are windows of their own, or are hidden are skipped
        // together with everything under them.
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        // Of a scroll area only its content widget is taken and descended into; the area's
        // viewport and scroll bars never enter the list, so the table does not depend on whether
        // scroll bars show.
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            if (area->widget() && area->widget()->isVisible()) {
                widgets << area->widget();
                collect(area->widget(), widgets);
            }
            continue;
        }
        widgets << w;
        collect(w, widgets);
    }
}

QStringList geometryTable(QWidget* window)
{
    QList<QWidget*> widgets;
    collect(window, widgets);
    QStringList lines;
    QHash<QString, int> seen;
    for (QWidget* w : widgets) {
        QString name = nameOf(w);
        // Repeated names are numbered in creation order: the first "QLabel ''" stays as it is, the
        // second becomes "QLabel '' #2", the third "#3". The table matches a stored one only while
        // widgets are made in the same order.
        const int n = seen[name]++;
        if (n > 0)
            name += QStringLiteral(" #%1").arg(n + 1);
        // Positions are taken relative to the window's client area, not the screen, so they do not
        // depend on where the manager placed the frame.
        lines << rectText(QRect(w->mapTo(window, QPoint(0, 0)), w->size())) + ' ' + name;
    }
    return lines;
}

QRect globalRect(QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The part of a widget a user sees: clipped by every scrolling viewport it
// lies in.
QRect visibleRect(QWidget* w)
{
    QRect r = globalRect(w);
    // Walks up through every ancestor, intersecting with each scroll area's viewport and with the
    // window itself; a widget scrolled fully out of view ends with an empty rectangle.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            r &= globalRect(area->viewport());
        if (p->isWindow())
            r &= globalRect(p);
    }
    return r;
}

void screenshot(const QString& name)
{
    // Screenshots are taken only when this variable names a folder; runProbe sets one for each
    // case when its own environment has it.
    const QString dir = qEnvironmentVariable("MORVADEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Window id 0 grabs the whole root window, so the manager's frames and other windows show too.
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + '/' + name + ".png");
}

// Until the window is on screen where it will stay: mapped, framed when a
// manager runs, and with its frame at the corner.
bool settled(QWidget* window, bool manager)
{
    // Three conditions, for up to 20 seconds: the window is exposed; with a manager, the frame
    // differs from the client geometry, meaning the decorations are known; and the frame's
    // top-left is (0, 0).
    return QTest::qWaitFor(
        [&] {
            QWindow* handle = window->windowHandle();
            return handle && handle->isExposed()
                   && (!manager || window->frameGeometry() != window->geometry())
                   && window->frameGeometry().topLeft() == QPoint(0, 0);
        },
        20000);
}

// Lets the toolkit and the manager finish what an action started: events
// are handled until the frame has kept its geometry for a while.
void settle(QWidget* window)
{
    // The timer restarts whenever the frame geometry changes; the wait ends once it has stayed
    // unchanged for 400 ms, or after 10 seconds regardless. The result is dropped: a window still
    // moving is measured as it is.
    QRect last = window->frameGeometry();
    QElapsedTimer still;
    still.start();
    (void)QTest::qWaitFor(
        [&] {
            if (window->frameGeometry() != last) {
                last = window->frameGeometry();
                still.restart();
            }
            return still.elapsed() > 400;
        },
        10000);
}

void printFit(MainWindow& window, const QString& state)
{
    const QRect available = window.screen()->availableGeometry();
    // Prints "fit <state> frame x y w h available x y w h minimum-frame 0 0 w h"; once "fit " is
    // stripped, frameFitsTheScreen finds the three rectangles at words 2, 7 and 12.
    out() << "fit " << state << " frame " << rectText(window.frameGeometry()) << " available "
          << rectText(available) << " minimum-frame "
          << rectText(QRect(QPoint(0, 0),
                            window.minimumSize() + (window.frameGeometry().size() - window.size())))
          << '\n';
}

int probeFit(MainWindow& window)
{
    printFit(window, QStringLiteral("folded"));
    screenshot(QStringLiteral("folded"));
    // The panel is opened and folded again, with settle() after each click so sizes the manager
    // changes later are included; the test expects the last frame size to equal the first.
    window.skinOffsetsToggle->click();
    settle(&window);
    printFit(window, QStringLiteral("unfolded"));
    screenshot(QStringLiteral("unfolded"));
    window.skinOffsetsToggle->click();
    settle(&window);
    printFit(window, QStringLiteral("folded-again"));
    return 0;
}

int probeTab(MainWindow& window)
{
    // Unfolded first, so that the panel's widgets are in the Tab chain the walk below follows.
    window.skinOffsetsToggle->click();
    settle(&window);
    window.activateWindow();
    (void)QTest::qWaitFor([&] { return window.isActiveWindow(); }, 5000);
    // The window opens with the focus in "Author Name"; it is moved there
    // anew, as Tab would, so that the field is brought back into view after
    // the unfolded panel scrolled it away.
    window.processSkinButton->setFocus(Qt::TabFocusReason);
    window.skinAuthorName->setFocus(Qt::TabFocusReason);
    QWidget* first = QApplication::focusWidget();
    const QRect available = window.screen()->availableGeometry();
    // At most 300 steps; the walk ends when no widget has focus, or when Tab comes back to the
    // first widget after a full round.
    for (int step = 0; step < 300; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        const QRect seen = visibleRect(focus);
        // A widget counts as on screen when its visible part is non-empty, lies inside the
        // available area, and is at least 10 pixels tall, or its whole height if it is smaller; a
        // 30-pixel field showing 8 pixels counts as off.
        const bool onScreen = !seen.isEmpty() && available.contains(seen)
                              && seen.height() >= qMin(focus->height(), 10);
        out() << "focus " << (onScreen ? "on" : "off") << ' ' << nameOf(focus) << '\n';
        if (nameOf(focus).contains(QLatin1String("Process Skin")))
            screenshot(QStringLiteral("focus-process-skin"));
        if (nameOf(focus).contains(QLatin1String("'Play'")))
            screenshot(QStringLiteral("focus-play"));
        QTest::keyClick(focus, Qt::Key_Tab);
        // Lets the focus change and any scrolling into view take place before the next widget is
        // read.
        QApplication::processEvents();
        if (QApplication::focusWidget() == first)
            break;
    }
    return 0;
}

// A sheet 3000 pixels tall with a column of boxes, each a solid colour of
// its own, the last one near the bottom.
QImage tallSheet(QList<QRect>* boxes)
{
    QImage sheet(200, 3000, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (int i = 0; i < 10; ++i) {
        // Box i is at (40, 20 + 296i) and measures (40 + 5i) x (60 + 3i); the last, i = 9, is at y
        // 2684 and measures 85 x 87, the size tallSheetSelector expects.
        const QRect box(40, 20 + i * 296, 40 + i * 5, 60 + i * 3);
        painter.fillRect(box, QColor::fromHsv(i * 30, 255, 220));
        *boxes << box;
    }
    return sheet;
}

int probeSelector(MainWindow& window, bool manager)
{
    QList<QRect> boxes;
    const QString sheetPath = QDir::current().filePath(QStringLiteral("tall.png"));
    if (!tallSheet(&boxes).save(sheetPath))
        return 2;
    ScriptedDialogs dialogs;
    dialogs.openFileAnswers << sheetPath;
    window.addSpritesheetDialog();
    SpritesheetWindow* selector = window.w;
    // The nonzero returns 2, 3 and 4 name the step that failed; runProbe puts the exit code in its
    // error text.
    if (!selector)
        return 3;
    // The top-level window around the selector, which is scrolled below when it is a QScrollArea.
    QWidget* top = selector->window();
    if (!QTest::qWaitFor(
            [&] {
                return top->windowHandle() && top->windowHandle()->isExposed()
                       && (!manager || top->frameGeometry() != top->geometry());
            },
            20000))
        return 4;
    settle(top);
    // selector->w is settled as well, since its frame is printed and checked on the "zoom frame"
    // line.
    settle(selector->w);
    const QRect available = window.screen()->availableGeometry();
    out() << "selector frame " << rectText(top->frameGeometry()) << " available "
          << rectText(available) << '\n';
    out() << "zoom frame " << rectText(selector->w->frameGeometry()) << '\n';
    out() << "process-skin " << rectText(globalRect(window.processSkinButton)) << '\n';
    out() << "menu-bar " << rectText(globalRect(window.menuBar())) << '\n';
    screenshot(QStringLiteral("selector"));

    // The last box, brought into view as a user would scroll to it, is
    // clicked where the screen shows its middle.
    const QRect last = boxes.last();
    const QPoint inSheet = last.center();
    // Sheet coordinates scaled by scalingFactor / 4: the last box's centre (82, 2727) stays as it
    // is at 4 and becomes (164, 5454) at 8.
    const QPoint inLabel = inSheet * selector->scalingFactor / 4;
    if (auto* area = qobject_cast<QScrollArea*>(top))
        area->ensureVisible(inLabel.x(), inLabel.y());
    QApplication::processEvents();
    const QPoint global = selector->mapToGlobal(inLabel);
    // Three separate lines, so a failure tells whether the point was clipped, off screen, or
    // covered by another widget.
    out() << "pick-visible " << (visibleRect(selector).contains(global) ? "yes" : "no") << '\n';
    out() << "pick-on-screen " << (available.contains(global) ? "yes" : "no") << '\n';
    QWidget* under = QApplication::widgetAt(global);
    out() << "pick-widget " << (under == selector ? "selector" : "other") << '\n';
    if (under)
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
    const QString slot =
        window.skinFrameName + QString::number(anglerules::angleDigit(window.skinAngle->value()));
    const QString picked = window.skinDictionary.value(slot).first;
    const QImage piece(picked);
    // tallSheet() is drawn the same way each time, so a fresh sheet gives the colour at the
    // clicked point; the middle of the picked piece must have that colour for "right-colour".
    const QRgb expected = tallSheet(&boxes).pixel(inSheet);
    out() << "picked " << piece.width() << 'x' << piece.height() << ' '
          << (!piece.isNull() && piece.pixel(piece.width() / 2, piece.height() / 2) == expected
                  ? "right-colour"
                  : "wrong-colour")
          << " expected " << last.width() << 'x' << last.height() << '\n';
    screenshot(QStringLiteral("selector-picked"));
    return 0;
}

int probeLongBox(MainWindow& window, bool manager)
{
    QStringList files;
    // Sixty long path lines give the box a text far longer than a plain warning has.
    for (int i = 0; i < 60; ++i)
        files << QStringLiteral("/home/modder/sprites/left-out/PLAYA%1.png").arg(i);
    const QString text = "These files were left out:\n" + files.join('\n');
    const QRect available = window.screen()->availableGeometry();
    bool seen = false;
    QTimer poll;
    poll.setInterval(50);
    // Under load the manager's frame extents can reach the toolkit late or
    // not at all for a box; after a while the box is measured as it is, so
    // that the probe ends and its lines say what was seen.
    QElapsedTimer exposed;
    // warning() blocks in its own modal event loop; this timer fires inside that loop every 50 ms
    // to find the box, measure it and press OK so that warning() returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        if (!exposed.isValid())
            exposed.start();
        // With a manager, frame equal to client geometry means the extents are not known yet; the
        // box is waited for up to 10 seconds after it was first exposed, then measured anyway.
        if (manager && box->frameGeometry() == box->geometry() && exposed.elapsed() < 10000)
            return;
        // Stopped before settle(), which handles events and would otherwise let this handler run
        // again inside itself.
        poll.stop();
        settle(box);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        out() << "box frame " << rectText(box->frameGeometry()) << " available "
              << rectText(available) << '\n';
        out() << "box button " << (ok && ok->isVisible() ? rectText(globalRect(ok)) : "none")
              << '\n';
        screenshot(QStringLiteral("long-box"));
        seen = true;
        // Clicking OK ends the modal loop; with no button, warning() would not return and runProbe
        // would give up after 120 seconds.
        if (ok)
            ok->click();
    });
    poll.start();
    Dialogs::current().warning(&window, QStringLiteral("Warning!"), text, QMessageBox::Ok);
    // Printed after warning() returns; "no" means the handler never found an exposed box.
    out() << "box seen " << (seen ? "yes" : "no") << '\n';
    return 0;
}

int probe(const QString& what, bool manager)
{
    // The probe builds its own QApplication with a fixed argv, so the parent's --probe words never
    // reach Qt.
    int argc = 1;
    char name[] = "probe";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    applyTheme(app);
    // Declared before the window, so it is destroyed after it.
    WorkDir dir;
    MainWindow window;
    // Exit code 1 when the window never reached its place; the frame it had is printed for the
    // failure message.
    if (!settled(&window, manager)) {
        out() << "never settled " << rectText(window.frameGeometry()) << '\n';
        return 1;
    }
    settle(&window);
    int result = 0;
    if (what == QLatin1String("geometry")) {
        out() << "window " << rectText(window.frameGeometry()) << " client "
              << rectText(window.geometry()) << '\n';
        for (const QString& line : geometryTable(&window))
            out() << "widget " << line << '\n';
        screenshot(QStringLiteral("geometry"));
        // Opening the offsets panel and folding it again gives all back.
        window.skinOffsetsToggle->click();
        settle(&window);
        screenshot(QStringLiteral("geometry-unfolded"));
        window.skinOffsetsToggle->click();
        settle(&window);
        out() << "again window " << rectText(window.frameGeometry()) << " client "
              << rectText(window.geometry()) << '\n';
        for (const QString& line : geometryTable(&window))
            out() << "again widget " << line << '\n';
    } else if (what == QLatin1String("fit")) {
        result = probeFit(window);
    } else if (what == QLatin1String("tab")) {
        result = probeTab(window);
    } else if (what == QLatin1String("selector")) {
        result = probeSelector(window, manager);
    } else if (what == QLatin1String("longbox")) {
        result = probeLongBox(window, manager);
    }
    out().flush();
    window.skinOffsetsToggle->setChecked(false);
    // A pick changed the project: the window asks, and is told to discard.
    ScriptedDialogs closing;
    // Queued before close(), so that a question asked while closing gets Discard.
    closing.questionAnswers << QMessageBox::Discard;
    window.close();
    return result;
}

// --------------------------------------------------------------- the tests

struct ProbeResult {
    // Empty when the probe ran and ended normally; lines holds whatever it printed, even on
    // failure.
    QString error;
    QStringList lines;
};

// Runs the probe `what` on a screen of `size` at the scale given, with or
// without openbox, and hands back its lines.
ProbeResult runProbe(const QString& what, QSize size, int scale, bool openbox)
{
    ProbeResult result;
    XSession x(openbox ? XSession::Manager::Openbox : XSession::Manager::None, size);
    if (!x.error().isEmpty()) {
        result.error = x.error();
        return result;
    }
    QProcessEnvironment env = x.environment();
    // Only the row's scale applies: QT_SCALE_FACTOR is set and the two automatic scale variables
    // are removed from the probe's environment.
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    env.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
    env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    const QString shots = qEnvironmentVariable("MORVADEL_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        // One folder per case, for example "fit-1280x720-s1-nowm" for the row without a manager
        // and "fit-1366x768-s1" with openbox.
        const QString dir = QStringLiteral("%1/%2-%3x%4-s%5%6")
                                .arg(shots, what)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(scale)
                                .arg(openbox ? "" : "-nowm");
        QDir().mkpath(dir);
        env.insert(QStringLiteral("MORVADEL_SCREENSHOT_DIR"), dir);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    // The same executable, started as "--probe <what> openbox|none", which main() sends to
    // probe().
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--probe"), what, openbox ? "openbox" : "none"});
    // The whole probe may take up to 120 seconds; after that it is killed and reported as not
    // ended.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        result.error = QStringLiteral("the probe did not end");
        return result;
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // SkipEmptyParts drops the empty piece after the final '\n'.
    result.lines = output.split('\n', Qt::SkipEmptyParts);
    // A crash or nonzero exit puts the exit code, the printed lines and standard error into the
    // error text.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        result.error = QStringLiteral("probe failed (%1): %2\n%3")
                           .arg(process.exitCode())
                           .arg(output, QString::fromUtf8(process.readAllStandardError()));
    return result;
}

QRect rectAt(const QStringList& words, int at)
{
    // value() gives an empty string past the end, which toInt() reads as 0, so a missing or short
    // line yields QRect(0, 0, 0, 0) instead of an out-of-range access.
    return QRect(words.value(at).toInt(), words.value(at + 1).toInt(), words.value(at + 2).toInt(),
                 words.value(at + 3).toInt());
}

QStringList linesStarting(const QStringList& lines, const QString& start)
{
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith(start))
            found << line.mid(start.size());
    return found;
}

void screenRows()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("openbox");
    // Three rows with openbox and one without; 2560x1440 at scale 2 gives the same 1280x720
    // logical size as the second row.
    QTest::newRow("1366x768") << QSize(1366, 768) << 1 << true;
    QTest::newRow("1280x720") << QSize(1280, 720) << 1 << true;
    QTest::newRow("2560x1440 at scale 2") << QSize(2560, 1440) << 2 << true;
    QTest::newRow("1280x720 without a manager") << QSize(1280, 720) << 1 << false;
}

}  // namespace

void TestScreenFit::largeScreenKeepsTheLayout()
{
    // Only this case has a stored table: a 1920x1080 screen at scale 1 with openbox, compared with
    // the reference file line by line.
    const ProbeResult run = runProbe(QStringLiteral("geometry"), QSize(1920, 1080), 1, true);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QFile file(QStringLiteral(MORVADEL_SOURCE_DIR "/tests/desktop/geometry-1920x1080.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList expected = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QStringList measured;
    QStringList again;
    for (const QString& line : run.lines) {
        // "window " and "widget " lines are the first measurement; "again " lines lose their
        // six-character prefix, so after the panel was opened and folded they must match the same
        // reference file.
        if (line.startsWith(QLatin1String("window ")) || line.startsWith(QLatin1String("widget ")))
            measured << line;
        if (line.startsWith(QLatin1String("again ")))
            again << line.mid(6);
    }
    // Runs to the longer of the two lists; value() gives an empty string for a missing line, so an
    // extra or missing line fails at its own index.
    for (int i = 0; i < qMax(expected.size(), measured.size()); ++i)
        QCOMPARE(measured.value(i), expected.value(i));
    for (int i = 0; i < qMax(expected.size(), again.size()); ++i)
        QCOMPARE(again.value(i), expected.value(i));
}

void TestScreenFit::frameFitsTheScreen_data()
{
    screenRows();
}

void TestScreenFit::frameFitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, scale);
    QFETCH(bool, openbox);
    const ProbeResult run = runProbe(QStringLiteral("fit"), screen, scale, openbox);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    const QStringList fits = linesStarting(run.lines, QStringLiteral("fit "));
    // Exactly three lines: folded, unfolded and folded-again.
    QCOMPARE(fits.size(), 3);
    QSize foldedFrame;
    for (const QString& fit : fits) {
        const QStringList words = fit.split(' ');
        const QRect frame = rectAt(words, 2);
        const QRect available = rectAt(words, 7);
        const QRect minimum = rectAt(words, 12);
        QVERIFY2(available.contains(frame), qPrintable(fit));
        QVERIFY2(minimum.width() <= available.width() && minimum.height() <= available.height(),
                 qPrintable(fit));
        // Opened at the largest size that fits: the screen is smaller than
        // the layout, so the frame takes all of it one way or the other.
        QVERIFY2(frame.height() == available.height() || frame.width() == available.width(),
                 qPrintable(fit));
        // words[0] is the state; "folded" comes before "folded-again" in the output, so
        // foldedFrame is set before it is compared.
        if (words[0] == QLatin1String("folded"))
            foldedFrame = frame.size();
        if (words[0] == QLatin1String("folded-again"))
            QCOMPARE(frame.size(), foldedFrame);
    }
}

void TestScreenFit::tabKeepsTheFocusOnScreen_data()
{
    screenRows();
}

void TestScreenFit::tabKeepsTheFocusOnScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, scale);
    QFETCH(bool, openbox);
    const ProbeResult run = runProbe(QStringLiteral("tab"), screen, scale, openbox);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    const QStringList focus = linesStarting(run.lines, QStringLiteral("focus "));
    // More than 20 focus stops are required, and every one must be "on".
    QVERIFY(focus.size() > 20);
    for (const QString& line : focus)
        QVERIFY2(line.startsWith(QLatin1String("on ")), qPrintable(line));
    // "QRadioButton '" is matched by any radio button, whatever its text.
    for (const char* wanted : {"QPushButton 'Process Skin'", "QPushButton 'Open Spritesheet'",
                               "QRadioButton '", "QCheckBox 'Show Offsets'", "QPushButton 'Play'"})
        QVERIFY2(!focus.filter(QLatin1String(wanted)).isEmpty(), wanted);
}

void TestScreenFit::tallSheetSelector_data()
{
    screenRows();
}

void TestScreenFit::tallSheetSelector()
{
    QFETCH(QSize, screen);
    QFETCH(int, scale);
    QFETCH(bool, openbox);
    const ProbeResult run = runProbe(QStringLiteral("selector"), screen, scale, openbox);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    const QStringList selector = linesStarting(run.lines, QStringLiteral("selector frame "));
    QCOMPARE(selector.size(), 1);
    const QStringList words = selector.first().split(' ');
    // After the prefix is stripped, the frame is words 0-3, "available" word 4, and the available
    // area words 5-8.
    const QRect frame = rectAt(words, 0);
    const QRect available = rectAt(words, 5);
    QVERIFY2(available.contains(frame), qPrintable(selector.first()));
    const QRect zoom =
        rectAt(linesStarting(run.lines, QStringLiteral("zoom frame ")).value(0).split(' '), 0);
    QVERIFY2(available.contains(zoom), qPrintable(rectText(zoom)));
    const QRect button =
        rectAt(linesStarting(run.lines, QStringLiteral("process-skin ")).value(0).split(' '), 0);
    const QRect menu =
        rectAt(linesStarting(run.lines, QStringLiteral("menu-bar ")).value(0).split(' '), 0);
    // Where the screen has room beside the preview, neither window hides
    // the button or the menu bar.
    for (const QRect& window : {frame, zoom}) {
        QVERIFY2(!window.intersects(button), qPrintable(rectText(window)));
        QVERIFY2(!window.intersects(menu), qPrintable(rectText(window)));
    }
    QCOMPARE(linesStarting(run.lines, QStringLiteral("pick-visible ")), QStringList{"yes"});
    QCOMPARE(linesStarting(run.lines, QStringLiteral("pick-on-screen ")), QStringList{"yes"});
    QCOMPARE(linesStarting(run.lines, QStringLiteral("pick-widget ")), QStringList{"selector"});
    // 85x87 is box 9: 40 + 5 * 9 wide and 60 + 3 * 9 tall.
    QCOMPARE(linesStarting(run.lines, QStringLiteral("picked ")),
             QStringList{"85x87 right-colour expected 85x87"});
}

void TestScreenFit::longBoxFits_data()
{
    screenRows();
}

void TestScreenFit::longBoxFits()
{
    QFETCH(QSize, screen);
    QFETCH(int, scale);
    QFETCH(bool, openbox);
    const ProbeResult run = runProbe(QStringLiteral("longbox"), screen, scale, openbox);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    // A "no" here means the box was never found and no other box line was printed.
    QCOMPARE(linesStarting(run.lines, QStringLiteral("box seen ")), QStringList{"yes"});
    const QStringList frameWords =
        linesStarting(run.lines, QStringLiteral("box frame ")).value(0).split(' ');
    const QRect frame = rectAt(frameWords, 0);
    const QRect available = rectAt(frameWords, 5);
    QVERIFY2(available.contains(frame), qPrintable(rectText(frame)));
    const QString button = linesStarting(run.lines, QStringLiteral("box button ")).value(0);
    QVERIFY2(button != QLatin1String("none"), "the box has no visible button");
    QVERIFY2(available.contains(rectAt(button.split(' '), 0)), qPrintable(button));
}

int main(int argc, char** argv)
{
    // A probe run makes no QCoreApplication here, since probe() builds its own QApplication and a
    // process can hold only one application object.
    if (argc >= 4 && qstrcmp(argv[1], "--probe") == 0)
        return probe(QString::fromLatin1(argv[2]), qstrcmp(argv[3], "openbox") == 0);
    QCoreApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
