// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "packager/skinpackager.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/nativetext.h"
#include "tests/support/processskinform.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// "Process Skin" from the button to the archive on disk.
class TestProcessSkin : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void wholeSkin();
    void cancelledDestination();
    void oldArchive_data();
    void oldArchive();
    void failureEndsInError_data();
    void failureEndsInError();
    void setPngOffset_data();
    void setPngOffset();
};

namespace {

using processskinform::press;

// The sprite as the game must find it: the source with its offsets at the
// middle of the bottom row, in a chunk right after IHDR; none for (0, 0).
QByteArray expectedSprite(const QString& source)
{
    // Worked examples: a 31 x 40 piece gets offsets (15, 39) and a 48 x 64 piece gets (24, 63); a
    // 1 x 1 piece gives (0, 0) and keeps its bytes unchanged.
    const QSize size = QImage(source).size();
    QByteArray bytes = WorkDir::readFile(source);
    if (size.width() / 2 != 0 || size.height() - 1 != 0)
        bytes.insert(33, pngfixture::grab(size.width() / 2, size.height() - 1));
    return bytes;
}

}  // namespace

// Runs after every test function and clears any replace probe a test installed, so that it cannot
// carry over into the next test.
void TestProcessSkin::cleanup()
{
    SkinPackager::installReplaceProbe({});
}

void TestProcessSkin::wholeSkin()
{
    const QString pngcheck = QStandardPaths::findExecutable("pngcheck");
    // The test fails, rather than being skipped, when pngcheck is absent.
    QVERIFY2(!pngcheck.isEmpty(), "pngcheck must be installed: it checks every sprite's chunks");
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 31, 40, 0x10ff20ffu));
    // The 1 x 1 piece gives offsets (0, 0), so its sprite must be stored with no grAb.
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_1.png", 1, 1, 0xff0010ffu));
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_2.png", 48, 64, 0x2020ffffu));
    QVERIFY(WorkDir::writePng("faces/MUGSHOT1.png", 32, 32));
    QVERIFY(WorkDir::writeFile("audio/boots.wav", "RIFF boots"));
    QVERIFY(WorkDir::writeFile("audio/ouch.ogg", "OggS ouch"));
    // Four seconds is an even count, which a zip entry's DOS time, kept in 2-second steps, holds
    // exactly; the packed entry must carry this time.
    const QDateTime soundTime(QDate(2019, 5, 4), QTime(3, 2, 4));
    {
        QFile sound("audio/boots.wav");
        QVERIFY(sound.open(QIODevice::ReadWrite));
        QVERIFY(sound.setFileTime(soundTime, QFileDevice::FileModificationTime));
    }

    MainWindow w;
    ScriptedDialogs dialogs;
    w.skinAuthorName->setText("Grimblewick");
    w.skinDisplayName->setText("Blues");
    w.skinSpriteName->setText("BLS7");
    w.skinCrouchSpriteName->setText("BLSC");
    w.skinMugshotSpriteName->setText("FCE");
    w.skinMugshotTrueName = dir.filePath("faces/MUGSHOT1.png");
    // Land gets one file; pain gets the stock MEGAPAIN, which SNDINFO names without a path and the
    // archive leaves out, plus ouch.ogg, which is copied.
    w.skinLandTrueName = QStringList{dir.filePath("audio/boots.wav")};
    QVERIFY(WorkDir::writeFile("stock/MEGAPAIN.wav", "RIFF built in"));
    w.skinPainTrueName =
        QStringList{dir.filePath("stock/MEGAPAIN.wav"), dir.filePath("audio/ouch.ogg")};
    w.skinFrameButton = QStringList{"A", "C"};
    w.skinRotationChoice = 5;
    w.skinInvert->setChecked(true);
    // In the grid, .first is the standing sprite and .second the crouching one, as the loop below
    // maps them.
    w.skinDictionary["A4"].first = ".tempassets/spritesheet_piece_0.png";
    w.skinDictionary["C0"].second = ".tempassets/spritesheet_piece_1.png";
    w.skinDictionary["C6"].first = ".tempassets/spritesheet_piece_2.png";
    // A copy of the grid is taken before pressing, so that each sprite's source can be looked up
    // afterwards.
    const SkinGrid grid = w.skinDictionary;
    // The queued answer is what the destination directory dialog returns.
    dialogs.directoryAnswers << dir.filePath("out");

    press(w);

    const QString archive = dir.filePath("out/blues-skin.pk3");
    QCOMPARE(dialogs.boxes(),
             QStringList{"information: Skin generated successfully at '" + archive + "'."});
    QCOMPARE(dialogs.shown.first().kind, QString("directory"));
    QCOMPARE(dialogs.shown.first().title, QString("Select skin destination"));
    QCOMPARE(dialogs.shown.last().title, QString("Success!"));
    // No staging folder named library may be left in the working folder, and the output folder
    // must hold nothing but the archive.
    QVERIFY(!QFileInfo::exists("library"));
    QCOMPARE(QDir("out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"blues-skin.pk3"});

    QList<ZipContents::Entry> entries;
    QString error;
    QVERIFY2(ZipContents::read(archive, &entries, &error), qPrintable(error));

    // Sprite name -> grid key, in the writing order of mode 5 with invert.
    QMap<QString, QString> sprites;
    // Worked example for frame A: i = 1 turns 4%16 into 4A6, so BLS7A4A6 comes from key A5s, and i
    // = 4 maps A1 to A0s; crouching names use BLSC and a c tag.
    for (const QString& frame : QStringList{"A", "C"}) {
        const QStringList suffixes{"5", "4%16", "3%17", "2%18", "1"};
        const QStringList digits{"4", "5", "6", "7", "0"};
        for (int i = 0; i < 5; ++i) {
            // The copy is needed because replace changes the string it is called on.
            const QString suffix = frame + QString(suffixes[i]).replace("%1", frame);
            sprites.insert("sprites/standing/BLS7" + suffix + ".png", frame + digits[i] + "s");
            sprites.insert("sprites/crouching/BLSC" + suffix + ".png", frame + digits[i] + "c");
        }
    }
    QStringList expectedNames{"README.txt",   "SKININFO.txt",       "SNDINFO.txt",
                              "TEXTURES.txt", "graphics/",          "graphics/MUGSHOT1.png",
                              "sounds/",      "sounds/boots.wav",   "sounds/ouch.ogg",
                              "sprites/",     "sprites/crouching/", "sprites/standing/"};
    // The expected list is sorted, so the comparison needs the names to come in sorted order.
    expectedNames += sprites.keys();
    std::sort(expectedNames.begin(), expectedNames.end());
    QCOMPARE(ZipContents::names(entries), expectedNames);

    // Files whose bytes are fully known are compared whole; the text files use the platform's line
    // ends and its local 8-bit encoding.
    const QMap<QString, QByteArray> texts{
        {"SKININFO.txt", nativeLineEnds("{\nname = \"Blues\"\nsprite = BLS7\nclass = \"Megaman\"\n"
                                        "gender = Male\ncrouchsprite = BLSC\nface = FCE\n}")
                             .toLocal8Bit()},
        {"README.txt", nativeLineEnds("Skin author: Grimblewick\nSkin generated using Morvadel.\n"
                                      "Find more info here: " MORVADEL_PROJECT_URL "\n")
                           .toLocal8Bit()},
        {"graphics/MUGSHOT1.png", WorkDir::readFile("faces/MUGSHOT1.png")},
        {"sounds/boots.wav", WorkDir::readFile("audio/boots.wav")},
        {"sounds/ouch.ogg", WorkDir::readFile("audio/ouch.ogg")},
    };
    // Each sprite is written into this scratch folder so that pngcheck can read it as a file.
    QTemporaryDir scratch;
    for (const ZipContents::Entry& entry : entries) {
        if (entry.name.endsWith('/')) {
            QVERIFY2(entry.data.isEmpty(), qPrintable(entry.name));
            continue;
        }
        // Method 8 is deflate in the zip format, and every file entry must use it.
        QVERIFY2(entry.method == 8, qPrintable(entry.name));
        if (texts.contains(entry.name))
            QCOMPARE(entry.data, texts[entry.name]);
        if (entry.name == "sounds/boots.wav")
            QCOMPARE(entry.modified, soundTime);
        if (entry.name == "TEXTURES.txt") {
            // The mugshot's texture is the first definition, and the file has exactly six line
            // feeds.
            QVERIFY(entry.data.startsWith("graphic FCEST00,32,32{XScale 4.0 YScale 4.0 Patch "
                                          "MUGSHOT1,0,0}"));
            QCOMPARE(entry.data.count('\n'), 6);
        }
        if (entry.name == "SNDINFO.txt") {
            const QString text = QString::fromLocal8Bit(entry.data);
            // Each line must be present with a native line end after it; MEGAPAIN is named bare,
            // ouch.ogg by path, and pain1 and pain2 are grouped under one random sound.
            for (const QString& line :
                 QStringList{"skin/blues/land1 \"sounds/boots.wav\"", "skin/blues/pain1 MEGAPAIN",
                             "skin/blues/pain2 \"sounds/ouch.ogg\"",
                             "$random skin/blues/pain { skin/blues/pain1 skin/blues/pain2 }"})
                QVERIFY2(text.contains(nativeLineEnds(line + "\n")), qPrintable(line));
            // The taunt alias is the file's last text, with no line end after it.
            QVERIFY(text.endsWith("$playeralias \"Blues\" Male *taunt skin/blues/taunt"));
        }
        if (sprites.contains(entry.name)) {
            const QString key = sprites[entry.name];
            // left(2) drops the s or c tag: A5s gives grid key A5, whose first path is the
            // standing source.
            const SpritePaths paths = grid[key.left(2)];
            const QString source = key.endsWith('s') ? paths.first : paths.second;
            // The packed sprite must equal its source byte for byte, plus only the grAb that
            // expectedSprite predicts.
            QCOMPARE(entry.data.toHex(), expectedSprite(source).toHex());
            const QString copy = scratch.filePath("sprite.png");
            QVERIFY(WorkDir::writeFile(copy, entry.data));
            QProcess check;
            // -q keeps pngcheck quiet; a non-zero exit code fails the entry and shows what
            // pngcheck printed.
            check.start(pngcheck, {"-q", copy});
            QVERIFY(check.waitForFinished());
            QVERIFY2(check.exitCode() == 0,
                     qPrintable(entry.name + ": " + check.readAllStandardOutput()));
        }
    }
}

void TestProcessSkin::cancelledDestination()
{
    WorkDir dir;
    MainWindow w;
    ScriptedDialogs dialogs;
    processskinform::fillValid(w);
    // No directory answer is queued here, and the run must end in the error box asking for a
    // directory, with no staging folder made.
    press(w);
    QCOMPARE(dialogs.boxes(), QStringList{"critical: Please provide a directory for the skin."});
    QCOMPARE(dialogs.shown.last().title, QString("Error!"));
    QVERIFY(!QFileInfo::exists("library"));
}

// clang-format off
void TestProcessSkin::oldArchive_data()
{
    // ignore picks the warning's button, replaceable sets the probe's answer, and lastBox is the
    // box expected after the warning, with %1 standing for the archive path.
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<bool>("replaceable");
    QTest::addColumn<QString>("lastBox");  // "" when the warning is the last box
    // Ok leaves the old archive as it is, and the probe is never asked.
    QTest::newRow("Ok keeps it") << false << true << "";
    // The probe's reason is shown after a line break in the error.
    QTest::newRow("Ignore, in use")
        << true << false
        << "critical: Unable to remove old skin file. File is in use.\nThe file is held open.";
    QTest::newRow("Ignore replaces it")
        << true << true << "information: Skin generated successfully at '%1'.";
}
// clang-format on

void TestProcessSkin::oldArchive()
{
    QFETCH(bool, ignore);
    QFETCH(bool, replaceable);
    QFETCH(QString, lastBox);
    WorkDir dir;
    const QString archive = dir.filePath("out/blues-skin.pk3");
    QVERIFY(WorkDir::writeFile(archive, "old archive"));
    QStringList asked;
    // The probe records each path it is asked about and returns an empty string to allow the
    // replacement, or a reason to refuse it.
    SkinPackager::installReplaceProbe([&](const QString& path) {
        asked << path;
        return replaceable ? QString() : QStringLiteral("The file is held open.");
    });
    MainWindow w;
    ScriptedDialogs dialogs;
    processskinform::fillValid(w);
    // A display name in capitals still gives the lower-case archive name blues-skin.pk3.
    w.skinDisplayName->setText("BLUES");
    dialogs.directoryAnswers << dir.filePath("out");
    dialogs.warningAnswers << (ignore ? QMessageBox::Ignore : QMessageBox::Ok);

    press(w);

    QStringList expected{"warning: Destination skin already exists. Ignore to overwrite previous "
                         "skin of same name."};
    if (!lastBox.isEmpty())
        expected << QString(lastBox).replace("%1", archive);
    QCOMPARE(dialogs.boxes(), expected);
    // The probe is asked exactly once, for the archive, and only when Ignore is chosen.
    QCOMPARE(asked, ignore ? QStringList{archive} : QStringList{});
    const bool replaced = lastBox.startsWith("information");
    // The old bytes survive exactly when no success box is shown.
    QCOMPARE(WorkDir::readFile(archive) == "old archive", !replaced);
    QCOMPARE(QFileInfo::exists("library"), false);
    QCOMPARE(QDir("out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"blues-skin.pk3"});
}

// clang-format off
void TestProcessSkin::failureEndsInError_data()
{
    // fault picks the broken setup, and named is the path, relative to the work folder, that the
    // error must quote.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named");
    QTest::newRow("folder at the destination") << "folder" << "out/blues-skin.pk3";
    QTest::newRow("destination folder gone") << "gone" << "out/blues-skin.pk3";
    QTest::newRow("plain file named library") << "library" << "library";
}
// clang-format on

void TestProcessSkin::failureEndsInError()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);
    WorkDir dir;
    MainWindow w;
    ScriptedDialogs dialogs;
    processskinform::fillValid(w);
    dialogs.directoryAnswers << dir.filePath("out");
    // folder puts a directory where the archive goes, gone leaves out uncreated, and library puts
    // a plain file where the staging folder would be made.
    if (fault == "folder")
        QVERIFY(QDir().mkpath("out/blues-skin.pk3"));
    else if (fault != "gone")
        QVERIFY(QDir().mkpath("out"));
    if (fault == "library")
        QVERIFY(WorkDir::writeFile("library", "mine"));

    press(w);

    // Exactly one box is shown, a critical one, and it must quote the path together with its
    // closing quote mark.
    QCOMPARE(dialogs.boxes().size(), 1);
    QVERIFY2(dialogs.boxes().first().startsWith("critical: "), qPrintable(dialogs.boxes().first()));
    QVERIFY2(dialogs.boxes().first().contains(dir.filePath(named) + "'"),
             qPrintable(dialogs.boxes().first()));
    QCOMPARE(dialogs.shown.last().title, QString("Error!"));
}

void TestProcessSkin::setPngOffset_data()
{
    // y is fixed at 31; written is what setPNGOffset must return, and after is the file's bytes
    // once it has run.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after");
    const QByteArray plain = pngfixture::png({});
    QTest::newRow("written") << plain << 16 << true << pngfixture::png({pngfixture::grab(16, 31)});
    // Equal offsets already present leave the file as it was, and the call returns false.
    QTest::newRow("already there") << pngfixture::png({pngfixture::grab(16, 31)}) << 16 << false
                                   << pngfixture::png({pngfixture::grab(16, 31)});
    // Content that is not a PNG also returns false and leaves the file untouched.
    QTest::newRow("not a PNG") << QByteArray("text") << 16 << false << QByteArray("text");
}

void TestProcessSkin::setPngOffset()
{
    QFETCH(QByteArray, content);
    QFETCH(int, x);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    WorkDir dir(false, false);
    QVERIFY(WorkDir::writeFile("s.png", content));
    QCOMPARE(MainWindow::setPNGOffset("s.png", x, 31), written);
    QCOMPARE(WorkDir::readFile("s.png"), after);
}

// A full application object is made, as MainWindow builds widgets.
QTEST_MAIN(TestProcessSkin)
#include "tst_processskin.moc"
