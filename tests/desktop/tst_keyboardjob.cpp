// SPDX-License-Identifier: GPL-3.0-or-later
// The whole job from the keyboard alone, on a real X server: sprites
// imported with Ctrl+I, a name typed, the offsets nudged in the preview
// reached by Tab, "Process Skin" by its key, ending in "Success!" and an
// archive whose sprite carries the nudged offsets. Only key events are
// sent: no pointer moves or clicks.
#include "skin/grabchunk.h"
#include "tests/desktop/programrun.h"
#include "tests/desktop/xsession.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QImage>
#include <QtTest>

class TestKeyboardJob : public QObject {
    Q_OBJECT

private slots:
    void importNameNudgeProcess();
};

namespace {

constexpr int windowMs = 30000;

bool keys(XSession& x, const QStringList& names)
{
    return x.tool(QStringLiteral("xdotool"), QStringList{"key", "--delay", "40"} + names);
}

bool type(XSession& x, const QString& text)
{
    return x.tool(QStringLiteral("xdotool"), {"type", "--delay", "40", text});
}

// Keys go to the window that has the focus; after a box closes the main
// window has it again only once the manager gave it back, which a loaded
// machine can take a while to do.
bool waitActive(XSession& x, xcb_window_t window)
{
    return x.waitFor(
        [&] {
            QByteArray out;
            return x.tool(QStringLiteral("xdotool"), {"getactivewindow"}, &out)
                   && out.trimmed().toULongLong() == window;
        },
        windowMs);
}

QStringList times(int n, const QString& key)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << key;
    return list;
}

}  // namespace

void TestKeyboardJob::importNameNudgeProcess()
{
#ifdef MORVADEL_SANITIZE_BUILD
    // Built with the sanitizers the program is several times slower, and on
    // a loaded machine a key of the long typed sequence is now and then
    // taken before the window is ready for it, which sends the rest astray.
    // The same path runs in the plain build; the sanitizers' findings on the
    // window's code come from the offscreen tests.
    QSKIP("the keyboard-only job runs in the plain build");
#endif
    XSession x(XSession::Manager::Openbox);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    WorkDir dir;
    // Two frames of one rotation, 10 x 12, without offsets of their own:
    // they stand at the middle of their bottom row, (5, 11).
    for (const QString name : {"KBDTA0.png", "KBDTB0.png"})
        QVERIFY(WorkDir::writePng(name, 10, 12));
    QVERIFY(QDir().mkpath("out"));

    ProgramRun program(dir.path(), x.environment());
    const xcb_window_t window = x.waitForClient(program.pid(), "Morvadel", windowMs);
    QVERIFY2(window, program.errorOutput().constData());
    QVERIFY(x.tool("xdotool", {"windowactivate", "--sync", QString::number(window)}));

    // Import Sprites: the file dialog opens in the working folder.
    QVERIFY(keys(x, {"ctrl+i"}));
    QVERIFY(x.waitForClient(program.pid(), "Import Sprites", windowMs));
    QVERIFY(type(x, "\"KBDTA0.png\" \"KBDTB0.png\""));
    QVERIFY(keys(x, {"Return"}));
    QVERIFY(x.waitForClient(program.pid(), "Success!", windowMs));
    QVERIFY(keys(x, {"Return"}));
    QVERIFY(x.waitFor([&] { return !x.findClient(program.pid(), "Success!"); }, windowMs));
    QVERIFY(waitActive(x, window));

    // The focus is back in "Author Name", the first stop; the display name
    // is the next.
    QVERIFY(keys(x, {"Tab"}));
    QVERIFY(type(x, "Keys Fox"));
    // On to "Show Offsets": the rest of the attributes column (sprite
    // names, class, eight sound rows, mugshot, gender), the frame slider,
    // the eight frame buttons, the frame adders, the crouch switch, the
    // angle slider, the rotations, invert and the panel's toggle.
    QVERIFY(keys(x, times(32, "Tab")));
    QVERIFY(keys(x, {"space"}));
    // Back to the preview, a stop now that it edits offsets.
    QVERIFY(keys(x, times(5, "shift+Tab")));
    QVERIFY(keys(x, {"Right", "Right", "shift+Down"}));

    QVERIFY(keys(x, {"ctrl+b"}));
    if (!x.waitForClient(program.pid(), "Select skin destination", windowMs)) {
        QByteArray titles;
        x.tool(QStringLiteral("sh"),
               {"-c", "for w in $(xdotool search --pid " + QString::number(program.pid())
                          + "); do xdotool getwindowname $w; done"},
               &titles);
        QFAIL(qPrintable("no destination dialog; the program's windows: " + titles));
    }
    QVERIFY(type(x, dir.filePath("out")));
    QVERIFY(keys(x, {"Return"}));
    QVERIFY2(x.waitForClient(program.pid(), "Success!", windowMs),
             "no \"Success!\" after Process Skin");
    const QString archive = dir.filePath("out/keysfox-skin.pk3");
    QVERIFY(QFileInfo(archive).isFile());
    const QMap<QString, QByteArray> entries = ZipContents::dataByName(archive);
    const QByteArray nudged = entries.value("sprites/standing/KBDTA0.png");
    QVERIFY2(!nudged.isEmpty(), qPrintable(QStringList(entries.keys()).join(", ")));
    // The sprite moved 2 right and 8 down: its offsets the other way.
    const std::optional<SpriteOffset> offset = GrabChunk::read(nudged);
    QVERIFY(offset);
    QCOMPARE(offset->x, 5 - 2);
    QCOMPARE(offset->y, 11 - 8);
    const std::optional<SpriteOffset> untouched =
        GrabChunk::read(entries.value("sprites/standing/KBDTB0.png"));
    QVERIFY(untouched);
    QCOMPARE(untouched->x, 5);
    QCOMPARE(untouched->y, 11);

    QVERIFY(keys(x, {"Return"}));
    // A skin changed and never saved carries the mark in its title.
    QVERIFY(x.waitForClient(program.pid(), QString::fromUtf8("Untitled* - Morvadel"), windowMs));
}

QTEST_GUILESS_MAIN(TestKeyboardJob)
#include "tst_keyboardjob.moc"
