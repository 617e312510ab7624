// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/folderlock.h"
#include "tests/desktop/programrun.h"
#include "tests/desktop/xsession.h"
#include "tests/support/unprivileged.h"
#include "tests/support/workdir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Two copies of the real program in one working folder: the second one
// says so in a box and leaves, touching nothing; a copy that was killed
// holds nothing back; a copy in another folder goes its own way.
class TestSecondCopy : public QObject {
    Q_OBJECT

private slots:
    void oneCopyPerFolder();
    void lockFileTheUserMayOnlyRead();
    void unusableLockKeepsTheProgramOut_data();
    void unusableLockKeepsTheProgramOut();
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

// Left by one `sudo morvadel`: root's lock file, which the user may read
// but not write. It still keeps a second copy out.
void TestSecondCopy::lockFileTheUserMayOnlyRead()
{
    XSession x(XSession::Manager::None);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    WorkDir dir;
    QVERIFY(Unprivileged::openToAll(dir.path()));
    QVERIFY(WorkDir::writeFile(FolderLock::fileName, QByteArray()));
    QCOMPARE(::chmod(qPrintable(FolderLock::fileName), 0644), 0);
    const auto user = ProgramRun::User::Unprivileged;

    ProgramRun first(dir.path(), x.environment(), user);
    QVERIFY2(x.waitForClient(first.pid(), mainTitle, 30000), first.errorOutput().constData());
    QCOMPARE(FolderLock(dir.path()).state(), FolderLock::State::HeldElsewhere);

    ProgramRun second(dir.path(), x.environment(), user);
    const xcb_window_t box = x.waitForClient(second.pid(), errorTitle, 30000);
    QVERIFY2(box, second.errorOutput().constData());
    QVERIFY(!x.findClient(second.pid(), mainTitle));
    x.close(box);
    QVERIFY(second.waitForExit(10000));
    QVERIFY2(!second.crashed() && second.exitCode() == 1, second.errorOutput().constData());
    QVERIFY(first.isRunning());
}

void TestSecondCopy::unusableLockKeepsTheProgramOut_data()
{
    // What stands in the lock file's place. Links lead to a file of the
    // user's, which must stay as it is, or nowhere.
    QTest::addColumn<QString>("kind");
    QTest::newRow("root's file the user may not read") << "unreadable";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a user's file") << "link";
    QTest::newRow("dangling link") << "dangling";
}

// Before, the program started without the lock, and a second copy did too.
void TestSecondCopy::unusableLockKeepsTheProgramOut()
{
    QFETCH(QString, kind);
    XSession x(XSession::Manager::None);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    WorkDir dir;
    QVERIFY(Unprivileged::openToAll(dir.path()));
    QTemporaryDir outside;
    const QString usersFile = outside.filePath("notes.txt");
    if (kind == "unreadable") {
        QVERIFY(WorkDir::writeFile(FolderLock::fileName, QByteArray()));
        QCOMPARE(::chmod(qPrintable(FolderLock::fileName), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(FolderLock::fileName));
    } else {
        // Open to the program, so that only the lock's own care keeps it
        // from writing there.
        QVERIFY(Unprivileged::openToAll(outside.path()));
        if (kind == "link") {
            QVERIFY(WorkDir::writeFile(usersFile, "the user's notes"));
            QCOMPARE(::chmod(QFile::encodeName(usersFile).constData(), 0666), 0);
        }
        QVERIFY(QFile::link(usersFile, FolderLock::fileName));
    }
    QVERIFY(WorkDir::writeFile(".tempassets/spritesheet_piece_0.png", "a picked sprite"));
    QVERIFY(Unprivileged::openToAll(".tempassets"));
    const QStringList before = WorkDir::snapshot();

    ProgramRun run(dir.path(), x.environment(), ProgramRun::User::Unprivileged);
    const xcb_window_t box = x.waitForClient(run.pid(), errorTitle, 30000);
    QVERIFY2(box, run.errorOutput().constData());
    QVERIFY(!x.findClient(run.pid(), mainTitle));
    x.close(box);
    QVERIFY(run.waitForExit(10000));
    QVERIFY2(!run.crashed() && run.exitCode() == 1, run.errorOutput().constData());
    QCOMPARE(WorkDir::snapshot(), before);
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden),
             kind == "link" ? QStringList{"notes.txt"} : QStringList());
    if (kind == "link")
        QCOMPARE(WorkDir::readFile(usersFile), QByteArray("the user's notes"));
}

QTEST_GUILESS_MAIN(TestSecondCopy)
#include "tst_secondcopy.moc"
