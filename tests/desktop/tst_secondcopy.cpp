// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/folderlock.h"
#include "tests/desktop/programrun.h"
#include "tests/desktop/xsession.h"
#include "tests/support/workdir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Two copies of the real program in one working folder: the second one
// says so in a box and leaves, touching nothing; a copy that was killed
// holds nothing back; a copy in another folder goes its own way.
class TestSecondCopy : public QObject {
    Q_OBJECT

private slots:
    void oneCopyPerFolder();
};

namespace {

const QString mainTitle = QStringLiteral("Morvadel");
const QString errorTitle = QStringLiteral("Error!");

}  // namespace

void TestSecondCopy::oneCopyPerFolder()
{
    XSession x(XSession::Manager::None);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    WorkDir dir;
    // The first copy's picked sprite, which a second copy must leave alone.
    QVERIFY(WorkDir::writeFile(".tempassets/spritesheet_piece_0.png", "first copy's sprite"));

    ProgramRun first(dir.path(), x.environment());
    QVERIFY2(x.waitForClient(first.pid(), mainTitle, 30000), first.errorOutput().constData());
    const QStringList before = WorkDir::snapshot();

    ProgramRun second(dir.path(), x.environment());
    const xcb_window_t box = x.waitForClient(second.pid(), errorTitle, 30000);
    QVERIFY2(box, second.errorOutput().constData());
    QVERIFY(!x.findClient(second.pid(), mainTitle));
    QVERIFY(second.isRunning());
    x.close(box);
    QVERIFY(second.waitForExit(10000));
    QVERIFY2(!second.crashed() && second.exitCode() == 1, second.errorOutput().constData());
    QCOMPARE(WorkDir::snapshot(), before);

    // Another folder is another project.
    QTemporaryDir otherFolder;
    QVERIFY(QDir(otherFolder.path()).mkdir(".tempassets"));
    ProgramRun elsewhere(otherFolder.path(), x.environment());
    QVERIFY(x.waitForClient(elsewhere.pid(), mainTitle, 30000));
    QVERIFY(!x.findClient(elsewhere.pid(), errorTitle));

    // Killed, the first copy leaves its lock file behind but no lock.
    first.killHard();
    QVERIFY(QFileInfo::exists(FolderLock::fileName));
    ProgramRun third(dir.path(), x.environment());
    QVERIFY2(x.waitForClient(third.pid(), mainTitle, 30000), third.errorOutput().constData());
    QVERIFY(!x.findClient(third.pid(), errorTitle));
}

QTEST_GUILESS_MAIN(TestSecondCopy)
#include "tst_secondcopy.moc"
