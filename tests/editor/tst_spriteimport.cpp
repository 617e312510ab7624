// SPDX-License-Identifier: GPL-3.0-or-later
// Sprite files brought in by their names: the slots each name means in
// every rotation mode, postures, letter cases, files left out and why,
// grAb offsets kept (and written back by "Process Skin"), and the command
// through the window.
#include "app/mainwindow.h"
#include "editor/spriteimport.h"
#include "skin/grabchunk.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/processskinform.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSlider>
#include <QUrl>
#include <QtTest>

class TestSpriteImport : public QObject {
    Q_OBJECT

private slots:
    void namesToSlots_data();
    void namesToSlots();
    void leftOut_data();
    void leftOut();
    void offsetsKeptAndMirrored();
    void flippedCopyIsTheMirrorImage();
    void throughTheWindow();
    void droppedFiles();
    void handSetOffsetsReachTheArchive();
};

namespace {

// A PNG of its own size per file, so each slot shows where it came from.
QString writeSprite(const QString& name, int index, const QByteArray& grab = QByteArray())
{
    const QString path = QStringLiteral("in/") + name;
    QImage image(4 + index, 6, QImage::Format_ARGB32);
    image.fill(qRgb(10 * index, 200, 0));
    image.setPixel(0, 0, qRgb(255, 255, 255));  // tells a flipped copy apart
    QDir().mkpath("in");
    image.save(path);
    if (!grab.isEmpty()) {
        QByteArray bytes = WorkDir::readFile(path);
        bytes.insert(33, grab);
        WorkDir::writeFile(path, bytes);
    }
    return path;
}

// "A1/0=BLS7A8A2.png" or, flipped, "A7/0=~BLS7A8A2.png", sorted.
QStringList described(const SpriteImport::Result& result, const QStringList& paths)
{
    QStringList lines;
    for (const SpriteImport::Placement& p : result.placements) {
        QString source;
        for (const QString& path : paths) {
            if (p.path == path)
                source = path.section('/', -1);
        }
        if (source.isEmpty()) {
            // A flipped copy: find the file whose width it has.
            const int width = QImage(p.path).width();
            for (int i = 0; i < paths.size(); ++i)
                if (4 + i == width)
                    source = "~" + paths[i].section('/', -1);
        }
        lines << QStringLiteral("%1/%2=%3").arg(p.slot.key).arg(p.slot.posture).arg(source);
    }
    lines.sort();
    return lines;
}

QStringList allAngles(const QString& frame, const QString& file, int posture = 0)
{
    QStringList lines;
    for (int digit = 0; digit < 8; ++digit)
        lines << QStringLiteral("%1%2/%3=%4").arg(frame).arg(digit).arg(posture).arg(file);
    return lines;
}

}  // namespace

// clang-format off
void TestSpriteImport::namesToSlots_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("spriteName");
    QTest::addColumn<QString>("crouchName");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QString>("frames");

    QTest::newRow("mode 1") << QStringList{"BLS7A0.png", "BLS7C0.png"} << "BLS7" << ""
        << allAngles("A", "BLS7A0.png") + allAngles("C", "BLS7C0.png") << 1 << false << "AC";
    QTest::newRow("mode 5")
        << QStringList{"BLS7A1.png", "BLS7A8A2.png", "BLS7A7A3.png", "BLS7A6A4.png", "BLS7A5.png"}
        << "BLS7" << ""
        << QStringList{"A0/0=BLS7A1.png", "A1/0=BLS7A8A2.png", "A2/0=BLS7A7A3.png",
                       "A3/0=BLS7A6A4.png", "A4/0=BLS7A5.png", "A5/0=~BLS7A6A4.png",
                       "A6/0=~BLS7A7A3.png", "A7/0=~BLS7A8A2.png"}
        << 5 << false << "A";
    QTest::newRow("mode 5 inverted")
        << QStringList{"BLS7B5.png", "BLS7B4B6.png", "BLS7B3B7.png", "BLS7B2B8.png", "BLS7B1.png"}
        << "BLS7" << ""
        << QStringList{"B0/0=BLS7B1.png", "B1/0=~BLS7B2B8.png", "B2/0=~BLS7B3B7.png",
                       "B3/0=~BLS7B4B6.png", "B4/0=BLS7B5.png", "B5/0=BLS7B4B6.png",
                       "B6/0=BLS7B3B7.png", "B7/0=BLS7B2B8.png"}
        << 5 << true << "B";
    QTest::newRow("mode 8, lower case")
        << QStringList{"bls7a1.png", "bls7a2.png", "bls7a3.png", "bls7a4.png",
                       "bls7a5.png", "bls7a6.png", "bls7a7.png", "bls7a8.png"}
        << "BLS7" << ""
        << QStringList{"A0/0=bls7a1.png", "A1/0=bls7a8.png", "A2/0=bls7a7.png", "A3/0=bls7a6.png",
                       "A4/0=bls7a5.png", "A5/0=bls7a4.png", "A6/0=bls7a3.png", "A7/0=bls7a2.png"}
        << 8 << false << "A";
    QTest::newRow("mixed case, form in lower case")
        << QStringList{"Bls7A0.PNG", "bLs7[0.png"} << "bls7" << ""
        << allAngles("A", "Bls7A0.PNG") + allAngles("[", "bLs7[0.png") << 1 << false << "A[";
    QTest::newRow("standing and crouching")
        << QStringList{"BLS7D0.png", "blscD0.png"} << "BLS7" << "BLSC"
        << allAngles("D", "BLS7D0.png") + allAngles("D", "blscD0.png", 1) << 1 << false << "D";
    QTest::newRow("crouching alone") << QStringList{"BLSCE0.png"} << "BLS7" << "BLSC"
        << allAngles("E", "BLSCE0.png", 1) << 1 << false << "E";
    QTest::newRow("form without a sprite name takes the files' one")
        << QStringList{"PLAYA0.png", "playB0.png"} << "" << ""
        << allAngles("A", "PLAYA0.png") + allAngles("B", "playB0.png") << 1 << false << "AB";
}
// clang-format on

void TestSpriteImport::namesToSlots()
{
    QFETCH(QStringList, files);
    QFETCH(QString, spriteName);
    QFETCH(QString, crouchName);
    QFETCH(QStringList, expected);
    QFETCH(int, mode);
    QFETCH(bool, invert);
    QFETCH(QString, frames);
    WorkDir dir(false, true);
    QStringList paths;
    for (int i = 0; i < files.size(); ++i)
        paths << writeSprite(files[i], i);

    const SpriteImport::Result result =
        SpriteImport::run({paths, spriteName, crouchName, ".tempassets"});
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    expected.sort();
    QCOMPARE(described(result, paths), expected);
    QVERIFY(result.leftOut.isEmpty());
    QCOMPARE(result.rotationMode.value_or(0), mode);
    QCOMPARE(result.invert, invert);
    QCOMPARE(result.frames.join(QString()), frames);
    QCOMPARE(result.standing + result.crouching, files.size());
    QCOMPARE(result.spriteName, spriteName.isEmpty() ? QStringLiteral("PLAY") : QString());
    // Flipped copies go to the scratch folder, never over the files given.
    for (const SpriteImport::Placement& p : result.placements)
        QVERIFY(paths.contains(p.path) || p.path.startsWith(".tempassets/"));
}

// clang-format off
void TestSpriteImport::leftOut_data()
{
    QTest::addColumn<QStringList>("files");  // "text:" a text file, "cut:" a damaged PNG
    QTest::addColumn<QString>("spriteName");
    QTest::addColumn<QStringList>("reasons");  // per file, "" for a file placed
    const QString naming = SpriteImport::notInNaming;
    const QString neither = SpriteImport::neitherPosture;
    QTest::newRow("names outside the naming")
        << QStringList{"BLS7A0.png", "hello.png", "BLS7A.png", "BLS7A9.png", "BLS7A1A.png",
                       "BLS7_A1.png", "BLS7a1b2c3.png", "BL7A1.png"}
        << "BLS7" << QStringList{"", naming, naming, naming, naming, naming, naming, naming};
    QTest::newRow("another sprite name")
        << QStringList{"BLS7A0.png", "PLAYA0.png", "BLSCA0.png"} << "BLS7"
        << QStringList{"", neither, neither};
    QTest::newRow("empty form, two names: neither")
        << QStringList{"PLAYA0.png", "PLYCA0.png"} << "" << QStringList{neither, neither};
    QTest::newRow("not a PNG, cut off")
        << QStringList{"BLS7A0.png", "text:BLS7B0.png", "cut:BLS7C0.png"} << "BLS7"
        << QStringList{"", SpriteImport::notPng, SpriteImport::doesNotDecode};
    QTest::newRow("same slot twice")
        << QStringList{"BLS7A1.png", "bls7a1.png"} << "BLS7"
        << QStringList{"", SpriteImport::slotTaken};
}
// clang-format on

void TestSpriteImport::leftOut()
{
    QFETCH(QStringList, files);
    QFETCH(QString, spriteName);
    QFETCH(QStringList, reasons);
    WorkDir dir(false, true);
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
        const QString name = files[i].section(':', -1);
        if (files[i].startsWith("text:")) {
            paths << "in/" + name;
            QVERIFY(WorkDir::writeFile(paths.last(), "not an image"));
        } else if (files[i].startsWith("cut:")) {
            paths << "in/" + name;
            QVERIFY(WorkDir::writeDamagedPng(paths.last(), 30, 30, WorkDir::PngDamage::CutOff));
        } else {
            paths << writeSprite(name, i);
        }
    }
    const SpriteImport::Result result = SpriteImport::run({paths, spriteName, "", ".tempassets"});
    QStringList actual;
    for (const QString& path : paths) {
        QString reason;
        for (const SpriteImport::LeftOut& out : result.leftOut)
            if (out.path == path)
                reason = out.reason;
        actual << reason;
    }
    QCOMPARE(actual, reasons);
    const QString summary = SpriteImport::summary(result, spriteName, QString());
    for (const SpriteImport::LeftOut& out : result.leftOut)
        QVERIFY2(summary.contains("'" + out.path + "': " + out.reason), qPrintable(summary));
}

void TestSpriteImport::offsetsKeptAndMirrored()
{
    WorkDir dir(false, true);
    // 10 x 6 with hand-set offsets; 11 x 6 without.
    const QStringList paths{writeSprite("BLS7A8A2.png", 6, pngfixture::grab(-3, 40)),
                            writeSprite("BLS7A7A3.png", 7), writeSprite("BLS7A1.png", 0),
                            writeSprite("BLS7A6A4.png", 2), writeSprite("BLS7A5.png", 3)};
    const SpriteImport::Result result = SpriteImport::run({paths, "BLS7", "", ".tempassets"});
    QMap<QString, QString> offsets;
    for (const SpriteImport::Placement& p : result.placements)
        offsets[p.slot.key] =
            p.offset ? QStringLiteral("%1,%2").arg(p.offset->x).arg(p.offset->y) : "none";
    QCOMPARE(offsets.value("A1"), "-3,40");  // the file's own
    QCOMPARE(offsets.value("A7"), "12,40");  // 10 - (-3) - 1
    QCOMPARE(offsets.value("A2"), "none");   // bottom centre, (5, 5)
    QCOMPARE(offsets.value("A6"), "5,5");    // mirrored: 11 - 5 - 1
    QCOMPARE(offsets.value("A0"), "none");
}

void TestSpriteImport::flippedCopyIsTheMirrorImage()
{
    WorkDir dir(false, true);
    QVERIFY(WorkDir::writeFile(".tempassets/import_flipped_0.png", "someone else's"));
    const QStringList paths{writeSprite("BLS7A2A8.png", 3)};
    const SpriteImport::Result result = SpriteImport::run({paths, "BLS7", "", ".tempassets"});
    QCOMPARE(result.placements.size(), 2);
    const SpriteImport::Placement& flipped = result.placements.at(0).path == paths[0]
                                                 ? result.placements.at(1)
                                                 : result.placements.at(0);
    QCOMPARE(flipped.path, QStringLiteral(".tempassets/import_flipped_1.png"));
    QCOMPARE(WorkDir::readFile(".tempassets/import_flipped_0.png"), QByteArray("someone else's"));
    const QImage source(paths[0]);
    const QImage copy(flipped.path);
    QCOMPARE(copy.convertToFormat(QImage::Format_ARGB32),
             source.mirrored(true, false).convertToFormat(QImage::Format_ARGB32));
}

void TestSpriteImport::throughTheWindow()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    const QStringList paths{writeSprite("PLAYA5.png", 0),   writeSprite("PLAYA4A6.png", 1),
                            writeSprite("PLAYA3A7.png", 2), writeSprite("PLAYA2A8.png", 3),
                            writeSprite("PLAYA1.png", 4),   writeSprite("PLAYJ0.png", 5),
                            writeSprite("notes.png", 6)};
    w.skinOffsets["A4"][0] = SpriteOffset{9, 9};  // replaced by a file without offsets
    w.skinCrouchingShown->setChecked(true);
    dialogs.openFilesAnswers.enqueue(paths);
    w.importSpritesAction->trigger();

    QCOMPARE(w.skinSpriteName->text(), QStringLiteral("PLAY"));
    QCOMPARE(w.skinDictionary.value("A4").first, paths[0]);
    QCOMPARE(w.skinDictionary.value("A0").first, paths[4]);
    QVERIFY(w.skinDictionary.value("A3").first.startsWith(".tempassets/"));
    QCOMPARE(w.skinDictionary.value("J5").first, paths[5]);
    QVERIFY(!w.skinOffsets.contains("A4"));
    QVERIFY(w.skinOffsets.value("A3")[0].has_value());  // flipped: mirrored offsets
    QCOMPARE(w.skinFrameButton.join(QString()), QStringLiteral("ABCDEFGHJ"));
    QCOMPARE(w.skinRotationChoice, 5);
    QVERIFY(w.skinRotations5->isChecked());
    QVERIFY(w.skinInvert->isChecked());
    QCOMPARE(w.skinAngle->minimum(), 4);
    QCOMPARE(w.skinAngle->maximum(), 8);
    QCOMPARE(dialogs.shown.last().kind, QStringLiteral("information"));
    const QString text = dialogs.shown.last().text;
    QVERIFY2(text.startsWith("6 sprite files imported: 6 standing (PLAY)."), qPrintable(text));
    QVERIFY2(text.contains("'" + paths[6] + "': " + SpriteImport::notInNaming), qPrintable(text));

    // Nothing usable: an error box, and nothing changes.
    const SkinGrid grid = w.skinDictionary;
    dialogs.openFilesAnswers.enqueue({writeSprite("OTHRA0.png", 7)});
    w.importSpritesAction->trigger();
    QCOMPARE(dialogs.shown.last().kind, QStringLiteral("critical"));
    QCOMPARE(w.skinDictionary, grid);

    // Cancelled: no box.
    dialogs.clear();
    w.importSpritesAction->trigger();
    QCOMPARE(dialogs.boxes(), QStringList());
    QCOMPARE(w.importSpritesAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
}

void TestSpriteImport::droppedFiles()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    w.skinSpriteName->setText("BLS7");
    const QString path = writeSprite("BLS7K0.png", 2);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QTRY_COMPARE(w.skinDictionary.value("K3").first, dir.filePath(path));
    QCOMPARE(w.skinRotationChoice, 1);
    QVERIFY(w.skinFrameButton.contains("K"));

    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(dir.filePath("notes.txt"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.ignore();
    QApplication::sendEvent(&w, &refused);
    QVERIFY(!refused.isAccepted());
}

// A sprite with offsets set by hand in another program keeps them all the
// way into the archive, in both halves of a mirrored pair.
void TestSpriteImport::handSetOffsetsReachTheArchive()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    processskinform::fillValid(w);
    w.skinRotations1->click();  // the form's mode through its switch
    QStringList paths;
    for (const QString frame : {"A", "B"}) {
        const int i = frame == QLatin1String("A") ? 6 : 8;
        paths << writeSprite("BLS7" + frame + "1.png", i, pngfixture::grab(-3, 40))
              << writeSprite("BLS7" + frame + "8" + frame + "2.png", i + 1, pngfixture::grab(2, 7))
              << writeSprite("BLS7" + frame + "7" + frame + "3.png", i, pngfixture::grab(1, 2))
              << writeSprite("BLS7" + frame + "6" + frame + "4.png", i)
              << writeSprite("BLS7" + frame + "5.png", i, pngfixture::grab(0, 5));
    }
    w.importSprites(paths);
    QCOMPARE(w.skinRotationChoice, 5);
    QVERIFY(!w.skinInvert->isChecked());

    QVERIFY(QDir().mkdir("out"));
    dialogs.directoryAnswers.enqueue(dir.filePath("out"));
    processskinform::press(w);
    QCOMPARE(dialogs.boxes().last().left(12), QStringLiteral("information:"));
    const QMap<QString, QByteArray> archive = ZipContents::dataByName("out/blues-skin.pk3");
    const auto offsetsOf = [&](const QString& name) {
        const std::optional<SpriteOffset> o = GrabChunk::read(archive.value(name));
        return o ? QStringLiteral("%1,%2").arg(o->x).arg(o->y) : QStringLiteral("none");
    };
    for (const QString frame : {"A", "B"}) {
        const QString prefix = "sprites/standing/BLS7" + frame;
        QCOMPARE(offsetsOf(prefix + "1.png"), "-3,40");
        QCOMPARE(offsetsOf(prefix + "8" + frame + "2.png"), "2,7");
        QCOMPARE(offsetsOf(prefix + "7" + frame + "3.png"), "1,2");
        QCOMPARE(offsetsOf(prefix + "6" + frame + "4.png"), frame == "A" ? "5,5" : "6,5");
        QCOMPARE(offsetsOf(prefix + "5.png"), "0,5");
    }
    // The file given is the file written: same bytes.
    QCOMPARE(archive.value("sprites/standing/BLS7A1.png"), WorkDir::readFile(paths[0]));
}

QTEST_MAIN(TestSpriteImport)
#include "tst_spriteimport.moc"
