// SPDX-License-Identifier: GPL-3.0-or-later
// WAD files: the lumps listed and read, the sprite and flat ranges between
// their markers, the lookups by name, and files refused before they are
// read on.
#include "archive/wadfile.h"
#include "tests/support/doomfixture.h"
#include "tests/support/workdir.h"

#include <QDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using doomfixture::Lump;

// Each slot writes a WAD built by doomfixture::wad and opens it with WadFile. Each _data slot
// supplies the rows for the slot of the same name.
class TestWadFile : public QObject {
    Q_OBJECT

private slots:
    void listsAndReadsLumps();
    void spaces_data();
    void spaces();
    void lookups();
    void refused_data();
    void refused();
    void lumpsItCannotRead_data();
    void lumpsItCannotRead();
};

namespace {

// A WAD skin as collections ship them.
QByteArray skinWad(const QByteArray& magic = "PWAD")
{
    // Two sprite lumps sit between S_START and S_END, and one of them is named in lower case,
    // which the listing shows upper-cased. A sound lump and a 1536-byte palette follow. `magic`
    // sets the header to IWAD or PWAD.
    return doomfixture::wad({{"S_SKIN", "name = Dog\nsprite = DGUN\n"},
                             {"S_START", ""},
                             {"dguna1", QByteArray(40, '\x01')},
                             {"DGUNB1", QByteArray(30, '\x02')},
                             {"S_END", ""},
                             {"DSDGPAIN", QByteArray("\x03\x00\x11\x2b", 4)},
                             {"PLAYPAL", QByteArray(768 * 2, '\x07')}},
                            magic);
}

QString spacesOf(const WadFile& wad)
{
    QStringList letters;
    // One letter per lump, in directory order. For example, A, S_START, B, C, S_END, D give "g g S
    // S g g".
    for (const WadFile::Lump& lump : wad.lumps())
        letters << (lump.space == WadFile::Space::Sprites ? "S"
                    : lump.space == WadFile::Space::Flats ? "F"
                                                          : "g");
    return letters.join(' ');
}

}  // namespace

void TestWadFile::listsAndReadsLumps()
{
    WorkDir dir(false, false);
    // Both magics must open alike, and only isIwad() differs between them.
    for (const QByteArray& magic : {QByteArray("PWAD"), QByteArray("IWAD")}) {
        QVERIFY(WorkDir::writeFile("dog.wad", skinWad(magic)));
        WadFile wad;
        QVERIFY2(wad.open("dog.wad"), qPrintable(wad.errorString()));
        QCOMPARE(wad.isIwad(), magic == "IWAD");
        QStringList listed;
        for (const WadFile::Lump& lump : wad.lumps())
            listed << QStringLiteral("%1:%2 %3").arg(lump.index).arg(lump.name).arg(lump.size);
        QCOMPARE(listed, (QStringList{"0:S_SKIN 25", "1:S_START 0", "2:DGUNA1 40", "3:DGUNB1 30",
                                      "4:S_END 0", "5:DSDGPAIN 4", "6:PLAYPAL 1536"}));
        QByteArray bytes;
        QString error;
        QVERIFY2(wad.read(0, &bytes, &error), qPrintable(error));
        QCOMPARE(bytes, QByteArray("name = Dog\nsprite = DGUN\n"));
        QVERIFY2(wad.read(5, &bytes, &error), qPrintable(error));
        QCOMPARE(bytes, QByteArray("\x03\x00\x11\x2b", 4));
        // A marker lump has size 0, so it reads as empty and the read still succeeds.
        QVERIFY2(wad.read(1, &bytes, &error), qPrintable(error));
        QVERIFY(bytes.isEmpty());
        // Bounded: a lump past the limit is not read at all.
        QVERIFY(!wad.read(6, &bytes, &error, 1535));
        QCOMPARE(error, QStringLiteral("Cannot read 'PLAYPAL' in 'dog.wad': it is larger than "
                                       "1535 bytes"));
        QVERIFY(bytes.isEmpty());
        // Indices run from 0 to 6 for the seven lumps, so 7 and -1 are both out of range.
        QVERIFY(!wad.read(7, &bytes, &error));
        QVERIFY(!wad.read(-1, &bytes, &error));
    }
}

void TestWadFile::spaces_data()
{
    // "name" or "name/size": 8 bytes by default, markers empty.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("spaces");  // per lump: S sprite, F flat, g global

    QTest::newRow("sprites between S_START and S_END")
        << QStringList{"A", "S_START", "B", "C", "S_END", "D"} << "g g S S g g";
    QTest::newRow("doubled letters: SS_START, SS_END")
        << QStringList{"SS_START", "B", "SS_END", "C"} << "g S g g";
    QTest::newRow("one of each spelling") << QStringList{"SS_START", "B", "S_END"} << "g S g";
    QTest::newRow("flats") << QStringList{"FF_START", "B", "F_END", "S_START", "C", "SS_END"}
                           << "g F g g S g";
    QTest::newRow("a sprite under 8 bytes is none")
        << QStringList{"S_START", "B/7", "C/0", "D/8", "S_END"} << "g g g S g";
    QTest::newRow("an end without a start") << QStringList{"A", "S_END", "B"} << "g g g";
    QTest::newRow("a start never closed runs to the end")
        << QStringList{"A", "S_START", "B", "C"} << "g g S S";
    QTest::newRow("a start repeated counts from the first")
        << QStringList{"S_START", "B", "S_START", "C", "S_END", "D"} << "g S g S g g";
    QTest::newRow("a run of ends closes at the last")
        << QStringList{"S_START", "B", "S_END", "C", "S_END", "D"} << "g S g S g g";
    QTest::newRow("two ranges") << QStringList{"S_START", "B", "S_END", "C",
                                               "S_START", "D", "S_END"}
                                << "g S g g g S g";
    QTest::newRow("sprite range first, then flats")
        << QStringList{"S_START", "F_START", "B", "F_END", "S_END"} << "g g S g g";
    QTest::newRow("no markers") << QStringList{"A", "B"} << "g g";
}

void TestWadFile::spaces()
{
    QFETCH(QStringList, names);
    WorkDir dir(false, false);
    QVector<Lump> lumps;
    for (const QString& name : names) {
        const bool marker = name.endsWith("_START") || name.endsWith("_END");
        // "B/7" gives size 7, a marker without a suffix gives 0, and any other name gives 8.
        const int size = name.contains('/') ? name.section('/', 1).toInt() : marker ? 0 : 8;
        // The size suffix is dropped from the name written into the directory.
        lumps.append({name.section('/', 0, 0).toLatin1(), QByteArray(size, 'x')});
    }
    QVERIFY(WorkDir::writeFile("x.wad", doomfixture::wad(lumps)));
    WadFile wad;
    QVERIFY2(wad.open("x.wad"), qPrintable(wad.errorString()));
    QTEST(spacesOf(wad), "spaces");
}

void TestWadFile::lookups()
{
    WorkDir dir(false, false);
    // The resulting indices are 0 STFST00, 1 S_START, 2 PLAYA1, 3 dsPain, 4 S_END, 5 dspain, 6
    // WALL01, 7 DSPAIN.
    QVERIFY(WorkDir::writeFile("x.wad", doomfixture::wad({{"STFST00", "a"},
                                                          {"S_START", ""},
                                                          {"PLAYA1", QByteArray(8, 'b')},
                                                          {"dsPain", QByteArray(8, 'c')},
                                                          {"S_END", ""},
                                                          {"dspain", "d"},
                                                          {"WALL01", "e"},
                                                          {"DSPAIN", "f"}})));
    WadFile wad;
    QVERIFY2(wad.open("x.wad"), qPrintable(wad.errorString()));
    // The last of a name, as the game's lookup returns it.
    QCOMPARE(wad.find("dspain", WadFile::Space::Global), 7);
    // Only lump 3 lies between the markers, so it is the one the sprite space finds.
    QCOMPARE(wad.find("DSPAIN", WadFile::Space::Sprites), 3);
    // PLAYA1 exists only in the sprite range, so a global search misses it.
    QCOMPARE(wad.find("PLAYA1", WadFile::Space::Global), -1);
    QVERIFY(wad.holds("playa1", WadFile::Use::Sprite));
    // A sprite lump does not serve as a patch, and a global lump does not serve as a sprite.
    QVERIFY(!wad.holds("PLAYA1", WadFile::Use::Patch));
    QVERIFY(wad.holds("WALL01", WadFile::Use::Patch));
    QVERIFY(!wad.holds("WALL01", WadFile::Use::Sprite));
    QVERIFY(wad.holds("DSPAIN", WadFile::Use::Sound));
    // The face lookup also ignores case, and no STFST01 exists.
    QVERIFY(wad.holds("stfst00", WadFile::Use::Face));
    QVERIFY(!wad.holds("STFST01", WadFile::Use::Face));
    // Names are at most 8 characters: the rest of a longer one is not read.
    QVERIFY(wad.holds("WALL01-longer", WadFile::Use::Patch) == false);
    QVERIFY(wad.holds("STFST00X", WadFile::Use::Face) == false);
}

void TestWadFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<QString>("reason");
    // `good` is a valid PWAD, and the rows below damage copies of it.
    const QByteArray good = skinWad();
    const QString noWad = "it is no WAD file (it starts with neither IWAD nor PWAD)";
    QTest::newRow("missing") << QByteArray() << "No such file or directory";
    QTest::newRow("folder") << QByteArray("folder") << "Is a directory";
    QTest::newRow("FIFO") << QByteArray("fifo") << "it is not a regular file";
    QTest::newRow("device") << QByteArray("/dev/zero") << "it is not a regular file";
    QTest::newRow("beyond the size limit")
        << QByteArray("huge") << "it is larger than 2147483648 bytes";
    QTest::newRow("a ZIP archive") << QByteArray("PK\x03\x04 and more") << noWad;
    // 11 bytes is one short of the 12-byte header, which holds the magic, the lump count and the
    // directory offset.
    QTest::newRow("header cut short") << good.left(11) << noWad;
    QTest::newRow("empty file") << QByteArray("empty") << noWad;
    QByteArray negative = good;
    // The lump count is a little-endian value at bytes 4 to 7 of the header.
    negative.replace(4, 4, doomfixture::le32(-2));
    QTest::newRow("negative lump count") << negative << "its lump count is negative (-2)";
    QByteArray before = good;
    // The directory offset is at bytes 8 to 11.
    before.replace(8, 4, doomfixture::le32(-16));
    QTest::newRow("directory before the start")
        << before << "its lump directory lies outside the file";
    QTest::newRow("directory cut short")
        << good.chopped(1) << "its lump directory lies outside the file";
    QByteArray many = good;
    // 0x7fffffff entries of 16 bytes each would need a directory far larger than the file.
    many.replace(4, 4, doomfixture::le32(0x7fffffff));
    QTest::newRow("more lumps than the file holds")
        << many << "its lump directory lies outside the file";
}

void TestWadFile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    WorkDir dir(false, false);
    QString path = dir.filePath("skin.wad");
    if (bytes == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (bytes == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (bytes == "huge") {
        QFile huge(path);  // sparse: no disk space taken
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // A valid WAD is written first, so the refusal comes from the 3 GiB size alone and not
        // from the header.
        QVERIFY(huge.write(skinWad()) > 0);
        QVERIFY(huge.resize(qint64(3) << 30));
    } else if (bytes == "empty") {
        // The keyword "empty" makes a zero-byte file. An empty row value, by contrast, makes no
        // file at all.
        QVERIFY(WorkDir::writeFile(path, QByteArray()));
    } else if (bytes.startsWith('/')) {
        path = QString::fromLatin1(bytes);
    } else if (!bytes.isEmpty()) {
        QVERIFY(WorkDir::writeFile(path, bytes));
    }
    // Should the reader open a FIFO and wait for a writer, this one comes
    // after 10 s and the test fails instead of hanging.
    std::atomic<bool> done{false}, rescued{false};
    // The watchdog makes at most 100 sleeps of 100 ms. If open() is still blocked on the FIFO, a
    // writer unblocks it and `rescued` makes the test fail.
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done && bytes == "fifo") {
            rescued = true;
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        }
    });
    WadFile wad;
    const bool opened = wad.open(path);
    done = true;
    // The thread is joined before any QVERIFY can return, because destroying a joinable
    // std::thread calls std::terminate.
    watchdog.join();
    QVERIFY(!rescued);
    QVERIFY(!opened);
    QCOMPARE(wad.errorString(), "Cannot open '" + path + "': " + reason);
    // A refused file must also leave no lumps listed.
    QVERIFY(wad.lumps().isEmpty());
}

void TestWadFile::lumpsItCannotRead_data()
{
    QTest::addColumn<int>("field");  // 0: position, 4: size, of lump 2
    QTest::addColumn<qint64>("value");
    QTest::newRow("data past the end") << 4 << qint64(100000);
    QTest::newRow("negative size") << 4 << qint64(-1);
    QTest::newRow("negative position") << 0 << qint64(-40);
    // 0x7ffffff0 is just under the largest positive 32-bit value.
    QTest::newRow("position past the end") << 0 << qint64(0x7ffffff0);
}

// The directory is whole, one lump's numbers are not: that lump alone
// cannot be read.
void TestWadFile::lumpsItCannotRead()
{
    QFETCH(int, field);
    QFETCH(qint64, value);
    WorkDir dir(false, false);
    QByteArray bytes = skinWad();
    // The header's bytes 8 to 11 hold the directory offset.
    const int directory = qFromLittleEndian<qint32>(bytes.constData() + 8);
    // Each directory entry is 16 bytes, so lump 2's entry starts 32 bytes in. At `field` 0 it
    // holds the position, and at 4 the size.
    bytes.replace(directory + 2 * 16 + field, 4, doomfixture::le32(value));
    QVERIFY(WorkDir::writeFile("dog.wad", bytes));
    WadFile wad;
    QVERIFY2(wad.open("dog.wad"), qPrintable(wad.errorString()));
    QByteArray data("left over");
    QString error;
    // Lump 2 is DGUNA1. The file still opened, and only this read refuses.
    QVERIFY(!wad.read(2, &data, &error));
    QCOMPARE(error, QStringLiteral("Cannot read 'DGUNA1' in 'dog.wad': its data lies outside the "
                                   "file"));
    QVERIFY(data.isEmpty());
    // Lump 3's entry is untouched, so it still reads its 30 bytes.
    QVERIFY2(wad.read(3, &data, &error), qPrintable(error));
    QCOMPARE(data, QByteArray(30, '\x02'));
}

QTEST_GUILESS_MAIN(TestWadFile)
#include "tst_wadfile.moc"
