// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/desktop/programrun.h"
#include "tests/desktop/xsession.h"
#include "tests/support/workdir.h"

#include <QtTest>

// The real program on a real X server, with and without a window manager:
// where its window lands and what it maps while it starts.
class TestDesktopStart : public QObject {
    Q_OBJECT

private slots:
    void frameAtCorner_data();
    void frameAtCorner();
    void onlyTheMainWindowIsMapped_data();
    void onlyTheMainWindowIsMapped();
};

namespace {

const QString title = QStringLiteral("Morvadel");
// How long a window that reached its place must stay there: long enough for
// a late move of the program's or the manager's to show.
constexpr int settleMs = 300;

QString describe(XSession& x, xcb_window_t client)
{
    const QPoint frame = x.screenPosition(x.topLevelOf(client));
    QStringList extents;
    for (quint32 n : x.cardinals(client, "_NET_FRAME_EXTENTS"))
        extents << QString::number(n);
    return QStringLiteral("frame at (%1, %2), extents [%3]")
        .arg(frame.x())
        .arg(frame.y())
        .arg(extents.join(", "));
}

// Waits until the client's frame (or the client, without a manager) sits at
// the corner and has stayed there a while.
bool settlesAtCorner(XSession& x, xcb_window_t client)
{
    const auto atCorner = [&] { return x.screenPosition(x.topLevelOf(client)) == QPoint(0, 0); };
    return x.waitFor(atCorner, 5000) && !x.waitFor([&] { return !atCorner(); }, settleMs);
}

}  // namespace

void TestDesktopStart::frameAtCorner_data()
{
    QTest::addColumn<bool>("openbox");
    QTest::addColumn<int>("starts");
    // A placement that raced with the manager failed one start in four or
    // five: ten starts catch it. Without a manager there is nothing to race.
    QTest::newRow("openbox") << true << 10;
    QTest::newRow("no window manager") << false << 3;
}

void TestDesktopStart::frameAtCorner()
{
    QFETCH(bool, openbox);
    QFETCH(int, starts);
    XSession x(openbox ? XSession::Manager::Openbox : XSession::Manager::None);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    int atCorner = 0;
    for (int start = 0; start < starts; ++start) {
        WorkDir dir;
        ProgramRun program(dir.path(), x.environment());
        const xcb_window_t client = x.waitForClient(program.pid(), title, 30000);
        QVERIFY2(client, program.errorOutput().constData());
        if (openbox) {
            // Framed, with a title bar above the client.
            QVERIFY(x.waitFor(
                [&] {
                    const QVector<quint32> extents = x.cardinals(client, "_NET_FRAME_EXTENTS");
                    return x.topLevelOf(client) != client && extents.size() == 4 && extents[2] > 0;
                },
                10000));
        }
        if (settlesAtCorner(x, client))
            ++atCorner;
        else
            qWarning("start %d: %s", start + 1, qPrintable(describe(x, client)));
    }
    qInfo("%d of %d starts put the frame at (0, 0)", atCorner, starts);
    QCOMPARE(atCorner, starts);
}

void TestDesktopStart::onlyTheMainWindowIsMapped_data()
{
    QTest::addColumn<bool>("openbox");
    QTest::newRow("openbox") << true;
    QTest::newRow("no window manager") << false;
}

void TestDesktopStart::onlyTheMainWindowIsMapped()
{
    QFETCH(bool, openbox);
    XSession x(openbox ? XSession::Manager::Openbox : XSession::Manager::None);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    x.watchMaps();
    WorkDir dir;
    ProgramRun program(dir.path(), x.environment());
    const xcb_window_t client = x.waitForClient(program.pid(), title, 30000);
    QVERIFY2(client, program.errorOutput().constData());
    QVERIFY(settlesAtCorner(x, client));
    // Without a manager the window itself is the root's child; with one its
    // frame is, and a stray window would have had a frame of its own.
    QCOMPARE(x.mappedSinceWatch(), QList<xcb_window_t>{x.topLevelOf(client)});
}

QTEST_GUILESS_MAIN(TestDesktopStart)
#include "tst_desktopstart.moc"
