// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/progressline.h"

#include <QElapsedTimer>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

// The progress line: shown on a terminal once the delay has passed, erased
// at the end, never written anywhere else and never for a short run.
class TestProgressLine : public QObject {
    Q_OBJECT

private slots:
    void terminalSeesLineAndItsErasure();
    void shortRunShowsNothing();
    void pipeGetsNothing();
};

namespace {

// A pseudo-terminal: the tool's side as a stream, the screen's side as a
// descriptor to read from.
struct Terminal {
    int screen = -1;
    std::FILE* stream = nullptr;

    Terminal()
    {
        screen = posix_openpt(O_RDWR | O_NOCTTY);
        if (screen < 0 || grantpt(screen) != 0 || unlockpt(screen) != 0)
            return;
        const int side = ::open(ptsname(screen), O_RDWR | O_NOCTTY);
        if (side >= 0)
            stream = fdopen(side, "w");
    }
    ~Terminal()
    {
        if (stream)
            std::fclose(stream);
        if (screen >= 0)
            ::close(screen);
    }

    // Everything that arrives until `until` is in it or the time is up.
    QByteArray read(const QByteArray& until, int timeoutMs)
    {
        QByteArray seen;
        QElapsedTimer timer;
        timer.start();
        while (!seen.contains(until) && timer.elapsed() < timeoutMs) {
            pollfd p{screen, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buffer[256];
                const ssize_t n = ::read(screen, buffer, sizeof buffer);
                if (n > 0)
                    seen.append(buffer, int(n));
            }
        }
        return seen;
    }
};

}  // namespace

void TestProgressLine::terminalSeesLineAndItsErasure()
{
    Terminal terminal;
    QVERIFY(terminal.stream);
    {
        ProgressLine line(QStringLiteral("Slicing sheet.png"), terminal.stream,
                          std::chrono::milliseconds(0));
        const QRegularExpression first("^\rSlicing sheet\\.png \\(\\d+ s\\)\033\\[K");
        const QString shown = QString::fromLatin1(terminal.read(" s)\033[K", 10000));
        QVERIFY2(first.match(shown).hasMatch(), qPrintable(shown.toLatin1().toHex(' ')));
        line.setText(QStringLiteral("Writing sprite 3 of 9"));
        const QRegularExpression next("\rWriting sprite 3 of 9 \\(\\d+ s\\)\033\\[K");
        QByteArray later;
        QElapsedTimer timer;
        timer.start();
        while (!next.match(QString::fromLatin1(later)).hasMatch() && timer.elapsed() < 10000)
            later += terminal.read(" s)\033[K", 1000);
        QVERIFY2(next.match(QString::fromLatin1(later)).hasMatch(), later.toHex(' ').constData());
    }
    QVERIFY(terminal.read("\r\033[K", 10000).endsWith("\r\033[K"));
}

void TestProgressLine::shortRunShowsNothing()
{
    Terminal terminal;
    QVERIFY(terminal.stream);
    {
        ProgressLine line(QStringLiteral("Packaging"), terminal.stream, std::chrono::hours(1));
    }
    std::fputs("end", terminal.stream);
    std::fflush(terminal.stream);
    QCOMPARE(terminal.read("end", 10000), QByteArray("end"));
}

void TestProgressLine::pipeGetsNothing()
{
    int ends[2];
    QVERIFY(::pipe(ends) == 0);
    std::FILE* stream = fdopen(ends[1], "w");
    {
        ProgressLine line(QStringLiteral("Packaging"), stream, std::chrono::milliseconds(0));
        QTest::qWait(300);  // a terminal would have had its line by now
    }
    std::fputs("end", stream);
    std::fclose(stream);
    QByteArray seen;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, int(n));
    ::close(ends[0]);
    QCOMPARE(seen, QByteArray("end"));
}

QTEST_GUILESS_MAIN(TestProgressLine)
#include "tst_progressline.moc"
