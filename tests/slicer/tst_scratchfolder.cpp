// SPDX-License-Identifier: GPL-3.0-or-later
// Which files closing the window removes from the scratch folder: all of a
// folder of the program's own, only those this run wrote in a folder of the
// user's that a link leads to.
#include "slicer/scratchfolder.h"
#include "slicer/sheetslicer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks the name test on its own, against the paths sheetslicer builds, and the emptying of a
// real and of a linked scratch folder.
class TestScratchFolder : public QObject {
    Q_OBJECT

private slots:
    void slicerFiles_data();
    void slicerFiles();
    void pathsTheSlicerWritesAreItsFiles();
    void emptying_data();
    void emptying();
    void missingFolder();
};

namespace {

// True only if the file opens and exactly one byte is written.
bool writeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Hidden and system entries are included, so .hidden.png and the dangling link of missingFolder
// are counted. The names are sorted so lists compare in a fixed order.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// A mix of what the slicer writes and what a user keeps in a pictures folder.
const QStringList slicerNames{"spritesheet_bordered.png", "spritesheet_drawn.png",
                              "spritesheet_piece_0.png", "spritesheet_piece_12.png",
                              "spritesheet_transparent.png"};
// Each name is a near miss of a slicer name: hidden, a backup suffix, a leading zero, a non-digit,
// an empty number, or a capital letter.
const QStringList userNames{".hidden.png",
                            "holiday.png",
                            "spritesheet_drawn.png.bak",
                            "spritesheet_piece_01.png",
                            "spritesheet_piece_x.png",
                            "spritesheet_piece_.png",
                            "Spritesheet_piece_3.png"};

}  // namespace

// clang-format off
void TestScratchFolder::slicerFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("slicers");
    for (const QString& name : slicerNames)
        QTest::newRow(qPrintable(name)) << name << true;
    // The largest int still counts as a piece number.
    QTest::newRow("a large piece number") << "spritesheet_piece_2147483647.png" << true;
    for (const QString& name : userNames)
        QTest::newRow(qPrintable(name)) << name << false;
    QTest::newRow("a sign") << "spritesheet_piece_-1.png" << false;
    QTest::newRow("another extension") << "spritesheet_piece_1.PNG" << false;
    QTest::newRow("a prefix") << "my_spritesheet_drawn.png" << false;
    // The first line alone would match, so the whole name must be checked, not just its first
    // line.
    QTest::newRow("a line break") << "spritesheet_piece_1.png\nholiday.png" << false;
    QTest::newRow("a line break after") << "spritesheet_piece_1.png\n" << false;
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("spritesheet_piece_\xd9\xa3.png") << false;
    QTest::newRow("empty") << "" << false;
}
// clang-format on

void TestScratchFolder::slicerFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, slicers);
    QCOMPARE(scratchfolder::isSlicerFile(name), slicers);
}

// Every path sheetslicer builds, including multi-digit piece numbers, must pass isSlicerFile;
// otherwise emptying would leave it behind.
void TestScratchFolder::pathsTheSlicerWritesAreItsFiles()
{
    QTemporaryDir dir;
    const QString scratch = dir.path();
    QStringList written{sheetslicer::transparentPath(scratch), sheetslicer::drawnPath(scratch),
                        sheetslicer::borderedPath(scratch)};
    for (int n : {0, 1, 9, 10, 99, 100, 12345})
        written << sheetslicer::piecePath(scratch, n);
    for (const QString& path : written)
        QVERIFY2(scratchfolder::isSlicerFile(QFileInfo(path).fileName()), qPrintable(path));
}

// In the program's own folder every visible file goes, slicer-named or not. Only the hidden file
// and the subfolder remain.
void TestScratchFolder::emptying_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QStringList>("left");
    // Sorted to match the by-name order that entries() returns.
    QStringList both = userNames + QStringList{"sub"};
    both.sort();
    QTest::newRow("the program's own folder") << false << QStringList{".hidden.png", "sub"};
    // What this run wrote goes; the piece of an earlier run is the user's.
    both << "spritesheet_piece_12.png";
    both.sort();
    QTest::newRow("a link to the user's folder") << true << both;
}

void TestScratchFolder::emptying()
{
    QFETCH(bool, linked);
    QFETCH(QStringList, left);
    QTemporaryDir work;
    QTemporaryDir pictures;
    // folder is the real directory. When linked, .tempassets is created afterwards as a link to
    // the pictures folder.
    const QString folder = linked ? pictures.path() : work.filePath(".tempassets");
    // The subfolder holds a slicer-named file that must survive in both cases.
    QVERIFY(QDir().mkpath(folder + "/sub"));
    QVERIFY(writeFile(folder + "/sub/spritesheet_piece_0.png"));
    for (const QString& name : slicerNames + userNames)
        QVERIFY(writeFile(folder + '/' + name));
    if (linked)
        QVERIFY(QFile::link(pictures.path(), work.filePath(".tempassets")));
    // Files are noted through the .tempassets path, so in the linked case they are reached through
    // the link. Leaving piece_12 un-noted makes it behave like a file from an earlier run.
    for (const QString& name : slicerNames)
        if (name != "spritesheet_piece_12.png")
            scratchfolder::noteWritten(work.filePath(".tempassets/" + name));

    scratchfolder::empty(work.filePath(".tempassets"));
    QCOMPARE(entries(folder), left);
    QCOMPARE(entries(folder + "/sub"), QStringList{"spritesheet_piece_0.png"});
    // The link itself is the user's too.
    QCOMPARE(QFileInfo(work.filePath(".tempassets")).isSymLink(), linked);
}

// Emptying a path that does not exist creates nothing. Emptying a link whose target is gone leaves
// the link in place.
void TestScratchFolder::missingFolder()
{
    QTemporaryDir work;
    scratchfolder::empty(work.filePath(".tempassets"));
    QCOMPARE(entries(work.path()), QStringList());
    // A dangling link stays as well.
    QVERIFY(QFile::link(work.filePath("gone"), work.filePath(".tempassets")));
    scratchfolder::empty(work.filePath(".tempassets"));
    QCOMPARE(entries(work.path()), QStringList{".tempassets"});
}

QTEST_GUILESS_MAIN(TestScratchFolder)
#include "tst_scratchfolder.moc"
