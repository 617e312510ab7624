// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/pngoffset.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/workdir.h"

#include <QFileInfo>
#include <QtTest>

using namespace pngfixture;

// Writing a sprite's draw offsets into its grAb chunk.
class TestPngOffset : public QObject {
    Q_OBJECT

private slots:
    void chunkLayout();
    void chunkTable_data();
    void chunkTable();
    void fileWithoutImageData_data();
    void fileWithoutImageData();
    void fileInPlace();
    void cutShortWriteKeepsFile();
    void notAPng_data();
    void notAPng();
};

using Chunks = QList<QByteArray>;
// Lets PngOffset::Status serve as a QTest data column.
Q_DECLARE_METATYPE(PngOffset::Status)

void TestPngOffset::chunkLayout()
{
    const QByteArray chunk = PngOffset::chunk(16, 31);
    // A grAb chunk is 4 length bytes, 4 type bytes, two 4-byte offsets and a 4-byte CRC: 20 bytes
    // in all.
    QCOMPARE(chunk.size(), 20);
    // Length 8, then the type, then 16 and 31 as big-endian 32-bit numbers (0x10 and 0x1F); the
    // CRC is left out here and is checked through grab.
    QCOMPARE(chunk.left(16), QByteArray::fromHex("0000000867724162000000100000001F"));
    QCOMPARE(chunk, grab(16, 31));
    // Negative offsets are stored in two's complement, so -2 becomes FFFFFFFE.
    QCOMPARE(PngOffset::chunk(-2, -1).mid(8, 8), QByteArray::fromHex("FFFFFFFEFFFFFFFF"));
}

void TestPngOffset::chunkTable_data()
{
    // Each row builds a PNG from these lists; expectedBefore is compared only when the status is
    // Changed, so unchanged rows leave it empty.
    QTest::addColumn<Chunks>("before");  // chunks between IHDR and IDAT
    QTest::addColumn<Chunks>("after");   // chunks between IDAT and IEND
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<PngOffset::Status>("status");
    QTest::addColumn<Chunks>("expectedBefore");

    const auto changed = PngOffset::Status::Changed;
    const auto unchanged = PngOffset::Status::Unchanged;
    // The 20 text bytes hold a full grAb body after the keyword, so the walk must step chunk by
    // chunk rather than search for the type bytes.
    const QByteArray text = chunk("tEXt", QByteArray("Comment\0grAb\0\0\0\x10\0\0\0\x1f", 20));
    const QByteArray textWithIdat = chunk("tEXt", QByteArray("Comment\0IDAT", 12));

    QTest::newRow("none, inserted after IHDR")
        << Chunks{} << Chunks{} << 16 << 31 << changed << Chunks{grab(16, 31)};
    QTest::newRow("same offsets") << Chunks{grab(16, 31)} << Chunks{} << 16 << 31 << unchanged
                                  << Chunks{};
    QTest::newRow("other offsets replaced in place")
        << Chunks{grab(16, 31)} << Chunks{} << 8 << 31 << changed << Chunks{grab(8, 31)};
    // A file with no grAb already draws at (0, 0), so asking for zero changes nothing.
    QTest::newRow("none counts as zero") << Chunks{} << Chunks{} << 0 << 0 << unchanged << Chunks{};
    QTest::newRow("zero asked, zero stored")
        << Chunks{grab(0, 0)} << Chunks{} << 0 << 0 << unchanged << Chunks{};
    QTest::newRow("zero asked, other stored")
        << Chunks{grab(5, 6)} << Chunks{} << 0 << 0 << changed << Chunks{grab(0, 0)};
    QTest::newRow("negative offsets")
        << Chunks{} << Chunks{} << -2 << -1 << changed << Chunks{grab(-2, -1)};
    // Only chunks before IDAT count: the late grAb stays where it is, and a new one is still put
    // after IHDR.
    QTest::newRow("grAb after IDAT is not seen")
        << Chunks{} << Chunks{grab(3, 4)} << 16 << 31 << changed << Chunks{grab(16, 31)};
    // The new chunk goes first, right after IHDR and ahead of the tEXt.
    QTest::newRow("grAb bytes inside tEXt")
        << Chunks{text} << Chunks{} << 16 << 31 << changed << Chunks{grab(16, 31), text};
    // The grAb after the tEXt is still found and rewritten in place, not added a second time.
    QTest::newRow("IDAT bytes inside tEXt do not end the walk")
        << Chunks{textWithIdat, grab(1, 1)} << Chunks{} << 16 << 31 << changed
        << Chunks{textWithIdat, grab(16, 31)};
    QTest::newRow("two grAb, both rewritten")
        << Chunks{grab(1, 2), text, grab(3, 4)} << Chunks{} << 16 << 31 << changed
        << Chunks{grab(16, 31), text, grab(16, 31)};
    // One wrong chunk is enough to make the result Changed, and the right one is kept as it was.
    QTest::newRow("two grAb, the first one right")
        << Chunks{grab(16, 31), grab(3, 4)} << Chunks{} << 16 << 31 << changed
        << Chunks{grab(16, 31), grab(16, 31)};
    QTest::newRow("two grAb, both right")
        << Chunks{grab(16, 31), grab(16, 31)} << Chunks{} << 16 << 31 << unchanged << Chunks{};
    // A grAb of the wrong length is swapped whole for a standard 20-byte chunk rather than
    // patched.
    QTest::newRow("length 12 replaced whole")
        << Chunks{chunk("grAb", be32(16) + be32(31) + be32(0)), text} << Chunks{} << 16 << 31
        << changed << Chunks{grab(16, 31), text};
    QTest::newRow("length 4 replaced whole") << Chunks{chunk("grAb", be32(16))} << Chunks{} << 16
                                             << 31 << changed << Chunks{grab(16, 31)};
    // Index 19 is the last CRC byte; flipping its low bit leaves the offsets right but the chunk
    // broken, so it must be rewritten.
    QByteArray badCrc = grab(16, 31);
    badCrc[19] = char(badCrc[19] ^ 1);
    QTest::newRow("right numbers, broken CRC")
        << Chunks{badCrc} << Chunks{} << 16 << 31 << changed << Chunks{grab(16, 31)};
}

void TestPngOffset::chunkTable()
{
    QFETCH(Chunks, before);
    QFETCH(Chunks, after);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(PngOffset::Status, status);
    QFETCH(Chunks, expectedBefore);

    const PngOffset::Edit edit = PngOffset::apply(png(before, after), x, y);
    QCOMPARE(edit.status, status);
    // Hex strings make a failed comparison show which byte differs; an Unchanged edit must carry
    // no bytes.
    if (status == PngOffset::Status::Changed)
        QCOMPARE(edit.bytes.toHex(), png(expectedBefore, after).toHex());
    else
        QVERIFY(edit.bytes.isEmpty());
}

void TestPngOffset::fileWithoutImageData_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("end after IHDR") << QByteArray();
    // Each tail is an unfinished start of a chunk type, so no IDAT is ever reached.
    for (const char* tail : {"g", "gr", "gra", "I", "ID", "IDA"})
        QTest::newRow(tail) << QByteArray(tail);
    QTest::newRow("cut inside a chunk head") << QByteArray("\0\0\0\x08gr", 6);
    // The chunk claims 100 data bytes, but only 8 follow.
    QTest::newRow("chunk running past the end")
        << QByteArray(be32(100) + "grAb" + be32(1) + be32(2));
}

void TestPngOffset::fileWithoutImageData()
{
    QFETCH(QByteArray, tail);
    // The new grAb goes between the signature-and-IHDR head and the tail, and the tail is kept as
    // it is.
    const PngOffset::Edit edit = PngOffset::apply(head() + tail, 16, 31);
    QCOMPARE(edit.status, PngOffset::Status::Changed);
    QCOMPARE(edit.bytes.toHex(), (head() + grab(16, 31) + tail).toHex());
}

void TestPngOffset::fileInPlace()
{
    WorkDir dir(false, false);
    const QString path = dir.filePath("sprite.png");
    QVERIFY(WorkDir::writeFile(path, png({})));
    // Dating the file three days back makes any rewrite show in its modification time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        // The block closes the file before setInFile opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    QString error;
    // No grAb means (0, 0) already, so nothing is written and the old time stays.
    QCOMPARE(PngOffset::setInFile(path, 0, 0, &error), PngOffset::Result::Unchanged);
    QCOMPARE(QFileInfo(path).lastModified(), old);

    QCOMPARE(PngOffset::setInFile(path, 16, 31, &error), PngOffset::Result::Written);
    QCOMPARE(WorkDir::readFile(path).toHex(), png({grab(16, 31)}).toHex());

    // The write above moved the time forward, so it is set back again before checking that equal
    // offsets leave the file untouched.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(PngOffset::setInFile(path, 16, 31, &error), PngOffset::Result::Unchanged);
    QCOMPARE(QFileInfo(path).lastModified(), old);
    QVERIFY(error.isEmpty());
}

// A write that stops half-way (a full disk) must not leave a cut sprite.
void TestPngOffset::cutShortWriteKeepsFile()
{
    WorkDir dir(false, false);
    const QString path = dir.filePath("sprite.png");
    const QByteArray before = png({});
    QVERIFY(WorkDir::writeFile(path, before));

    QString error;
    PngOffset::Result result;
    {
        // The cap is the original size and the result is 20 bytes longer, so the write cannot
        // finish; the cap lifts when limit leaves the block.
        const FileSizeLimit limit(rlim_t(before.size()));
        result = PngOffset::setInFile(path, 16, 31, &error);
    }
    QCOMPARE(result, PngOffset::Result::Failed);
    QVERIFY2(error.contains("'" + path + "'"), qPrintable(error));
    // The sprite keeps its old bytes, and no partial or temporary file stays next to it.
    QCOMPARE(WorkDir::readFile(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"sprite.png"});
}

void TestPngOffset::notAPng_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("empty") << QByteArray() << true;
    // 32 bytes stop one byte short of the end of IHDR.
    QTest::newRow("shorter than IHDR") << head().left(32) << true;
    QTest::newRow("text file") << QByteArray("not an image at all, only some words here\n") << true;
    // Only the fourth signature byte is changed.
    QTest::newRow("wrong signature") << QByteArray("\x89PNX") + png({}).mid(4) << true;
    QTest::newRow("first chunk not IHDR")
        << signature() + chunk("IHDX", QByteArray(13, 'a')) + chunk("IEND", {}) << true;
    // With exists false, no file is written, so setInFile meets a missing path.
    QTest::newRow("missing") << QByteArray() << false;
}

void TestPngOffset::notAPng()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    WorkDir dir(false, false);
    const QString path = dir.filePath("sprite.png");
    if (exists)
        QVERIFY(WorkDir::writeFile(path, content));

    // Both the byte-level apply and the file-level setInFile must reject the content; the file
    // error names the path, and the file is neither created nor changed.
    QCOMPARE(PngOffset::apply(content, 16, 31).status, PngOffset::Status::NotPng);
    QString error;
    QCOMPARE(PngOffset::setInFile(path, 16, 31, &error), PngOffset::Result::Failed);
    QVERIFY2(error.contains("'" + path + "'"), qPrintable(error));
    QCOMPARE(QFileInfo::exists(path), exists);
    QCOMPARE(WorkDir::readFile(path), content);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestPngOffset)
#include "tst_pngoffset.moc"
