// SPDX-License-Identifier: GPL-3.0-or-later
// Reading skin archives entry by entry: listing, reading, extracting, and
// the errors of archives that are missing, no ZIP, or damaged.
#include "archive/skinarchivefile.h"
#include "packager/skinarchive.h"
#include "tests/support/workdir.h"

#include <QtTest>

#include <zip.h>

#include <utility>

class TestSkinArchiveFile : public QObject {
    Q_OBJECT

private slots:
    void listsReadsAndExtracts();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void damagedEntryIsNotExtracted();
    void largeArchiveReadFromItsFile();

private:
    // An archive of sprites/A.png and SKININFO.txt written by the packager's
    // own writer.
    static QString makeArchive(const WorkDir& dir);
};

QString TestSkinArchiveFile::makeArchive(const WorkDir& dir)
{
    WorkDir::writePng(dir.filePath("tree/sprites/A.png"), 3, 4);
    WorkDir::writeFile(dir.filePath("tree/SKININFO.txt"), "skin\n{\n}\n");
    QString error;
    const QString archive = dir.filePath("skin.pk3");
    if (!SkinArchive::write(dir.filePath("tree"), archive, &error))
        qWarning() << error;
    return archive;
}

void TestSkinArchiveFile::listsReadsAndExtracts()
{
    WorkDir dir;
    SkinArchiveFile archive;
    QVERIFY2(archive.open(makeArchive(dir)), qPrintable(archive.errorString()));
    QStringList names;
    int skininfo = -1;
    for (const SkinArchiveFile::Entry& entry : archive.entries()) {
        names << entry.name + (entry.directory ? " dir" : "") + ' ' + QString::number(entry.method);
        if (entry.name == "SKININFO.txt")
            skininfo = entry.index;
    }
    names.sort();
    QCOMPARE(names, QStringList({"SKININFO.txt 8", "sprites/ dir 0", "sprites/A.png 8"}));

    QByteArray bytes;
    QString error;
    QVERIFY2(archive.read(skininfo, &bytes, &error), qPrintable(error));
    QCOMPARE(bytes, QByteArray("skin\n{\n}\n"));
    QVERIFY(!archive.read(skininfo, &bytes, &error, 4));
    QVERIFY2(error.startsWith("Cannot read 'SKININFO.txt' in '"), qPrintable(error));

    QVERIFY2(archive.extract(skininfo, dir.filePath("out.txt"), &error), qPrintable(error));
    QCOMPARE(WorkDir::readFile(dir.filePath("out.txt")), QByteArray("skin\n{\n}\n"));
}

void TestSkinArchiveFile::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << "No such file or directory";
    QTest::newRow("folder") << QByteArray("folder") << "Is a directory";
    QTest::newRow("not a ZIP") << QByteArray("\x89PNG\r\n\x1a\n not a zip at all")
                               << "Not a zip archive";
}

void TestSkinArchiveFile::refusesWhatItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    WorkDir dir;
    const QString path = dir.filePath("skin.pk3");
    if (bytes == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (!bytes.isEmpty())
        QVERIFY(WorkDir::writeFile(path, bytes));
    SkinArchiveFile archive;
    QVERIFY(!archive.open(path));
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
    QVERIFY(!archive.extract(png, dir.filePath("A.png"), &error));
    QVERIFY2(error.startsWith("Cannot read 'sprites/A.png' in '"), qPrintable(error));
    QVERIFY(!QFile::exists(dir.filePath("A.png")));
}

// A small archive is read into memory whole; one past that size is read
// from its file, entry by entry, and must read the same.
void TestSkinArchiveFile::largeArchiveReadFromItsFile()
{
    WorkDir dir;
    const QString path = dir.filePath("large.pk3");
    QByteArray sound(65 << 20, '\0');
    for (int i = 0; i < sound.size(); i += 4096)
        sound[i] = char(i / 4096);
    const QByteArray skininfo("skin\n{\n}\n");
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(zip);
    const std::pair<const char*, const QByteArray*> files[] = {{"SKININFO.txt", &skininfo},
                                                               {"sounds/big.wav", &sound}};
    for (const auto& [name, bytes] : files) {
        zip_source_t* source =
            zip_source_buffer(zip, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        const zip_int64_t index = zip_file_add(zip, name, source, 0);
        QVERIFY(index >= 0);
        // Stored, so that the file is as large as its data.
        QVERIFY(zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0);
    }
    QVERIFY(zip_close(zip) == 0);
    QVERIFY(QFileInfo(path).size() > qint64(64) << 20);

    SkinArchiveFile archive;
    QVERIFY2(archive.open(path), qPrintable(archive.errorString()));
    QCOMPARE(archive.entries().size(), 2);
    QByteArray bytes;
    QString error;
    QVERIFY2(archive.read(0, &bytes, &error), qPrintable(error));
    QCOMPARE(bytes, skininfo);
    QVERIFY2(archive.read(1, &bytes, &error, qint64(128) << 20), qPrintable(error));
    QVERIFY(bytes == sound);
}

QTEST_MAIN(TestSkinArchiveFile)
#include "tst_skinarchivefile.moc"
