// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/filecopy.h"
#include "packager/lumptext.h"
#include "packager/skinarchive.h"
#include "packager/skinpackager.h"
#include "tests/support/unprivileged.h"
#include "tests/support/validskin.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The staging folder and the archive: layout, entry format, the old archive,
// and every failure ending in an error with nothing half done.
class TestSkinPackager : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void leftoverStagingIsCleared();
    void dosTimes_data();
    void dosTimes();
    void entryTimes();
    void unfinishedArchiveFails();
    void oldArchive_data();
    void oldArchive();
    void failures_data();
    void failures();
    void destinationInsideStaging_data();
    void destinationInsideStaging();
    void fullDisk();
    void replacePermission_data();
    void replacePermission();
};

namespace {

// Names in the folder, hidden ones included: temporary files must not stay.
QStringList folderListing(const QString& path)
{
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// clang-format off
void TestSkinPackager::layout_data()
{
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("crouch");
    QTest::addColumn<bool>("mugshot");
    QTest::addColumn<QString>("landSound");  // "" none, "custom" or "built-in"
    QTest::addColumn<QStringList>("extra");  // entries beyond the three texts and sprites/standing/

    QTest::newRow("plain") << QStringList{"A", "B"} << "" << false << ""
                           << QStringList{"sprites/standing/BLS7A0.png",
                                          "sprites/standing/BLS7B0.png"};
    // The row names audio/LAND.wav without writing it and still expects success with no sounds
    // folder, so a sound under that name is not copied into the archive.
    QTest::newRow("built-in sound only: no sounds folder")
        << QStringList{"A", "B"} << "" << false << "built-in"
        << QStringList{"sprites/standing/BLS7A0.png", "sprites/standing/BLS7B0.png"};
    QTest::newRow("mugshot, crouch and custom sound")
        << QStringList{"A", "B"} << "BLSC" << true << "custom"
        << QStringList{"TEXTURES.txt", "graphics/", "graphics/MUGSHOT1.png", "sounds/",
                       "sounds/boots.wav", "sprites/crouching/", "sprites/crouching/BLSCA0.png",
                       "sprites/crouching/BLSCB0.png", "sprites/standing/BLS7A0.png",
                       "sprites/standing/BLS7B0.png"};
}
// clang-format on

void TestSkinPackager::layout()
{
    QFETCH(QStringList, frames);
    QFETCH(QString, crouch);
    QFETCH(bool, mugshot);
    QFETCH(QString, landSound);
    QFETCH(QStringList, extra);
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    SkinInput input = validskin::input();
    input.frames = frames;
    input.crouchSpriteName = crouch;
    if (mugshot) {
        QVERIFY(WorkDir::writePng("faces/MUGSHOT1.png", 32, 32));
        input.mugshotSpriteName = "FCE";
        input.mugshotPath = dir.filePath("faces/MUGSHOT1.png");
    }
    if (landSound == "custom") {
        QVERIFY(WorkDir::writeFile("audio/boots.wav", "RIFF boots"));
        input.sounds[0] << dir.filePath("audio/boots.wav");
    } else if (landSound == "built-in") {
        input.sounds[0] << dir.filePath("audio/LAND.wav");
    }
    const QString destination = dir.filePath("out/blues-skin.pk3");

    const SkinPackager::Result result = SkinPackager::package(input, destination);
    QVERIFY2(result.ok, qPrintable(result.error));
    // A complete run removes the staging folder.
    QVERIFY(!QFileInfo::exists("library"));
    QCOMPARE(folderListing("out"), QStringList{"blues-skin.pk3"});

    QList<ZipContents::Entry> entries;
    QString error;
    QVERIFY2(ZipContents::read(destination, &entries, &error), qPrintable(error));
    // The three text lumps and the standing sprites folder are in every layout and extra adds the
    // rest; the list is sorted, so the archive's names must come out in that order.
    QStringList expected =
        QStringList{"README.txt", "SKININFO.txt", "SNDINFO.txt", "sprites/", "sprites/standing/"}
        + extra;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(ZipContents::names(entries), expected);
    // Folder entries, whose names end in '/', carry no data; every file entry must use method 8,
    // Deflate.
    for (const ZipContents::Entry& entry : entries) {
        if (entry.name.endsWith('/'))
            QVERIFY2(entry.data.isEmpty(), qPrintable(entry.name));
        else
            QVERIFY2(entry.method == 8, qPrintable(entry.name));
    }
}

void TestSkinPackager::leftoverStagingIsCleared()
{
    WorkDir dir;
    // Files in a staging folder left by an earlier run must not reach the new archive.
    QVERIFY(WorkDir::writeFile("library/old.txt", "left over"));
    QVERIFY(WorkDir::writeFile("library/sprites/standing/ZZZZA0.png", "left over"));
    const QString destination = dir.filePath("blues-skin.pk3");
    const SkinPackager::Result result = SkinPackager::package(validskin::input(), destination);
    QVERIFY2(result.ok, qPrintable(result.error));

    QList<ZipContents::Entry> entries;
    QString error;
    QVERIFY2(ZipContents::read(destination, &entries, &error), qPrintable(error));
    const QStringList names = ZipContents::names(entries);
    QVERIFY(!names.contains("old.txt"));
    QVERIFY(!names.contains("sprites/standing/ZZZZA0.png"));
    QVERIFY(names.contains("sprites/standing/BLS7A0.png"));
}

void TestSkinPackager::dosTimes_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("date");
    // DOS time packs hour << 11 | minute << 5 | seconds / 2, and the date packs (year - 1980) << 9
    // | month << 5 | day. For 03:02:03: 0x1800 + 0x40 + 1 = 0x1841, the 3 seconds rounding down to
    // 2; for 2019-05-04: 0x4E00 + 0xA0 + 4 = 0x4EA4.
    QTest::newRow("ordinary") << QDateTime(QDate(2019, 5, 4), QTime(3, 2, 3)) << 0x1841 << 0x4EA4;
    // 0x0021 is 1 << 5 | 1, which is 1 January 1980 at midnight, the earliest DOS moment; earlier
    // moments, the epoch included, clamp to it.
    QTest::newRow("first day") << QDateTime(QDate(1980, 1, 1), QTime(0, 0)) << 0 << 0x0021;
    QTest::newRow("before 1980") << QDateTime(QDate(1975, 7, 8), QTime(9, 10, 11)) << 0 << 0x0021;
    QTest::newRow("epoch") << QDateTime::fromSecsSinceEpoch(0) << 0 << 0x0021;
    // Moments past the range clamp to the last one: 23:59:58 is 0xB800 + 0x760 + 29 = 0xBF7D, and
    // 2107-12-31 is 0xFE00 + 0x180 + 31 = 0xFF9F.
    QTest::newRow("after 2107") << QDateTime(QDate(2200, 1, 1), QTime(0, 0)) << 0xBF7D << 0xFF9F;
}

void TestSkinPackager::dosTimes()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, time);
    QFETCH(int, date);
    // Starting from 1 rather than 0 lets the rows that expect zero prove the function writes both
    // outputs.
    quint16 dosTime = 1, dosDate = 1;
    SkinArchive::toDosTime(moment, &dosTime, &dosDate);
    QCOMPARE(int(dosTime), time);
    QCOMPARE(int(dosDate), date);
}

void TestSkinPackager::entryTimes()
{
#ifndef Q_OS_UNIX
    QSKIP("Dates a folder with utimes()");
#else
    WorkDir dir(false, false);
    // The seconds are even, so the two-second DOS resolution keeps this time exactly.
    const QDateTime fileTime(QDate(2019, 5, 4), QTime(3, 2, 4));
    const QDateTime folderTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    const QDateTime ancient(QDate(1975, 7, 8), QTime(9, 10, 11));
    QVERIFY(WorkDir::writeFile("tree/sub/new.txt", "new"));
    QVERIFY(WorkDir::writeFile("tree/old.txt", "old"));
    // Qt cannot open a folder to date it; the platform call can.
    const auto setTime = [](const QString& path, const QDateTime& time) {
        const timeval times[2] = {{time_t(time.toSecsSinceEpoch()), 0},
                                  {time_t(time.toSecsSinceEpoch()), 0}};
        return ::utimes(QFile::encodeName(path).constData(), times) == 0;
    };
    QVERIFY(setTime("tree/sub/new.txt", fileTime));
    QVERIFY(setTime("tree/old.txt", ancient));
    QVERIFY(setTime("tree/sub", folderTime));

    QString error;
    QVERIFY2(SkinArchive::write("tree", dir.filePath("a.zip"), &error), qPrintable(error));
    QList<ZipContents::Entry> entries;
    QVERIFY2(ZipContents::read("a.zip", &entries, &error), qPrintable(error));
    // The archive holds the tree's contents without the tree folder itself, with the folder entry
    // sub/ before its file.
    QCOMPARE(ZipContents::names(entries), (QStringList{"old.txt", "sub/", "sub/new.txt"}));
    for (const ZipContents::Entry& entry : entries) {
        // Each entry keeps its source's time; the 1975 file clamps to 1980-01-01 00:00.
        const QDateTime expected = entry.name == "sub/" ? folderTime
                                   : entry.name == "old.txt"
                                       ? QDateTime(QDate(1980, 1, 1), QTime(0, 0))
                                       : fileTime;
        QCOMPARE(entry.modified, expected);
    }
#endif
}

void TestSkinPackager::unfinishedArchiveFails()
{
    WorkDir dir(false, false);
    QVERIFY(WorkDir::writeFile("tree/a.txt", "a"));
    QVERIFY(WorkDir::writeFile("tree/b.txt", "b"));
    QVERIFY(WorkDir::writeFile("out/a.zip", "old archive"));
    {
        SkinArchive archive(dir.filePath("out/a.zip"));
        QVERIFY2(archive.addTree("tree"), qPrintable(archive.errorString()));
        // The file is removed after addTree accepted it, so finish must notice it is gone and
        // fail.
        QVERIFY(QFile::remove("tree/b.txt"));
        QVERIFY(!archive.finish());
        QVERIFY(!archive.errorString().isEmpty());
    }
    // Neither a half archive nor its temporary file: the old one as it was.
    QCOMPARE(folderListing("out"), QStringList{"a.zip"});
    QCOMPARE(WorkDir::readFile("out/a.zip"), QByteArray("old archive"));
}

void TestSkinPackager::oldArchive_data()
{
    QTest::addColumn<bool>("runFails");
    QTest::newRow("complete run replaces it") << false;
    QTest::newRow("failed run keeps it") << true;
}

void TestSkinPackager::oldArchive()
{
    QFETCH(bool, runFails);
    WorkDir dir;
    const QString destination = dir.filePath("out/blues-skin.pk3");
    // The name the archive was once built under beside it, and other files.
    const QMap<QString, QByteArray> userFiles{{"out/blues-skin.pk3", "old archive"},
                                              {"out/blues-skin.zip", "the user's own zip"},
                                              {"out/notes.txt", "notes"}};
    for (auto it = userFiles.cbegin(); it != userFiles.cend(); ++it)
        QVERIFY(WorkDir::writeFile(it.key(), it.value()));
    SkinInput input = validskin::input();
    // A missing sound in slot 6 makes the run fail after staging has begun.
    if (runFails)
        input.sounds[6] << dir.filePath("audio/missing.ogg");

    const SkinPackager::Result result = SkinPackager::package(input, destination);
    QCOMPARE(result.ok, !runFails);
    QCOMPARE(folderListing("out"), (QStringList{"blues-skin.pk3", "blues-skin.zip", "notes.txt"}));
    QCOMPARE(WorkDir::readFile("out/blues-skin.zip"), userFiles["out/blues-skin.zip"]);
    QCOMPARE(WorkDir::readFile("out/notes.txt"), userFiles["out/notes.txt"]);
    QList<ZipContents::Entry> entries;
    QString error;
    if (runFails) {
        QCOMPARE(WorkDir::readFile(destination), userFiles["out/blues-skin.pk3"]);
        // After a failed run the staging folder is left in place.
        QVERIFY(QFileInfo("library").isDir());
    } else {
        QVERIFY2(ZipContents::read(destination, &entries, &error), qPrintable(error));
        QVERIFY(ZipContents::names(entries).contains("SKININFO.txt"));
    }
}

// clang-format off
void TestSkinPackager::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named");  // the path the error must name
    QTest::addColumn<QString>("reason");  // what the error must say after it
    QTest::addColumn<bool>("stagingLeft");
    const QString noFile = "No such file or directory";
    const QString notPng = "the file is not a PNG image";
    QTest::newRow("missing sprite") << "missing sprite" << ".baseassets/BLS7A1.png" << noFile
                                    << true;
    QTest::newRow("sprite not an image") << "text sprite" << ".baseassets/BLS7A1.png" << notPng
                                         << true;
    QTest::newRow("sprite image not a PNG") << "bmp sprite" << ".baseassets/BLS7A1.png" << notPng
                                            << true;
    QTest::newRow("sprite cut off") << "cut sprite" << ".baseassets/BLS7A1.png"
                                    << "the image data is damaged or cut off" << true;
    // 256 MiB + 1 byte is 268435457 bytes, which the expected text shows rounded up as 257 MB
    // against a limit of 256 MB.
    QTest::newRow("sprite too large") << "huge sprite" << ".baseassets/BLS7A1.png"
                                      << "a sprite file of 257 MB is too large (at most 256 MB)"
                                      << true;
    QTest::newRow("sprite source is a folder") << "folder sprite" << "audio/dir.png"
                                               << "it is a folder" << true;
    QTest::newRow("missing sound") << "missing sound" << "audio/gone.wav" << noFile << true;
    QTest::newRow("sound is a folder") << "folder sound" << "audio/dir.wav" << "it is a folder"
                                       << true;
    QTest::newRow("missing mugshot") << "missing mugshot" << "faces/MUGSHOT1.png" << noFile
                                     << true;
    QTest::newRow("plain file named library") << "library file" << "library"
                                              << "it is a file, not a folder" << false;
    QTest::newRow("destination folder missing") << "no folder" << "nowhere/blues-skin.pk3"
                                                << "No such file or directory" << true;
    QTest::newRow("folder at the destination") << "folder at destination" << "out/blues-skin.pk3"
                                               << "a folder of that name is in the way" << true;
}
// clang-format on

void TestSkinPackager::failures()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QFETCH(bool, stagingLeft);
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    SkinInput input = validskin::input();
    QString destination = dir.filePath("out/blues-skin.pk3");
    // Base-asset sprites are named by the relative path the input holds; the rows that set their
    // own path make it absolute, and the error must quote the same form.
    QString path = named;  // as the input holds it

    if (fault == "missing sprite") {
        input.rotationMode = 5;
        QVERIFY(QFile::remove(named));
    } else if (fault == "text sprite") {
        input.rotationMode = 5;
        QVERIFY(WorkDir::writeFile(named, "not an image"));
    } else if (fault == "bmp sprite") {
        input.rotationMode = 5;
        // Loads the existing PNG and saves its pixels as BMP under the same .png name.
        QVERIFY(QImage(named).save(named, "BMP"));
    } else if (fault == "cut sprite") {
        input.rotationMode = 5;
        QVERIFY(WorkDir::writeDamagedPng(named, 30, 40, WorkDir::PngDamage::CutOff));
    } else if (fault == "huge sprite") {
        // Sparse: a PNG header and a hole, one byte past the limit.
        input.rotationMode = 5;
        QFile sprite(named);
        QVERIFY(sprite.open(QIODevice::ReadWrite));
        QVERIFY(sprite.resize((qint64(256) << 20) + 1));
    } else if (fault == "folder sprite") {
        path = dir.filePath(named);
        QVERIFY(QDir().mkpath(named));
        // A folder with a PNG name placed in frame B0.
        input.grid["B0"].first = path;
    } else if (fault == "missing sound") {
        path = dir.filePath(named);
        input.sounds[3] << path;
    } else if (fault == "folder sound") {
        path = dir.filePath(named);
        QVERIFY(QDir().mkpath(named));
        input.sounds[3] << path;
    } else if (fault == "missing mugshot") {
        path = dir.filePath(named);
        input.mugshotSpriteName = "FCE";
        input.mugshotPath = path;
    } else if (fault == "library file") {
        QVERIFY(WorkDir::writeFile("library", "a file of the user's"));
    } else if (fault == "no folder") {
        // The destination's folder "nowhere" does not exist, so the error names the archive path.
        destination = path = dir.filePath(named);
    } else if (fault == "folder at destination") {
        QVERIFY(QDir().mkpath("out/blues-skin.pk3/inside"));
    }

    const SkinPackager::Result result = SkinPackager::package(input, destination);
    QVERIFY(!result.ok);
    // The quote after the path requires the error to quote the path in full, not a longer name
    // that starts with it.
    QVERIFY2(result.error.contains(path + "'") && result.error.contains(reason),
             qPrintable(result.error));
    // Staging stays after each failure except when a plain file named library blocks it; that file
    // must then keep its content.
    QCOMPARE(QFileInfo("library").isDir(), stagingLeft);
    if (fault == "library file")
        QCOMPARE(WorkDir::readFile("library"), QByteArray("a file of the user's"));
    if (fault == "folder at destination")
        QCOMPARE(folderListing("out/blues-skin.pk3"), QStringList{"inside"});
    else
        QCOMPARE(folderListing("out"), QStringList{});
    // No failure may create the missing destination folder.
    QVERIFY(!QFileInfo::exists("nowhere"));
}

// The core refuses a destination inside whatever staging folder the caller
// uses (a command-line packer stages in a folder of its own), and inside the
// scratch folder, before anything is touched.
// clang-format off
void TestSkinPackager::destinationInsideStaging_data()
{
    QTest::addColumn<QString>("staging");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("refusal");  // part of the error; "" when allowed
    const QString staging = "is part of the staging folder";
    QTest::newRow("in the caller's staging folder")
        << "tmp/stage" << "tmp/stage/blues-skin.pk3" << staging;
    QTest::newRow("below it, not made yet")
        << "tmp/stage" << "tmp/stage/sprites/blues-skin.pk3" << staging;
    QTest::newRow("through \"..\" into it")
        << "tmp/stage" << "out/../tmp/stage/blues-skin.pk3" << staging;
    QTest::newRow("in the scratch folder") << "tmp/stage" << ".tempassets/blues-skin.pk3"
                                           << "is part of the scratch folder";
    QTest::newRow("beside the caller's staging folder")
        << "tmp/stage" << "tmp/blues-skin.pk3" << "";
    QTest::newRow("a name that starts like it")
        << "tmp/stage" << "tmp/stage2/blues-skin.pk3" << "";
    QTest::newRow("the window's staging folder is another's business")
        << "tmp/stage" << "library/blues-skin.pk3" << "";
}
// clang-format on

void TestSkinPackager::destinationInsideStaging()
{
    QFETCH(QString, staging);
    QFETCH(QString, destination);
    QFETCH(QString, refusal);
    WorkDir dir;
    // The caller's staging folder already holds a leftover file, so a refusal must leave it and a
    // success must remove it.
    QVERIFY(WorkDir::writeFile(staging + "/old.txt", "left over"));
    QVERIFY(QDir().mkpath(QFileInfo(destination).path()));
    QVERIFY(QDir().mkpath("out"));
    // Taken after all folders are made, so a refusal must change nothing on disk at all.
    const QStringList before = WorkDir::snapshot();

    // The third argument is the caller's staging folder, relative to the working folder.
    const SkinPackager::Result result =
        SkinPackager::package(validskin::input(), dir.filePath(destination), staging);

    if (refusal.isEmpty()) {
        QVERIFY2(result.ok, qPrintable(result.error));
        // On success the caller's staging folder is removed, leftover file included.
        QVERIFY(!QFileInfo::exists(staging));
        QVERIFY(ZipContents::dataByName(destination).contains("SKININFO.txt"));
        return;
    }
    QVERIFY(!result.ok);
    // The error names the destination's folder as given: for "out/../tmp/stage/blues-skin.pk3"
    // QFileInfo::path keeps the "..", so the expected text quotes "<working
    // folder>/out/../tmp/stage".
    const QString folder = QFileInfo(dir.filePath(destination)).path();
    QVERIFY2(
        result.error.startsWith("Cannot save the skin in '" + folder + "': that folder " + refusal),
        qPrintable(result.error));
    QCOMPARE(WorkDir::snapshot(), before);
}

// A write that fails for a full disk says so in the system's words.
void TestSkinPackager::fullDisk()
{
    // On Linux /dev/full accepts an open, but each write to it fails with "No space left on
    // device".
    if (!QFileInfo("/dev/full").exists())
        QSKIP("Needs /dev/full");
    WorkDir dir(false, false);
    QVERIFY(WorkDir::writeFile("sound.wav", QByteArray(3 << 20, 'x')));
    QString error;
    QVERIFY(!FileCopy::copy("sound.wav", "/dev/full", &error));
    QCOMPARE(error, QString("Cannot write '/dev/full': No space left on device."));
    // The lump writer must report the failure in the same words as the file copy.
    QVERIFY(!LumpText::write("/dev/full", "SKININFO", &error));
    QCOMPARE(error, QString("Cannot write '/dev/full': No space left on device."));
}

// clang-format off
void TestSkinPackager::replacePermission_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("problem");  // "" when allowed; %1: the folder
    QTest::newRow("writable folder") << 0777 << "";
    QTest::newRow("read-only folder") << 0555 << "The folder '%1' is not writable.";
    QTest::newRow("sticky folder, another owner's file")
        << 01777 << "In the folder '%1' only the owner of the file may replace it.";
}
// clang-format on

void TestSkinPackager::replacePermission()
{
#ifndef Q_OS_UNIX
    QSKIP("Permission bits are a POSIX matter");
#else
    QFETCH(int, folderMode);
    QFETCH(QString, problem);
    // Only root can make a file that another user then sees as owned by someone else; running as
    // root, the old archive here belongs to root.
    if (::geteuid() != 0 && folderMode == 01777)
        QSKIP("Needs a file owned by another user: run as root");
    WorkDir dir(false, false);
    QVERIFY(WorkDir::writeFile("out/blues-skin.pk3", "old"));
    const QString path = dir.filePath("out/blues-skin.pk3");
    // The working folder must be enterable by the unprivileged child that asks below.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QCOMPARE(::chmod("out", mode_t(folderMode)), 0);

    // Root may replace anything: ask as an unprivileged user instead.
    const QString answer =
        Unprivileged::run([&] { return SkinPackager::fileSystemReplaceProblem(path); });
    // The mode is restored before comparing, so a failed comparison does not leave a read-only
    // folder behind.
    QCOMPARE(::chmod("out", 0755), 0);
    QCOMPARE(answer, QString(problem).replace("%1", dir.filePath("out")));
#endif
}

// Runs the tests with a QCoreApplication only, since the packager core needs no widgets.
QTEST_GUILESS_MAIN(TestSkinPackager)
#include "tst_skinpackager.moc"
