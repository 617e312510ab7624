// SPDX-License-Identifier: GPL-3.0-or-later
// The archive is checked before it takes the destination's name: a skin the
// game would refuse is not saved, and the old archive stays.
#include "app/mainwindow.h"
#include "packager/skinpackager.h"
#include "tests/support/encodedimage.h"
#include "tests/support/processskinform.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/validskin.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"
#include "tests/support/zipedit.h"

#include <QDir>
#include <QImage>
#include <QtTest>

// Each slot packages the valid sample skin through SkinPackager and breaks it through the archive
// seam, or makes it invalid through the form, before the result is checked.
class TestArchiveVerdict : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and data row, so a seam left installed, even by a failed
    // check, cannot break the archives of later tests.
    void cleanup() { SkinPackager::installArchiveSeam({}); }
    void brokenArchiveIsNotSaved_data();
    void brokenArchiveIsNotSaved();
    void throughTheWindow();
    void refusedFromTheForm();
    void lostSound();
};

namespace {

// Hidden entries are listed too and sorted by name, so any temporary file left beside the
// destination makes the comparison with the expected listing fail.
QStringList folderListing(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// Each row either removes an entry or puts one in; an empty name skips that step in the seam.
void TestArchiveVerdict::brokenArchiveIsNotSaved_data()
{
    QTest::addColumn<QString>("removed");  // entry the seam takes out
    QTest::addColumn<QString>("entry");    // a broken entry put in, with its bytes
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");  // the game's words in the error
    // The message is matched as a substring of the error, quotes included, so only the game's
    // words need to agree.
    QTest::newRow("a frame letter gone")
        << "sprites/standing/BLS7B0.png"
        << "" << QByteArray() << "\"Skin Blues (#1) has no frames. Removing.\"";
    // A 4 x 4 red picture under a rotation-1 name of frame A, encoded by the test's own helper.
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    const QByteArray png = encoded(image);
    QTest::newRow("a rotation short")
        << ""
        << "sprites/standing/BLS7A1.png" << png
        << "\"R_InstallSprite: Sprite BLS7 frame A is missing rotations\"";
    // The script text ends inside an open quoted string.
    QTest::newRow("SNDINFO cut in a string")
        << ""
        << "SNDINFO.txt" << QByteArray("skin/blues/land1 \"sounds/a")
        << "\"Script error, \"blues-skin.pk3:sndinfo.txt\" line 1:";
}

void TestArchiveVerdict::brokenArchiveIsNotSaved()
{
    QFETCH(QString, removed);
    QFETCH(QString, entry);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    QVERIFY(WorkDir::writeFile("out/blues-skin.pk3", "the old archive"));
    bool seamRan = false;
    // The seam gets the path of the finished archive before it takes the destination's name; a
    // QVERIFY failing inside it returns only from the lambda, but the failure is still recorded.
    SkinPackager::installArchiveSeam([&](const QString& archive) {
        seamRan = true;
        if (!removed.isEmpty())
            QVERIFY(zipedit::remove(archive, removed));
        if (!entry.isEmpty())
            QVERIFY(zipedit::put(archive, entry, bytes));
    });
    const SkinPackager::Result result =
        SkinPackager::package(validskin::input(), dir.filePath("out/blues-skin.pk3"));
    // Proves the broken archive was really built and checked, not refused earlier.
    QVERIFY(seamRan);
    QVERIFY(!result.ok);
    // The error starts with a fixed sentence naming the destination, followed on the next line by
    // the game's message.
    QVERIFY2(result.error.startsWith("The skin archive '" + dir.filePath("out/blues-skin.pk3")
                                     + "' was not saved: the game would not load the skin.\n"),
             qPrintable(result.error));
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    // The old content is intact, and no temporary archive is left beside it.
    QCOMPARE(WorkDir::readFile("out/blues-skin.pk3"), QByteArray("the old archive"));
    QCOMPARE(folderListing("out"), QStringList{"blues-skin.pk3"});

    // The same skin unbroken takes the destination's name.
    SkinPackager::installArchiveSeam({});
    const SkinPackager::Result clean =
        SkinPackager::package(validskin::input(), dir.filePath("out/blues-skin.pk3"));
    QVERIFY2(clean.ok, qPrintable(clean.error));
    QVERIFY(ZipContents::dataByName(dir.filePath("out/blues-skin.pk3"))
                .contains("sprites/standing/BLS7B0.png"));
    QCOMPARE(folderListing("out"), QStringList{"blues-skin.pk3"});
}

// "Process Skin" ends with the error box and no success.
void TestArchiveVerdict::throughTheWindow()
{
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    ScriptedDialogs dialogs;
    dialogs.directoryAnswers << dir.filePath("out");
    // Installed before the window exists, so the archive that "Process Skin" builds loses its B
    // frame; the folder answer sends it to out.
    SkinPackager::installArchiveSeam([](const QString& archive) {
        QVERIFY(zipedit::remove(archive, "sprites/standing/BLS7B0.png"));
    });
    MainWindow w;
    processskinform::fillValid(w);
    processskinform::press(w);
    const QStringList boxes = dialogs.boxes();
    // Exactly one box, the error, with no success box after it.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith("critical: The skin archive '"), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains("has no frames. Removing."), qPrintable(boxes.first()));
    QCOMPARE(dialogs.shown.last().title, QString("Error!"));
    // Nothing at all is written into the empty destination folder.
    QCOMPARE(folderListing("out"), QStringList());
}

// A skin named "base" is never listed by the game: nothing is written.
void TestArchiveVerdict::refusedFromTheForm()
{
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    SkinInput input = validskin::input();
    // No seam is installed: the refusal comes from the skin's own SKININFO text.
    input.displayName = "base";
    const SkinPackager::Result result =
        SkinPackager::package(input, dir.filePath("out/base-skin.pk3"));
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains("the game would not load the skin.\nSKININFO.txt: Line 1: The "
                                   "skin is named base."),
             qPrintable(result.error));
    QCOMPARE(folderListing("out"), QStringList());
}

// A sound the game would not find is refused though the skin loads.
void TestArchiveVerdict::lostSound()
{
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    // What a sound file named with a backslash would make: the game reads
    // the path in SNDINFO as written.
    SkinPackager::installArchiveSeam([](const QString& archive) {
        QVERIFY(zipedit::put(archive, "sounds/boots.wav", "RIFF\x24\0\0\0WAVEfmt "));
        // SNDINFO names the file with a backslash, while the archive holds it as sounds/boots.wav,
        // so the path as written finds nothing.
        QVERIFY(zipedit::put(archive, "SNDINFO.txt",
                             "skin/blues/land1 \"sounds\\boots.wav\"\n"
                             "$random skin/blues/land { skin/blues/land1 }\n"
                             "$playeralias \"Blues\" Male *land skin/blues/land\n"));
    });
    const SkinPackager::Result result =
        SkinPackager::package(validskin::input(), dir.filePath("out/blues-skin.pk3"));
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains("was not saved: the game would not find a sound of the "
                                   "skin.\nSNDINFO.txt: "),
             qPrintable(result.error));
    // The error carries the game's "not present" in quotes.
    QVERIFY2(result.error.contains("\"not present\""), qPrintable(result.error));
    QCOMPARE(folderListing("out"), QStringList());
}

QTEST_MAIN(TestArchiveVerdict)
#include "tst_archiveverdict.moc"
