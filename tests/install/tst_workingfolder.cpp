// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/baseassetsync.h"
#include "launcher/workingfolder.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/unprivileged.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

// The user's working folder: where it is, how it is made, and how the copies
// of the base assets follow upgrades without losing the user's own edits.
class TestWorkingFolder : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so each one gets a fresh root_ with an empty installed set
    // and an empty work/.baseassets.
    void init();
    void locate_data();
    void locate();
    void oneFileAcrossAnUpgrade_data();
    void oneFileAcrossAnUpgrade();
    void freshFolderGetsEveryFile();
    void manifestCannotReachOutside();
    void missingInstalledSetFails();
    void blockedFolderFails_data();
    void blockedFolderFails();
    void failuresNameTheReason_data();
    void failuresNameTheReason();
    void noticeNamesBothFiles();

private:
    QString installed() const { return root_->filePath("installed"); }
    QString copies() const { return root_->filePath("work/.baseassets"); }
    // A failed open or short write is reported through QVERIFY or QCOMPARE, which returns from
    // this helper.
    static void write(const QString& path, const QByteArray& bytes);
    static QByteArray read(const QString& path);
    // Installs one version of the set: a file that never changes, and "x"
    // with the given content (none: this version does not ship it).
    void install(const QByteArray& x);

    // Held by pointer so init can replace it for every test function; replacing it deletes the
    // previous folder.
    std::unique_ptr<QTemporaryDir> root_;
};

void TestWorkingFolder::init()
{
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    QVERIFY(QDir().mkpath(installed()));
    QVERIFY(QDir().mkpath(copies()));
}

void TestWorkingFolder::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestWorkingFolder::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// stable.png is rewritten with the same content in every version. A null x means this version does
// not ship x.png, which is removed; an empty but non-null x would still be written.
void TestWorkingFolder::install(const QByteArray& x)
{
    write(installed() + "/stable.png", "stable");
    QFile::remove(installed() + "/x.png");
    if (!x.isNull())
        write(installed() + "/x.png", x);
}

// clang-format off
void TestWorkingFolder::locate_data()
{
    // As the rows show, an absolute XDG_DATA_HOME wins and its trailing slash is dropped, so
    // "/data home/" gives "/data home/morvadel". A relative one is ignored. After it comes an
    // absolute HOME, then passwordHome, then an empty result.
    QTest::addColumn<QByteArray>("xdgDataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("passwordHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_DATA_HOME") << QByteArray("/data home/") << QByteArray("/home/u") << "/p"
                                   << "/data home/morvadel";
    QTest::newRow("HOME") << QByteArray() << QByteArray("/home/u") << "/p"
                          << "/home/u/.local/share/morvadel";
    QTest::newRow("relative XDG_DATA_HOME is ignored")
        << QByteArray("data") << QByteArray("/home/u") << "/p" << "/home/u/.local/share/morvadel";
    QTest::newRow("no HOME") << QByteArray() << QByteArray() << "/p" << "/p/.local/share/morvadel";
    QTest::newRow("relative HOME") << QByteArray() << QByteArray("u") << "/p"
                                   << "/p/.local/share/morvadel";
    QTest::newRow("nothing known") << QByteArray() << QByteArray() << QString() << QString();
    // The folder name is taken as plain text, with no shell expansion.
    QTest::newRow("shell characters stay text")
        << QByteArray("/tmp/$(touch x); *") << QByteArray() << QString() << "/tmp/$(touch x); */morvadel";
}
// clang-format on

void TestWorkingFolder::locate()
{
    QFETCH(QByteArray, xdgDataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, passwordHome);
    QFETCH(QString, expected);
    QCOMPARE(WorkingFolder::locate(xdgDataHome, home, passwordHome), expected);
}

void TestWorkingFolder::oneFileAcrossAnUpgrade_data()
{
    // One file "x" across an upgrade from version "one": whether the manifest
    // knows it, the user's copy, and what the new version installs (none: no
    // longer shipped); then the copy expected and whether a notice is due.
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QByteArray>("upgrade");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("notice");
    // A null QByteArray stands for "no file" in every column.
    const QByteArray none;
    QTest::newRow("first start") << false << none << QByteArray("one") << QByteArray("one")
                                 << false;
    QTest::newRow("up to date") << true << QByteArray("one") << QByteArray("one")
                                << QByteArray("one") << false;
    QTest::newRow("untouched copy follows the upgrade")
        << true << QByteArray("one") << QByteArray("two") << QByteArray("two") << false;
    QTest::newRow("edited copy stays, nothing new")
        << true << QByteArray("mine") << QByteArray("one") << QByteArray("mine") << false;
    QTest::newRow("edited copy stays over the upgrade")
        << true << QByteArray("mine") << QByteArray("two") << QByteArray("mine") << true;
    QTest::newRow("deleted copy comes back")
        << true << none << QByteArray("two") << QByteArray("two") << false;
    QTest::newRow("unknown copy is taken as the user's")
        << false << QByteArray("mine") << QByteArray("one") << QByteArray("mine") << true;
    QTest::newRow("unknown copy equal to the installed one")
        << false << QByteArray("one") << QByteArray("one") << QByteArray("one") << false;
    QTest::newRow("copy already equal to the upgrade")
        << true << QByteArray("two") << QByteArray("two") << QByteArray("two") << false;
    QTest::newRow("untouched copy of a dropped file goes")
        << true << QByteArray("one") << none << none << false;
    QTest::newRow("edited copy of a dropped file stays")
        << true << QByteArray("mine") << none << QByteArray("mine") << false;
}

// When recorded is set, a first run copies version "one" and writes the manifest. The row's copy
// then replaces the file, and the upgrade run decides. For "edited copy stays over the upgrade",
// the recorded hash of "one" differs from "mine", so the copy stays. The installed "two" also
// differs from what was recorded, so the copy is listed as kept.
void TestWorkingFolder::oneFileAcrossAnUpgrade()
{
    QFETCH(bool, recorded);
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, upgrade);
    QFETCH(QByteArray, expected);
    QFETCH(bool, notice);

    install("one");
    BaseAssetSync sync(installed(), copies());
    if (recorded)
        QVERIFY2(sync.run(), qPrintable(sync.errorMessage()));
    // Removing the copy and writing it again only for a non-null row value models a deleted copy.
    QFile::remove(copies() + "/x.png");
    if (!copy.isNull())
        write(copies() + "/x.png", copy);

    install(upgrade);
    QVERIFY2(sync.run(), qPrintable(sync.errorMessage()));
    QCOMPARE(read(copies() + "/x.png"), expected);
    // A null expected value means the copy must be gone.
    QCOMPARE(QFileInfo::exists(copies() + "/x.png"), !expected.isNull());
    QCOMPARE(sync.keptCopies(), notice ? QStringList{"x.png"} : QStringList());
    QCOMPARE(read(copies() + "/stable.png"), QByteArray("stable"));

    // Once settled, starting again changes nothing and says nothing.
    QVERIFY(sync.run());
    QCOMPARE(sync.changedFiles(), QStringList());
    QCOMPARE(sync.keptCopies(), QStringList());
    QCOMPARE(read(copies() + "/x.png"), expected);
}

void TestWorkingFolder::freshFolderGetsEveryFile()
{
    QTemporaryDir home;
    write(installed() + "/BLS7A1.png", "a");
    write(installed() + "/brolm.ico", "icon");
    // The parent "data" does not exist yet, so prepare has to make the whole path.
    WorkingFolder folder(home.filePath("data/morvadel"));
    QVERIFY2(folder.prepare(installed()), qPrintable(folder.errorMessage()));
    const QDir work(folder.path());
    // prepare makes exactly the copies folder and the scratch folder, nothing more.
    QCOMPARE(work.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{".baseassets", ".tempassets"}));
    QCOMPARE(read(work.filePath(".baseassets/BLS7A1.png")), QByteArray("a"));
    QCOMPARE(read(work.filePath(".baseassets/brolm.ico")), QByteArray("icon"));
    // The manifest is in the format that sha256sum -c reads.
    const QByteArray manifest = read(work.filePath(".baseassets/" + BaseAssetSync::manifestName));
    // Each line is the hex SHA-256 of the content, two blanks, the name and a newline, with
    // BLS7A1.png before brolm.ico.
    QCOMPARE(manifest, QCryptographicHash::hash("a", QCryptographicHash::Sha256).toHex()
                           + "  BLS7A1.png\n"
                           + QCryptographicHash::hash("icon", QCryptographicHash::Sha256).toHex()
                           + "  brolm.ico\n");
    QVERIFY(folder.notices().isEmpty());

    // A file of the user's own beside the copies is left alone.
    write(work.filePath(".baseassets/own.png"), "the user's own file");
    QVERIFY(folder.prepare(installed()));
    QCOMPARE(read(work.filePath(".baseassets/own.png")), QByteArray("the user's own file"));
    QCOMPARE(read(work.filePath(".baseassets/" + BaseAssetSync::manifestName)), manifest);
}

void TestWorkingFolder::manifestCannotReachOutside()
{
    write(installed() + "/a.png", "a");
    const QString victim = root_->filePath("work/victim.png");
    write(victim, "precious");
    const QByteArray hash =
        QCryptographicHash::hash("precious", QCryptographicHash::Sha256).toHex();
    write(copies() + "/" + BaseAssetSync::manifestName,
          hash + "  ../victim.png\n" + hash + "  " + victim.toUtf8() + "\n");
    BaseAssetSync sync(installed(), copies());
    QVERIFY(sync.run());
    QCOMPARE(read(victim), QByteArray("precious"));
    // Neither outside entry counts as a changed file; only the installed a.png is copied.
    QCOMPARE(sync.changedFiles(), QStringList{"a.png"});
}

void TestWorkingFolder::missingInstalledSetFails()
{
    const QString nowhere = root_->filePath("nowhere");
    BaseAssetSync sync(nowhere, copies());
    QVERIFY(!sync.run());
    QCOMPARE(sync.errorMessage(), QString("Cannot find the base assets in '%1'.").arg(nowhere));
}

// clang-format off
void TestWorkingFolder::blockedFolderFails_data()
{
    // A regular file where a folder has to be; works for root as well.
    QTest::addColumn<QString>("blocker");
    // The folder the message names. For a file at "data", the message names data/morvadel rather
    // than data itself.
    QTest::addColumn<QString>("unmade");
    QTest::newRow("above the working folder") << "data" << "data/morvadel";
    QTest::newRow("the working folder") << "data/morvadel" << "data/morvadel";
    QTest::newRow("the base assets") << "data/morvadel/.baseassets" << "data/morvadel/.baseassets";
    QTest::newRow("the scratch folder") << "data/morvadel/.tempassets" << "data/morvadel/.tempassets";
}

void TestWorkingFolder::failuresNameTheReason_data()
{
    // What goes wrong, whether the user is unprivileged (65534, permission
    // bits mean nothing to root), and the message; %1 is the working folder,
    // %2 the installed set. A file may grow to 64 bytes on the "full disk".
    QTest::addColumn<QString>("fault");
    // Rows with unprivileged set run prepare as the unprivileged user, the others in the current
    // process under a file size limit.
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder in a read-only folder")
        << "read-only home" << true
        << "Cannot create the folder '%1': Permission denied.";
    QTest::newRow("read-only base asset folder")
        << "read-only copies" << true << "Cannot write '%1/.baseassets/a.png': Permission denied.";
    QTest::newRow("unreadable installed file")
        << "unreadable installed" << true << "Cannot read '%2/a.png': Permission denied.";
    // RLIMIT_FSIZE fails the write as a full disk does, with its own words.
    QTest::newRow("full disk, a base asset")
        << "large asset" << false << "Cannot write '%1/.baseassets/a.png': File too large.";
    QTest::newRow("full disk, the record of what was installed")
        << "long manifest" << false
        << "Cannot write '%1/.baseassets/.installed.sha256': File too large.";
}
// clang-format on

void TestWorkingFolder::failuresNameTheReason()
{
    QFETCH(QString, fault);
    QFETCH(bool, unprivileged);
    QFETCH(QString, expected);
    const QString home = root_->filePath("home");
    const QString path = home + "/data/morvadel";
    QVERIFY(QDir().mkpath(home));
    // In the "large asset" row, a.png is 1000 bytes, over the 64-byte limit. In the "long
    // manifest" row, a.png is one byte and fits, but its manifest line of 64 hex digits, two
    // blanks, "a.png" and a newline is 72 bytes, and does not.
    write(installed() + "/a.png", fault == "large asset" ? QByteArray(1000, 'a') : "a");
    if (fault == "read-only home")
        QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0555), 0);
    if (fault == "read-only copies") {
        QVERIFY(QDir().mkpath(path + "/.tempassets"));
        QVERIFY(QDir().mkpath(path + "/.baseassets"));
        QCOMPARE(::chmod(QFile::encodeName(path + "/.baseassets").constData(), 0555), 0);
    }
    if (fault == "unreadable installed")
        QCOMPARE(::chmod(QFile::encodeName(installed() + "/a.png").constData(), 0), 0);
    // The unprivileged user may enter and write every folder but the one
    // made read-only.
    if (unprivileged)
        for (const QString& folder : {root_->path(), installed(), home, path})
            if (QFileInfo(folder).isDir() && !(fault == "read-only home" && folder == home))
                QVERIFY(Unprivileged::openToAll(folder));

    // Success gives "prepared", so a run that should have failed shows up as a mismatch with the
    // expected message.
    const auto prepare = [&] {
        WorkingFolder folder(path);
        if (folder.prepare(installed()))
            return QStringLiteral("prepared");
        return folder.errorMessage();
    };
    QString message;
    if (unprivileged) {
        message = Unprivileged::run(prepare);
    } else {
        // The limit lasts only while fullDisk is in scope, which ends with this branch.
        const FileSizeLimit fullDisk(64);
        message = prepare();
    }
    // The placeholders are filled in before comparing: %1 with the working folder and %2 with the
    // installed set.
    QCOMPARE(message, expected.replace("%1", path).replace("%2", installed()));
    // Nothing half-written is left in the copies' place.
    QVERIFY(!QFileInfo::exists(path + "/.baseassets/a.png")
            || read(path + "/.baseassets/a.png") == read(installed() + "/a.png"));
}

void TestWorkingFolder::blockedFolderFails()
{
    QFETCH(QString, blocker);
    QFETCH(QString, unmade);
    write(installed() + "/a.png", "a");
    QTemporaryDir home;
    // The parent folders are made first, so the regular file sits exactly where prepare needs a
    // folder.
    QVERIFY(QDir().mkpath(QFileInfo(home.filePath(blocker)).absolutePath()));
    write(home.filePath(blocker), "a file");
    WorkingFolder folder(home.filePath("data/morvadel"));
    QVERIFY(!folder.prepare(installed()));
    QCOMPARE(folder.errorMessage(),
             QString("Cannot create the folder '%1': Not a directory.").arg(home.filePath(unmade)));
}

// A copy that differs from the installed file, with no manifest beside it, is kept. The single
// notice names both the kept copy and the installed file.
void TestWorkingFolder::noticeNamesBothFiles()
{
    write(installed() + "/a.png", "new");
    QTemporaryDir home;
    WorkingFolder folder(home.filePath("morvadel"));
    QVERIFY(QDir().mkpath(folder.path() + "/.baseassets"));
    write(folder.path() + "/.baseassets/a.png", "mine");
    QVERIFY(folder.prepare(installed()));
    QCOMPARE(
        folder.notices(),
        QStringList{
            QString("Kept your own '%1/.baseassets/a.png'; the installed version is '%2/a.png'.")
                .arg(folder.path(), installed())});
}

QTEST_GUILESS_MAIN(TestWorkingFolder)
#include "tst_workingfolder.moc"
