// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/folderlock.h"
#include "tests/support/unprivileged.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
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
    void onlyARegularFileServes_data();
    void onlyARegularFileServes();
    void lockFileTheUserMayNotWrite_data();
    void lockFileTheUserMayNotWrite();
    void handedOnLockIsTakenOver();
    void handedOnNumberIsCheckedFirst();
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
    const QString folder = dir.filePath("missing");
    FolderLock lock(folder);
    QCOMPARE(lock.state(), FolderLock::State::Unavailable);
    QCOMPARE(lock.errorMessage(),
             QString("Cannot open the lock file '%1/.morvadel.lock': No such file or directory.")
                 .arg(folder));
}

void TestFolderLock::onlyARegularFileServes_data()
{
    // What stands in the lock file's place; links point at a file of the
    // user's (made or not), which must stay as it was.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
    QTest::newRow("link to a user's file") << "link"
                                           << "it is a symbolic link";
    QTest::newRow("dangling link") << "dangling"
                                   << "it is a symbolic link";
    QTest::newRow("link to a folder") << "folder link"
                                      << "it is a symbolic link";
    // Opening a pipe for reading would wait for a writer for ever.
    QTest::newRow("named pipe") << "pipe"
                                << "it is not a regular file";
}

void TestFolderLock::onlyARegularFileServes()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString lockPath = dir.filePath(FolderLock::fileName);
    const QString usersFile = outside.filePath("notes.txt");
    if (kind == "link") {
        QFile file(usersFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's notes");
    }
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(FolderLock::fileName));
    else if (kind == "folder link")
        QVERIFY(QFile::link(outside.path(), lockPath));
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0644), 0);
    else
        QVERIFY(QFile::link(usersFile, lockPath));

    FolderLock lock(dir.path());
    QCOMPARE(lock.state(), FolderLock::State::Unavailable);
    QCOMPARE(lock.errorMessage(),
             QString("Cannot open the lock file '%1': %2.").arg(lockPath, reason));
    // Nothing made or changed through the link.
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             kind == "link" ? QStringList{"notes.txt"} : QStringList());
    if (kind == "link") {
        QFile file(usersFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the user's notes"));
    }
}

void TestFolderLock::lockFileTheUserMayNotWrite_data()
{
    // A lock file left by a run as root, or a folder the user may not write
    // in; the user is 65534. -1: no lock file.
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root's file, readable") << 0644 << 0777 << "held, then held elsewhere";
    QTest::newRow("root's file, read-only folder") << 0444 << 0555 << "held, then held elsewhere";
    QTest::newRow("root's file, unreadable")
        << 0600 << 0777 << "Cannot open the lock file '%1': Permission denied.";
    QTest::newRow("no file, read-only folder")
        << -1 << 0555 << "Cannot open the lock file '%1': Permission denied.";
}

void TestFolderLock::lockFileTheUserMayNotWrite()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(FolderLock::fileName);
    if (fileMode >= 0) {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), mode_t(fileMode)), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)), 0);
    const QString result = Unprivileged::run([&] {
        FolderLock first(dir.path());
        if (first.state() != FolderLock::State::Held)
            return first.errorMessage();
        FolderLock second(dir.path());
        return QString(second.state() == FolderLock::State::HeldElsewhere
                           ? "held, then held elsewhere"
                           : "held, then a second copy was let in");
    });
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
    QCOMPARE(result, QString(expected).replace("%1", lockPath));
    // The lock never changes the file.
    if (fileMode >= 0)
        QCOMPARE(QFileInfo(lockPath).size(), qint64(0));
}

// The launcher holds the lock while it readies the folder and hands it on
// through exec(); within one process, the second object stands for the
// program after the exec.
void TestFolderLock::handedOnLockIsTakenOver()
{
    QTemporaryDir dir;
    FolderLock launcher(dir.path());
    QCOMPARE(launcher.state(), FolderLock::State::Held);
    QVERIFY(launcher.handOn());
    const int fd = qEnvironmentVariableIntValue(FolderLock::handedOnVariable);
    // Open across exec, so that the folder is never unlocked in between.
    QCOMPARE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    {
        FolderLock program(dir.path());
        QCOMPARE(program.state(), FolderLock::State::Held);
        QVERIFY(!qEnvironmentVariableIsSet(FolderLock::handedOnVariable));
        QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        QCOMPARE(FolderLock(dir.path()).state(), FolderLock::State::HeldElsewhere);
    }
    // The program's end lets go of it.
    QCOMPARE(::fcntl(fd, F_GETFD), -1);
    QCOMPARE(FolderLock(dir.path()).state(), FolderLock::State::Held);
}

void TestFolderLock::handedOnNumberIsCheckedFirst()
{
    QTemporaryDir dir;
    QTemporaryDir other;

    // The lock of another folder stays with whoever holds it.
    FolderLock elsewhere(other.path());
    QVERIFY(elsewhere.handOn());
    const int otherFd = qEnvironmentVariableIntValue(FolderLock::handedOnVariable);
    {
        FolderLock lock(dir.path());
        QCOMPARE(lock.state(), FolderLock::State::Held);
        QVERIFY(!qEnvironmentVariableIsSet(FolderLock::handedOnVariable));
        QCOMPARE(FolderLock(other.path()).state(), FolderLock::State::HeldElsewhere);
    }
    QCOMPARE(FolderLock(dir.path()).state(), FolderLock::State::Held);
    ::close(otherFd);

    // Any other open file, a closed descriptor or no number at all: the
    // lock is taken as usual and the descriptor is not touched.
    QTemporaryFile file;
    QVERIFY(file.open());
    for (const QByteArray& named :
         {QByteArray::number(file.handle()), QByteArray("999"), QByteArray("three")}) {
        qputenv(FolderLock::handedOnVariable, named);
        FolderLock lock(dir.path());
        QCOMPARE(lock.state(), FolderLock::State::Held);
        QVERIFY(!qEnvironmentVariableIsSet(FolderLock::handedOnVariable));
        QCOMPARE(FolderLock(dir.path()).state(), FolderLock::State::HeldElsewhere);
    }
    QVERIFY(::fcntl(file.handle(), F_GETFD) != -1);
    QVERIFY(QFileInfo(dir.filePath(FolderLock::fileName)).isFile());
}

void TestFolderLock::message()
{
    QCOMPARE(FolderLock::alreadyRunningMessage("/home/ann/skins"),
             QStringLiteral("Morvadel is already running in the folder '/home/ann/skins'."));
}

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
