// SPDX-License-Identifier: GPL-3.0-or-later
// Reading skin archives entry by entry: listing, reading, extracting, and
// the errors of archives that are missing, no ZIP, or damaged.
#include "archive/skinarchivefile.h"
#include "packager/skinarchive.h"
#include "tests/support/workdir.h"

#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <zip.h>

#include <utility>

// Each slot builds a real archive on disk inside a fresh WorkDir. Each _data slot supplies the
// QtTest rows for the slot of the same name.
class TestSkinArchiveFile : public QObject {
    Q_OBJECT

private slots:
    void listsReadsAndExtracts();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void damagedEntryIsNotExtracted();
    void largeArchiveReadFromItsFile();
    void readsEachWayOfStoring_data();
    void readsEachWayOfStoring();
    void refusesDamagedData_data();
    void refusesDamagedData();

private:
    // An archive of sprites/A.png and SKININFO.txt written by the packager's
    // own writer.
    static QString makeArchive(const WorkDir& dir);
    // An archive of the named files, each compressed by `method`.
    using Files = QList<QPair<QString, QByteArray>>;
    // `method` is a libzip compression method such as ZIP_CM_STORE or ZIP_CM_DEFLATE. The result
    // is always data.zip in the work folder, so a second call replaces the first archive.
    static QString archiveOf(const WorkDir& dir, const Files& files, zip_int32_t method);
};

QString TestSkinArchiveFile::makeArchive(const WorkDir& dir)
{
    WorkDir::writePng(dir.filePath("tree/sprites/A.png"), 3, 4);
    WorkDir::writeFile(dir.filePath("tree/SKININFO.txt"), "skin\n{\n}\n");
    QString error;
    const QString archive = dir.filePath("skin.pk3");
    // On failure only a warning is logged and the path is still returned, so the caller's open()
    // then fails with its own message.
    if (!SkinArchive::write(dir.filePath("tree"), archive, &error))
        qWarning() << error;
    return archive;
}

QString TestSkinArchiveFile::archiveOf(const WorkDir& dir, const Files& files, zip_int32_t method)
{
    const QString path = dir.filePath("data.zip");
    int code = 0;
    // ZIP_TRUNCATE empties any existing data.zip, so the archive holds exactly `files`.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    bool written = zip != nullptr;
    // `written` carries the first failure through the loop. Once it is false, no further source is
    // made and each later entry is skipped.
    for (const auto& [name, bytes] : files) {
        zip_source_t* source =
            written ? zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0)
                    : nullptr;
        const zip_int64_t index =
            source ? zip_file_add(zip, name.toUtf8().constData(), source, 0) : -1;
        // The compression is set on the entry after it is added. A failed add (index -1)
        // short-circuits before this call.
        written = index >= 0 && zip_set_file_compression(zip, zip_uint64_t(index), method, 0) == 0;
    }
    if (!written || zip_close(zip) != 0)
        qWarning() << "cannot write" << path;
    return path;
}

void TestSkinArchiveFile::listsReadsAndExtracts()
{
    WorkDir dir;
    SkinArchiveFile archive;
    QVERIFY2(archive.open(makeArchive(dir)), qPrintable(archive.errorString()));
    QStringList names;
    int skininfo = -1;
    for (const SkinArchiveFile::Entry& entry : archive.entries()) {
        // Each entry becomes "name[ dir] method". For example, a stored folder gives "sprites/ dir
        // 0" and a deflated file gives "SKININFO.txt 8", using the ZIP method numbers 0 and 8.
        names << entry.name + (entry.directory ? " dir" : "") + ' ' + QString::number(entry.method);
        if (entry.name == "SKININFO.txt")
            skininfo = entry.index;
    }
    // Sorting keeps the comparison independent of the order in which entries() lists the entries.
    names.sort();
    QCOMPARE(names, QStringList({"SKININFO.txt 8", "sprites/ dir 0", "sprites/A.png 8"}));

    QByteArray bytes;
    QString error;
    QVERIFY2(archive.read(skininfo, &bytes, &error), qPrintable(error));
    QCOMPARE(bytes, QByteArray("skin\n{\n}\n"));
    // The fourth argument caps the size read. A cap of 4 is under the 9 bytes of SKININFO.txt, so
    // the read fails, names the entry and archive, and leaves `bytes` empty even though the
    // previous read filled it.
    QVERIFY(!archive.read(skininfo, &bytes, &error, 4));
    QVERIFY2(error.startsWith("Cannot read 'SKININFO.txt' in '"), qPrintable(error));
    QVERIFY(bytes.isEmpty());

    // extract() writes the same entry's bytes to a file outside the archive.
    QVERIFY2(archive.extract(skininfo, dir.filePath("out.txt"), &error), qPrintable(error));
    QCOMPARE(WorkDir::readFile(dir.filePath("out.txt")), QByteArray("skin\n{\n}\n"));
}

void TestSkinArchiveFile::refusesWhatItCannotRead_data()
{
    // Each row's bytes is either file contents or a keyword that the test turns into something on
    // disk: folder, fifo, huge, or an absolute path used as it stands.
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << "No such file or directory";
    QTest::newRow("folder") << QByteArray("folder") << "Is a directory";
    QTest::newRow("not a ZIP") << QByteArray("\x89PNG\r\n\x1a\n not a zip at all")
                               << "Not a zip archive";
    QTest::newRow("FIFO") << QByteArray("fifo") << "it is not a regular file";
    QTest::newRow("device") << QByteArray("/dev/zero") << "it is not a regular file";
    // The sparse file is 3 GiB, over the 2147483648-byte (2 GiB) limit named in the reason.
    QTest::newRow("beyond the size limit")
        << QByteArray("huge") << "it is larger than 2147483648 bytes";
}

void TestSkinArchiveFile::refusesWhatItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    WorkDir dir;
    QString path = dir.filePath("skin.pk3");
    if (bytes == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (bytes == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (bytes == "huge") {
        QFile huge(path);  // sparse: no disk space taken
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // qint64(3) << 30 is 3221225472 bytes. Resizing only sets the length, so no data is
        // written.
        QVERIFY(huge.resize(qint64(3) << 30));
    } else if (bytes.startsWith('/')) {
        // An absolute path replaces the work-folder path, so /dev/zero is opened as itself.
        path = QString::fromLatin1(bytes);
    } else if (!bytes.isEmpty()) {
        QVERIFY(WorkDir::writeFile(path, bytes));
    }
    // Should the reader open a FIFO and wait for a writer, this one comes
    // after 10 s and the test fails instead of hanging.
    std::atomic<bool> done{false}, rescued{false};
    // The watchdog polls `done` every 100 ms for at most 100 rounds. It waits about 10 s at most
    // and returns early once open() has come back.
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done && bytes == "fifo") {
            rescued = true;
            // Opening the FIFO for writing lets a reader that is blocked in open() on it return.
            // `rescued` records that this was needed, and the test then fails.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        }
    });
    SkinArchiveFile archive;
    const bool opened = archive.open(path);
    done = true;
    // The thread is joined before any QVERIFY can return. A std::thread still joinable when it is
    // destroyed ends the program through std::terminate.
    watchdog.join();
    QVERIFY(!rescued);
    QVERIFY(!opened);
    // The expected message is the path plus the row's reason, for example "Cannot open '<path>':
    // Is a directory".
    QCOMPARE(archive.errorString(), "Cannot open '" + path + "': " + reason);
}

void TestSkinArchiveFile::damagedEntryIsNotExtracted()
{
    WorkDir dir;
    const QString path = makeArchive(dir);
    QByteArray bytes = WorkDir::readFile(path);
    // Damage the deflated data of the PNG entry, which follows its local
    // header's name.
    const int at = bytes.indexOf("sprites/A.png") + 13;
    // Eight bytes, starting 4 past the name, are XORed with 0x5a. This changes every one of them.
    for (int i = 0; i < 8; ++i)
        bytes[at + 4 + i] = char(bytes[at + 4 + i] ^ 0x5a);
    QVERIFY(WorkDir::writeFile(path, bytes));
    SkinArchiveFile archive;
    QVERIFY2(archive.open(path), qPrintable(archive.errorString()));
    int png = -1;
    for (const SkinArchiveFile::Entry& entry : archive.entries())
        if (entry.name == "sprites/A.png")
            png = entry.index;
    QString error;
    // Opening still succeeds because the listing is intact; only decompressing this entry fails.
    QVERIFY(!archive.extract(png, dir.filePath("A.png"), &error));
    QVERIFY2(error.startsWith("Cannot read 'sprites/A.png' in '"), qPrintable(error));
    // A failed extract must leave no partial output file behind.
    QVERIFY(!QFile::exists(dir.filePath("A.png")));
}

// A small archive is read into memory whole; one past that size is read
// from its file, entry by entry, and must read the same.
void TestSkinArchiveFile::largeArchiveReadFromItsFile()
{
    WorkDir dir;
    // 65 << 20 is 68157440 zero bytes. Every 4096th byte is set to i / 4096, which wraps in char,
    // so a misplaced chunk would not compare equal.
    QByteArray sound(65 << 20, '\0');
    for (int i = 0; i < sound.size(); i += 4096)
        sound[i] = char(i / 4096);
    const QByteArray skininfo("skin\n{\n}\n");
    // Stored, so that the file is as large as its data.
    const QString path =
        archiveOf(dir, {{"SKININFO.txt", skininfo}, {"sounds/big.wav", sound}}, ZIP_CM_STORE);
    // This checks that the archive really exceeds 64 MiB before the reads rely on that.
    QVERIFY(QFileInfo(path).size() > qint64(64) << 20);

    SkinArchiveFile archive;
    QVERIFY2(archive.open(path), qPrintable(archive.errorString()));
    QCOMPARE(archive.entries().size(), 2);
    QByteArray bytes;
    QString error;
    // Entries are indexed in the order archiveOf added them, so 0 is SKININFO.txt and 1 is the
    // sound.
    QVERIFY2(archive.read(0, &bytes, &error), qPrintable(error));
    QCOMPARE(bytes, skininfo);
    // The 65 MiB entry is read with an explicit cap of 128 MiB.
    QVERIFY2(archive.read(1, &bytes, &error, qint64(128) << 20), qPrintable(error));
    QVERIFY(bytes == sound);
}

// Text that deflates well, and noise that does not, in many deflate blocks.
static QByteArray mixedBytes(int size)
{
    QByteArray bytes;
    quint32 noise = 12345;
    while (bytes.size() < size) {
        // Each round adds 36 bytes of text and 24 bytes of noise, 60 in all. For 50000, 834 rounds
        // give 50040 bytes, and the resize cuts that back to 50000.
        bytes += "skin { name = \"Fox\" sprite = FOXF }\n";
        for (int i = 0; i < 24; ++i) {
            // 32-bit unsigned arithmetic wraps modulo 2^32, and the top byte of the state becomes
            // the next noise byte.
            noise = noise * 1103515245u + 12345u;
            bytes += char(noise >> 24);
        }
    }
    bytes.resize(size);
    return bytes;
}

void TestSkinArchiveFile::readsEachWayOfStoring_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("method");
    QTest::newRow("deflated") << mixedBytes(50000) << int(ZIP_CM_DEFLATE);
    // 3 << 20 is 3145728 bytes.
    QTest::newRow("deflated, megabytes") << mixedBytes(3 << 20) << int(ZIP_CM_DEFLATE);
    // The empty rows check that a zero-length entry reads back as empty under each method.
    QTest::newRow("deflated, empty") << QByteArray() << int(ZIP_CM_DEFLATE);
    QTest::newRow("stored") << mixedBytes(70000) << int(ZIP_CM_STORE);
    QTest::newRow("stored, empty") << QByteArray() << int(ZIP_CM_STORE);
    // Any other method libzip reads itself.
    QTest::newRow("bzip2") << mixedBytes(50000) << int(ZIP_CM_BZIP2);
}

void TestSkinArchiveFile::readsEachWayOfStoring()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, method);
    // The second argument, 1, asks whether the method can compress, since archiveOf must write it.
    if (!zip_compression_method_supported(method, 1))
        QSKIP("this libzip cannot write the method");
    WorkDir dir;
    SkinArchiveFile archive;
    QVERIFY2(archive.open(archiveOf(dir, {{"data.bin", bytes}}, method)),
             qPrintable(archive.errorString()));
    QCOMPARE(archive.entries().size(), 1);
    // The method reported by entries() must be the one the entry was written with.
    QCOMPARE(int(archive.entries().first().method), method);
    QByteArray read;
    QString error;
    // The row's bytes must come back unchanged on both reads.
    for (int time = 0; time < 2; ++time) {  // the second read reuses what the first set up
        QVERIFY2(archive.read(0, &read, &error), qPrintable(error));
        QVERIFY(read == bytes);
    }
}

// Offsets of the one entry's data and of its CRC-32 in the central
// directory, in an archive of one entry.
static int dataOffset(const QByteArray& zip)
{
    // The local header starts at offset 0 and has 30 fixed bytes. The name length sits at offset
    // 26 and the extra-field length at 28. For "data.bin" with no extra field, this gives 30 + 8 =
    // 38.
    return 30 + qFromLittleEndian<quint16>(zip.constData() + 26)
           + qFromLittleEndian<quint16>(zip.constData() + 28);
}

void TestSkinArchiveFile::refusesDamagedData_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("stored byte changed") << int(ZIP_CM_STORE) << "data"
                                         << "CRC error";
    QTest::newRow("deflate block of no known type") << int(ZIP_CM_DEFLATE) << "block"
                                                    << "Compressed data invalid";
    QTest::newRow("listed CRC-32 differs") << int(ZIP_CM_DEFLATE) << "crc"
                                           << "CRC error";
    QTest::newRow("deflated data cut short") << int(ZIP_CM_DEFLATE) << "short"
                                             << "Compressed data invalid";
}

void TestSkinArchiveFile::refusesDamagedData()
{
    QFETCH(int, method);
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    WorkDir dir;
    const QString path = archiveOf(dir, {{"data.bin", mixedBytes(20000)}}, method);
    QByteArray zip = WorkDir::readFile(path);
    const int data = dataOffset(zip);
    // This is the central directory header's signature. Its CRC-32 lies 16 bytes in, and the
    // compressed size 20 bytes in.
    const int central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    // Before anything is written, this guards the offsets: the data must follow a local header and
    // precede the central directory.
    QVERIFY(data > 30 && central > data);
    if (damage == "data") {
        // One bit of the stored bytes is flipped, so the data still reads but its checksum no
        // longer matches.
        zip[data + 100] = char(zip[data + 100] ^ 0x40);
    } else if (damage == "block") {
        zip[data] = char(0xff);  // final block, of type 3, which deflate has not
    } else if (damage == "crc") {
        // Only the listed checksum changes; the data itself is untouched, so the mismatch is also
        // reported as a CRC error.
        zip[central + 16] = char(zip[central + 16] ^ 0x01);
    } else {
        // The listed compressed size says a third less than was written.
        const quint32 size = qFromLittleEndian<quint32>(zip.constData() + central + 20);
        // For example, a listed 9000 becomes 6000, so inflate runs out of input before its final
        // block.
        qToLittleEndian<quint32>(size - size / 3, zip.data() + central + 20);
    }
    QVERIFY(WorkDir::writeFile(path, zip));
    SkinArchiveFile archive;
    QVERIFY2(archive.open(path), qPrintable(archive.errorString()));
    // The buffer is prefilled so that the last check proves a failed read clears the output.
    QByteArray read("left over");
    QString error;
    QVERIFY(!archive.read(0, &read, &error));
    QCOMPARE(error, "Cannot read 'data.bin' in '" + path + "': " + reason);
    QVERIFY(read.isEmpty());
}

QTEST_MAIN(TestSkinArchiveFile)
#include "tst_skinarchivefile.moc"
