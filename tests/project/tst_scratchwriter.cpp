// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed to the writing threads are all there, whole, once finish()
// returns, and a file that cannot be written is reported with its reason.
#include "project/scratchwriter.h"
#include "tests/support/workdir.h"

#include <QtTest>

class TestScratchWriter : public QObject {
    Q_OBJECT

private slots:
    void everyFileWhole();
    void failureNamesFileAndReason();
};

void TestScratchWriter::everyFileWhole()
{
    WorkDir dir(false, false);
    QList<QPair<QString, QByteArray>> written;
    {
        ScratchWriter writer;
        for (int i = 0; i < 300; ++i) {
            const QString path = dir.filePath(
                QStringLiteral("%1/deep/%2.bin").arg(i % 3 ? "standing" : "crouching").arg(i));
            // Sizes from empty to larger than a pipe's or a page's worth.
            const QByteArray bytes(i * 997 % 70000, char('a' + i % 26));
            written.prepend({path, bytes});
            writer.write(path, bytes);
        }
        QVERIFY2(writer.finish(), qPrintable(writer.error()));
        // Read while the writer still lives, the last queued first:
        // finish() alone promises them.
        for (const auto& file : written)
            QCOMPARE(WorkDir::readFile(file.first), file.second);
    }
}

void TestScratchWriter::failureNamesFileAndReason()
{
    WorkDir dir(false, false);
    QVERIFY(WorkDir::writeFile("plain", "a file, not a folder"));
    const QString blocked = dir.filePath("plain/A1.png");
    ScratchWriter writer;
    writer.write(dir.filePath("fine/A0.png"), "zero");
    writer.write(blocked, "one");
    QVERIFY(!writer.finish());
    QCOMPARE(writer.error(), QStringLiteral("Cannot write '%1': Not a directory.").arg(blocked));
    // Once failed, it stays failed and takes nothing more.
    writer.write(dir.filePath("fine/late.png"), "late");
    QVERIFY(!writer.finish());
    QVERIFY(!QFileInfo::exists("fine/late.png"));
}

QTEST_GUILESS_MAIN(TestScratchWriter)
#include "tst_scratchwriter.moc"
