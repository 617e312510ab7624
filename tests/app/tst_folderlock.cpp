// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/folderlock.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// The one-copy-per-folder decision, without the program around it.
class TestFolderLock : public QObject {
    Q_OBJECT

private slots:
    void secondHolderIsRefusedUntilTheFirstLetsGo();
    void foldersAreIndependent();
    void killedHolderLeavesNoLock();
    void noLockWithoutAFolder();
    void linkInThePlaceOfTheFileIsNotFollowed();
    void message();
};

void TestFolderLock::secondHolderIsRefusedUntilTheFirstLetsGo()
{
    QTemporaryDir dir;
    {
        FolderLock first(dir.path());
        QCOMPARE(first.state(), FolderLock::State::Held);
        FolderLock second(dir.path());
        QCOMPARE(second.state(), FolderLock::State::HeldElsewhere);
    }
    // The file stays behind and means nothing by itself.
    QVERIFY(QFileInfo::exists(dir.filePath(FolderLock::fileName)));
    FolderLock next(dir.path());
    QCOMPARE(next.state(), FolderLock::State::Held);
}

void TestFolderLock::foldersAreIndependent()
{
    QTemporaryDir one;
    QTemporaryDir two;
    FolderLock first(one.path());
    FolderLock second(two.path());
    QCOMPARE(first.state(), FolderLock::State::Held);
    QCOMPARE(second.state(), FolderLock::State::Held);
}

void TestFolderLock::killedHolderLeavesNoLock()
{
    QTemporaryDir dir;
    int ready[2];
    QCOMPARE(pipe(ready), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        FolderLock lock(dir.path());
        const char state = lock.state() == FolderLock::State::Held ? 'H' : '-';
        if (write(ready[1], &state, 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char state = 0;
    QCOMPARE(read(ready[0], &state, 1), ssize_t(1));
    close(ready[0]);
    QCOMPARE(state, 'H');
    QCOMPARE(FolderLock(dir.path()).state(), FolderLock::State::HeldElsewhere);

    // No clean-up of any kind runs in the child.
    QCOMPARE(kill(child, SIGKILL), 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(FolderLock(dir.path()).state(), FolderLock::State::Held);
}

void TestFolderLock::noLockWithoutAFolder()
{
    QTemporaryDir dir;
    // Not a reason to keep the program out: nothing shows another copy.
    QCOMPARE(FolderLock(dir.filePath("missing")).state(), FolderLock::State::Unavailable);
}

void TestFolderLock::linkInThePlaceOfTheFileIsNotFollowed()
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString target = outside.filePath("elsewhere");
    QVERIFY(QFile::link(target, dir.filePath(FolderLock::fileName)));
    QCOMPARE(FolderLock(dir.path()).state(), FolderLock::State::Unavailable);
    QVERIFY(!QFileInfo::exists(target));
}

void TestFolderLock::message()
{
    QCOMPARE(FolderLock::alreadyRunningMessage("/home/ann/skins"),
             QStringLiteral("Morvadel is already running in the folder '/home/ann/skins'."));
}

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
