// SPDX-License-Identifier: GPL-3.0-or-later
// Sprite files brought in by their names: the slots each name means in
// every rotation mode, postures, letter cases, files left out and why,
// grAb offsets kept (and written back by "Process Skin"), and the command
// through the window.
#include "app/mainwindow.h"
#include "archive/gamepalette.h"
#include "archive/pngchunks.h"
#include "editor/spriteimport.h"
#include "skin/grabchunk.h"
#include "skin/offsetrule.h"
#include "skin/skinproject.h"
#include "skin/spritelumpname.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/doomfixture.h"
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

// Each data slot fills rows for the test slot of the same name without its suffix; the others run
// once. Most build files in a working folder and call SpriteImport::run directly, while the window
// tests go through MainWindow with scripted dialogs.
class TestSpriteImport : public QObject {
    Q_OBJECT

private slots:
    void namesToSlots_data();
    void namesToSlots();
    void leftOut_data();
    void leftOut();
    void picturesByContent_data();
    void picturesByContent();
    void offsetsKeptAndMirrored();
    void flippedCopyIsTheMirrorImage();
    void throughTheWindow();
    void droppedFiles();
    void handSetOffsetsReachTheArchive();
    void otherSpriteName_data();
    void otherSpriteName();
    void whatTheGameDraws_data();
    void whatTheGameDraws();
};

namespace {

// A PNG of its own size per file, so each slot shows where it came from.
QString writeSprite(const QString& name, int index, const QByteArray& grab = QByteArray())
{
    // Written under in/ of the current folder; the width 4 + index keeps every file of one test a
    // different width, which described() uses to trace flipped copies back to their source.
    const QString path = QStringLiteral("in/") + name;
    QImage image(4 + index, 6, QImage::Format_ARGB32);
    image.fill(qRgb(10 * index, 200, 0));
    image.setPixel(0, 0, qRgb(255, 255, 255));  // tells a flipped copy apart
    QDir().mkpath("in");
    image.save(path, "PNG");
    // Byte 33 is just past the PNG signature (8 bytes) and the IHDR chunk (4 + 4 + 13 + 4 = 25
    // bytes), so the grAb chunk lands right after the header and before the image data.
    if (!grab.isEmpty()) {
        QByteArray bytes = WorkDir::readFile(path);
        bytes.insert(33, grab);
        WorkDir::writeFile(path, bytes);
    }
    return path;
}

// A Doom-format picture of its own size per file as writeSprite() makes
// them: (4 + index) x 6, column 0 drawn whole with pixel (0, 0) of another
// colour (it tells a flipped copy apart), the others from row 1 to 4 only.
// Its offsets are (index - 4, 30 + index).
QByteArray doomSprite(int index, QImage* drawn = nullptr)
{
    const int width = 4 + index;
    QVector<doomfixture::Column> columns;
    // Column 0 is one post from row 0: palette index 4, then five pixels of 16 + index, covering
    // all six rows. Every other column is one post from row 1 of four pixels, leaving rows 0 and 5
    // empty.
    columns << doomfixture::Column{{0, QByteArray(1, char(4)) + QByteArray(5, char(16 + index))}};
    for (int x = 1; x < width; ++x)
        columns << doomfixture::Column{{1, QByteArray(4, char(32 + x + index))}};
    if (drawn) {
        const GamePalette& palette = GamePalette::doom();
        *drawn = QImage(width, 6, QImage::Format_ARGB32);
        // Filled with 0, so the rows no post covers stay fully transparent.
        drawn->fill(0);
        drawn->setPixel(0, 0, palette.colour(4));
        for (int y = 1; y < 6; ++y)
            drawn->setPixel(0, y, palette.colour(16 + index));
        for (int x = 1; x < width; ++x)
            for (int y = 1; y < 5; ++y)
                drawn->setPixel(x, y, palette.colour(32 + x + index));
    }
    // For index 2 this gives a 6 x 6 picture with offsets (-2, 32), the values picturesByContent
    // expects.
    return doomfixture::picture(width, 6, index - 4, 30 + index, columns);
}

// "A1/0=BLS7A8A2.png" or, flipped, "A7/0=~BLS7A8A2.png", sorted.
QStringList described(const SpriteImport::Result& result, const QStringList& paths)
{
    QStringList lines;
    // Placements are matched to the files given by path; one whose path is none of them is a
    // flipped copy in the scratch folder.
    for (const SpriteImport::Placement& p : result.placements) {
        QString source;
        for (const QString& path : paths) {
            if (p.path == path)
                source = path.section('/', -1);
        }
        if (source.isEmpty()) {
            // A flipped copy: find the file whose width it has.
            const int width = QImage(p.path).width();
            // Works only because each file's width 4 + i is unique in its test: a copy of file 2
            // is 6 wide and reads as "~" plus that file's name.
            for (int i = 0; i < paths.size(); ++i)
                if (4 + i == width)
                    source = "~" + paths[i].section('/', -1);
        }
        // The slot key is a frame letter plus a digit 0 to 7; the rows use posture 0 for standing
        // and 1 for the crouch name.
        lines << QStringLiteral("%1/%2=%3").arg(p.slot.key).arg(p.slot.posture).arg(source);
    }
    // Sorted so the comparison ignores the order run() returns placements in.
    lines.sort();
    return lines;
}

// A file of rotation 0 fills all eight slots of its frame, so BLS7A0.png stands for A0 through A7
// in the expected list.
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

    // Rotation 0 files only: mode 1, and each frame covers every angle.
    QTest::newRow("mode 1") << QStringList{"BLS7A0.png", "BLS7C0.png"} << "BLS7" << ""
        << allAngles("A", "BLS7A0.png") + allAngles("C", "BLS7C0.png") << 1 << false << "AC";
    // Slot d holds rotation (8 - d) % 8 + 1: slot 1 is rotation 8, slot 7 rotation 2. BLS7A8A2 is
    // used as given for rotation 8 and mirrored ("~") for rotation 2.
    QTest::newRow("mode 5")
        << QStringList{"BLS7A1.png", "BLS7A8A2.png", "BLS7A7A3.png", "BLS7A6A4.png", "BLS7A5.png"}
        << "BLS7" << ""
        << QStringList{"A0/0=BLS7A1.png", "A1/0=BLS7A8A2.png", "A2/0=BLS7A7A3.png",
                       "A3/0=BLS7A6A4.png", "A4/0=BLS7A5.png", "A5/0=~BLS7A6A4.png",
                       "A6/0=~BLS7A7A3.png", "A7/0=~BLS7A8A2.png"}
        << 5 << false << "A";
    // Pairs that name rotations 4, 3 and 2 first put the files as given on slots 5 to 7 and the
    // mirrored copies on slots 1 to 3; run() reports that as invert.
    QTest::newRow("mode 5 inverted")
        << QStringList{"BLS7B5.png", "BLS7B4B6.png", "BLS7B3B7.png", "BLS7B2B8.png", "BLS7B1.png"}
        << "BLS7" << ""
        << QStringList{"B0/0=BLS7B1.png", "B1/0=~BLS7B2B8.png", "B2/0=~BLS7B3B7.png",
                       "B3/0=~BLS7B4B6.png", "B4/0=BLS7B5.png", "B5/0=BLS7B4B6.png",
                       "B6/0=BLS7B3B7.png", "B7/0=BLS7B2B8.png"}
        << 5 << true << "B";
    // Lower-case names are read as upper case; eight separate views give mode 8 with no flipped
    // copies.
    QTest::newRow("mode 8, lower case")
        << QStringList{"bls7a1.png", "bls7a2.png", "bls7a3.png", "bls7a4.png",
                       "bls7a5.png", "bls7a6.png", "bls7a7.png", "bls7a8.png"}
        << "BLS7" << ""
        << QStringList{"A0/0=bls7a1.png", "A1/0=bls7a8.png", "A2/0=bls7a7.png", "A3/0=bls7a6.png",
                       "A4/0=bls7a5.png", "A5/0=bls7a4.png", "A6/0=bls7a3.png", "A7/0=bls7a2.png"}
        << 8 << false << "A";
    // "BLS7A8A2 copy" reads as BLS7A8A2 and fills the same slots as the plain name.
    QTest::newRow("names cut to eight characters, as the game reads them")
        << QStringList{"BLS7A1.png", "BLS7A8A2 copy.png", "BLS7A7A3.png", "BLS7A6A4.png",
                       "BLS7A5.png"}
        << "BLS7" << ""
        << QStringList{"A0/0=BLS7A1.png", "A1/0=BLS7A8A2 copy.png", "A2/0=BLS7A7A3.png",
                       "A3/0=BLS7A6A4.png", "A4/0=BLS7A5.png", "A5/0=~BLS7A6A4.png",
                       "A6/0=~BLS7A7A3.png", "A7/0=~BLS7A8A2 copy.png"}
        << 5 << false << "A";
    // Case is ignored in the form's name and in the files'; "[" is taken as a frame letter like
    // any other.
    QTest::newRow("mixed case, form in lower case")
        << QStringList{"Bls7A0.PNG", "bLs7[0.png"} << "bls7" << ""
        << allAngles("A", "Bls7A0.PNG") + allAngles("[", "bLs7[0.png") << 1 << false << "A[";
    // Files under the crouch name fill posture 1; a frame both postures draw is listed once, here
    // just D.
    QTest::newRow("standing and crouching")
        << QStringList{"BLS7D0.png", "blscD0.png"} << "BLS7" << "BLSC"
        << allAngles("D", "BLS7D0.png") + allAngles("D", "blscD0.png", 1) << 1 << false << "D";
    QTest::newRow("crouching alone") << QStringList{"BLSCE0.png"} << "BLS7" << "BLSC"
        << allAngles("E", "BLSCE0.png", 1) << 1 << false << "E";
    // With the form's name empty, the one name the files share is taken and reported in
    // result.spriteName.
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

    // The last field is the scratch folder for copies the import has to make.
    const SpriteImport::Result result =
        SpriteImport::run({paths, spriteName, crouchName, ".tempassets"});
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    expected.sort();
    QCOMPARE(described(result, paths), expected);
    QVERIFY(result.leftOut.isEmpty());
    QCOMPARE(result.rotationMode.value_or(0), mode);
    QCOMPARE(result.invert, invert);
    QCOMPARE(result.frames.join(QString()), frames);
    // Counts files, not placements: five files of mode 5 fill eight slots.
    QCOMPARE(result.standing + result.crouching, files.size());
    // spriteName is set only when the import had to take the files' name; it stays empty when the
    // form gave one.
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
    // The game reads the first eight characters: "BLS7a1_b2" is BLS7A1_B.
    QTest::newRow("names outside the naming")
        << QStringList{"BLS7A0.png", "hello.png", "BLS7A.png", "BLS7A9.png", "BLS7A1A.png",
                       "BLS7_A1.png", "BLS7a1_b2.png", "BL7A1.png"}
        << "BLS7" << QStringList{"", naming, naming, naming, naming, naming, naming, naming};
    // With no crouch name set, BLSC is just another name and is refused like PLAY.
    QTest::newRow("another sprite name")
        << QStringList{"BLS7A0.png", "PLAYA0.png", "BLSCA0.png"} << "BLS7"
        << QStringList{"", neither, neither};
    // An empty form takes the files' name only when they share one; with PLAY and PLYC both stay
    // out.
    QTest::newRow("empty form, two names: neither")
        << QStringList{"PLAYA0.png", "PLYCA0.png"} << "" << QStringList{neither, neither};
    // The extension decides nothing: text is notPicture whatever its name, while a cut-off PNG and
    // a Doom picture whose post runs short are doesNotDecode.
    QTest::newRow("not a picture, cut off")
        << QStringList{"BLS7A0.png", "text:BLS7B0.png", "cut:BLS7C0.png", "text:BLS7D0.lmp",
                       "doomcut:BLS7E0.lmp", "text:BLS7F0"}
        << "BLS7"
        << QStringList{"", SpriteImport::notPicture, SpriteImport::doesNotDecode,
                       SpriteImport::notPicture, SpriteImport::doesNotDecode,
                       SpriteImport::notPicture};
    // Names differing only in case fill the same slot; the first file keeps it.
    QTest::newRow("same slot twice")
        << QStringList{"BLS7A1.png", "bls7a1.png"} << "BLS7"
        << QStringList{"", SpriteImport::slotTaken};
    // BLS7A2A8 already draws rotation 8 as its mirror, so a separate BLS7A8 is refused as
    // drawnMirrored.
    QTest::newRow("a view drawn alone beside the pair that mirrors it")
        << QStringList{"BLS7A1.png", "BLS7A2A8.png", "BLS7A3A7.png", "BLS7A4A6.png", "BLS7A5.png",
                       "BLS7A8.png"} << "BLS7"
        << QStringList{"", "", "", "", "", SpriteImport::drawnMirrored};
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
        // section(':', -1) drops the prefix and leaves a name without ':' unchanged.
        const QString name = files[i].section(':', -1);
        if (files[i].startsWith("text:")) {
            paths << "in/" + name;
            QVERIFY(WorkDir::writeFile(paths.last(), "not an image"));
        } else if (files[i].startsWith("cut:")) {
            paths << "in/" + name;
            QVERIFY(WorkDir::writeDamagedPng(paths.last(), 30, 30, WorkDir::PngDamage::CutOff));
        } else if (files[i].startsWith("doomcut:")) {
            // Its one post runs past the end of the data.
            paths << "in/" + name;
            QVERIFY(WorkDir::writeFile(
                paths.last(),
                doomfixture::picture(1, 4, 0, 0, {{{0, "\x01\x02\x03"}}}).chopped(3)));
        } else {
            paths << writeSprite(name, i);
        }
    }
    const SpriteImport::Result result = SpriteImport::run({paths, spriteName, "", ".tempassets"});
    QStringList actual;
    // Reasons are collected in file order, with an empty string for each file placed, to line up
    // with the row's list.
    for (const QString& path : paths) {
        QString reason;
        for (const SpriteImport::LeftOut& out : result.leftOut)
            if (out.path == path)
                reason = out.reason;
        actual << reason;
    }
    QCOMPARE(actual, reasons);
    // A file left out is not counted as imported.
    QCOMPARE(result.standing + result.crouching, int(reasons.count(QString())));
    // The summary must name each left-out file as 'path': reason.
    const QString summary = SpriteImport::summary(result, spriteName, QString());
    for (const SpriteImport::LeftOut& out : result.leftOut)
        QVERIFY2(summary.contains("'" + out.path + "': " + out.reason), qPrintable(summary));
}

void TestSpriteImport::picturesByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");  // doom, png, grabbed (PNG with grAb), jpeg
    QTest::addColumn<bool>("copied");      // into the scratch folder as a PNG
    QTest::addColumn<int>("colourType");   // of the PNG the grid holds
    QTest::addColumn<QString>("offset");

    // doomSprite(2) gives offsets (2 - 4, 30 + 2) = (-2, 32); its copy is a PNG of colour type 3,
    // indexed with a palette.
    QTest::newRow("Doom-format picture named .lmp") << "DGUNA0.lmp"
                                                    << "doom" << true << 3 << "-2,32";
    QTest::newRow("Doom-format picture without an extension") << "DGUNA0"
                                                              << "doom" << true << 3 << "-2,32";
    QTest::newRow("Doom-format picture named .png, lower case") << "dguna0.png"
                                                                << "doom" << true << 3 << "-2,32";
    // A PNG is used where it is, whatever its name; colour type 6 is RGBA, and its grAb (5, 6) is
    // kept.
    QTest::newRow("PNG named .lmp") << "DGUNA0.lmp"
                                    << "grabbed" << false << 6 << "5,6";
    QTest::newRow("PNG without an extension, lower-case frame") << "DGUNa0"
                                                                << "png" << false << 6 << "none";
    // The JPEG is copied to a PNG of colour type 2, RGB without alpha, and carries no offsets.
    QTest::newRow("JPEG named .raw") << "dgunA0.raw"
                                     << "jpeg" << true << 2 << "none";
}

// Whatever its name, a file is the picture its bytes hold; the grid gets a
// PNG file of what the game would draw of it.
void TestSpriteImport::picturesByContent()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(bool, copied);
    QFETCH(int, colourType);
    QFETCH(QString, offset);
    WorkDir dir(false, true);
    const QString path = "in/" + name;
    QImage expected;
    if (content == "doom") {
        QVERIFY(WorkDir::writeFile(path, doomSprite(2, &expected)));
    } else if (content == "jpeg") {
        QImage image(6, 5, QImage::Format_RGB32);
        image.fill(qRgb(40, 160, 90));
        QDir().mkpath("in");
        QVERIFY(image.save(path, "JPEG"));
        // Read back from the file, since JPEG is lossy and the saved pixels need not equal the
        // fill.
        expected = QImage(path, "JPEG");
    } else {
        const QString png = writeSprite(
            "source.png", 2, content == "grabbed" ? pngfixture::grab(5, 6) : QByteArray());
        // Renamed after writing, so only the bytes, not the name, say it is a PNG.
        QVERIFY(QFile::rename(png, path));
        expected = QImage(path, "PNG");
    }
    QVERIFY(!expected.isNull());

    const SpriteImport::Result result = SpriteImport::run({{path}, "DGUN", "", ".tempassets"});
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QVERIFY(result.leftOut.isEmpty());
    QCOMPARE(result.placements.size(), 8);  // rotation 0: every angle
    const SpriteImport::Placement& placed = result.placements.first();
    QCOMPARE(placed.source, path);
    // Rotation 0 means one file for all eight slots, so they share a single path.
    for (const SpriteImport::Placement& p : result.placements)
        QCOMPARE(p.path, placed.path);
    // Per the rows, Doom pictures and the JPEG are copied under a name starting import_picture_ in
    // the scratch folder, while PNGs are used in place.
    QCOMPARE(placed.path.startsWith(".tempassets/import_picture_"), copied);
    QCOMPARE(placed.path == path, !copied);
    QCOMPARE(placed.offset ? QStringLiteral("%1,%2").arg(placed.offset->x).arg(placed.offset->y)
                           : QStringLiteral("none"),
             offset);

    const QByteArray png = WorkDir::readFile(placed.path);
    QCOMPARE(PngChunks::read(png).colourType, colourType);
    // The offset reported must also be written as the PNG's grAb chunk, and no chunk may appear
    // where none was reported.
    const std::optional<SpriteOffset> grab = GrabChunk::read(png);
    QCOMPARE(grab.has_value(), offset != "none");
    if (grab)
        QCOMPARE(*grab, *placed.offset);
    QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
    // The summary lists the file by the name it was given and the upper-case lump DGUNA0 it fills.
    QVERIFY2(SpriteImport::summary(result, "DGUN", "")
                 .contains(QStringLiteral("'%1': DGUNA0").arg(name)),
             qPrintable(SpriteImport::summary(result, "DGUN", "")));
}

void TestSpriteImport::offsetsKeptAndMirrored()
{
    WorkDir dir(false, true);
    // 10 x 6 with hand-set offsets; 11 x 6 without.
    const QStringList paths{writeSprite("BLS7A8A2.png", 6, pngfixture::grab(-3, 40)),
                            writeSprite("BLS7A7A3.png", 7), writeSprite("BLS7A1.png", 0),
                            writeSprite("BLS7A6A4.png", 2), writeSprite("BLS7A5.png", 3)};
    // Index 6 makes the grabbed pair 10 wide and index 7 makes the other pair 11 wide, the widths
    // the mirrored offsets below are worked from.
    const SpriteImport::Result result = SpriteImport::run({paths, "BLS7", "", ".tempassets"});
    // Keyed by slot alone, since all placements here are standing.
    QMap<QString, QString> offsets;
    for (const SpriteImport::Placement& p : result.placements)
        offsets[p.slot.key] =
            p.offset ? QStringLiteral("%1,%2").arg(p.offset->x).arg(p.offset->y) : "none";
    QCOMPARE(offsets.value("A1"), "-3,40");  // the file's own
    QCOMPARE(offsets.value("A7"), "12,40");  // 10 - (-3) - 1
    QCOMPARE(offsets.value("A2"), "none");   // bottom centre, (5, 5)
    QCOMPARE(offsets.value("A6"), "5,5");    // mirrored: 11 - 5 - 1
    // BLS7A1 has no grAb and is not mirrored, so its slot gets no offset.
    QCOMPARE(offsets.value("A0"), "none");
}

void TestSpriteImport::flippedCopyIsTheMirrorImage()
{
    WorkDir dir(false, true);
    // A file already holding the first copy name is skipped: the copy goes to import_flipped_1,
    // and the old bytes stay as they were.
    QVERIFY(WorkDir::writeFile(".tempassets/import_flipped_0.png", "someone else's"));
    const QStringList paths{writeSprite("BLS7A2A8.png", 3)};
    const SpriteImport::Result result = SpriteImport::run({paths, "BLS7", "", ".tempassets"});
    // One pair file fills two slots, itself and its flipped copy.
    QCOMPARE(result.placements.size(), 2);
    const SpriteImport::Placement& flipped = result.placements.at(0).path == paths[0]
                                                 ? result.placements.at(1)
                                                 : result.placements.at(0);
    QCOMPARE(flipped.path, QStringLiteral(".tempassets/import_flipped_1.png"));
    QCOMPARE(WorkDir::readFile(".tempassets/import_flipped_0.png"), QByteArray("someone else's"));
    const QImage source(paths[0]);
    const QImage copy(flipped.path);
    // mirrored(true, false) flips left to right; the white pixel at (0, 0) makes a flip visible
    // even on a flat fill.
    QCOMPARE(copy.convertToFormat(QImage::Format_ARGB32),
             source.mirrored(true, false).convertToFormat(QImage::Format_ARGB32));
}

void TestSpriteImport::throughTheWindow()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    // Indices 0 to 6 keep the widths apart. PLAYA4A6 names rotation 4 first, so the import picks
    // mode 5 with invert, and notes.png fits no name.
    const QStringList paths{writeSprite("PLAYA5.png", 0),   writeSprite("PLAYA4A6.png", 1),
                            writeSprite("PLAYA3A7.png", 2), writeSprite("PLAYA2A8.png", 3),
                            writeSprite("PLAYA1.png", 4),   writeSprite("PLAYJ0.png", 5),
                            writeSprite("notes.png", 6)};
    // Slot A4 is rotation 5, filled below by PLAYA5.png, which has no grAb, so this entry must
    // disappear.
    w.skinOffsets["A4"][0] = SpriteOffset{9, 9};  // replaced by a file without offsets
    w.skinCrouchingShown->setChecked(true);
    dialogs.openFilesAnswers.enqueue(paths);
    w.importSpritesAction->trigger();

    // The form's sprite name becomes PLAY, the name every placed file shares.
    QCOMPARE(w.skinSpriteName->text(), QStringLiteral("PLAY"));
    QCOMPARE(w.skinDictionary.value("A4").first, paths[0]);
    QCOMPARE(w.skinDictionary.value("A0").first, paths[4]);
    // Slot A3 is rotation 6, the mirrored half of PLAYA4A6, so it comes from a flipped copy in the
    // scratch folder.
    QVERIFY(w.skinDictionary.value("A3").first.startsWith(".tempassets/"));
    // J0 is rotation 0, so any J slot, here 5, holds it.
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
    // Seven files given, six imported: notes.png is left out and counted in neither posture.
    QVERIFY2(text.startsWith("6 sprite files imported: 6 standing (PLAY)."), qPrintable(text));
    QVERIFY2(text.contains("'" + paths[6] + "': " + SpriteImport::notInNaming), qPrintable(text));
    // Each file names the lumps it fills: the mirrored side of a pair, and
    // a frame of one picture once for all its angles.
    const QStringList lines = text.split('\n');
    // Empty unless exactly one line names the file, so a file reported twice fails too.
    const auto lineOf = [&lines](const QString& file) {
        const QStringList found = lines.filter("'" + file + "': ");
        return found.size() == 1 ? found.first() : QString();
    };
    QCOMPARE(lineOf("PLAYJ0.png"), QStringLiteral("'PLAYJ0.png': PLAYJ0"));
    QVERIFY2(lineOf("PLAYA2A8.png").contains("PLAYA2")
                 && lineOf("PLAYA2A8.png").contains("PLAYA8 (mirrored)"),
             qPrintable(text));
    QCOMPARE(lineOf("PLAYA5.png"), QStringLiteral("'PLAYA5.png': PLAYA5"));

    // Files of another name: asked first; cancelled, nothing changes.
    const SkinGrid grid = w.skinDictionary;
    dialogs.openFilesAnswers.enqueue({writeSprite("OTHRA0.png", 7)});
    w.importSpritesAction->trigger();
    QCOMPARE(dialogs.shown.last().kind, QStringLiteral("question"));
    QCOMPARE(w.skinDictionary, grid);

    // Nothing usable: an error box, and nothing changes.
    QVERIFY(WorkDir::writeFile("in/PLAYK0.png", "not an image"));
    dialogs.openFilesAnswers.enqueue({"in/PLAYK0.png"});
    w.importSpritesAction->trigger();
    QCOMPARE(dialogs.shown.last().kind, QStringLiteral("critical"));
    QCOMPARE(w.skinDictionary, grid);

    // Cancelled: no box.
    dialogs.clear();
    // Every queued answer has been used by now, so the file dialog gets none and no box may
    // appear.
    w.importSpritesAction->trigger();
    QCOMPARE(dialogs.boxes(), QStringList());
    // The command is also bound to Ctrl+I.
    QCOMPARE(w.importSpritesAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
}

void TestSpriteImport::droppedFiles()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    // The form names BLS7, so the dropped BLS7K0 file matches it without a question.
    w.skinSpriteName->setText("BLS7");
    const QString path = writeSprite("BLS7K0.png", 2);
    QMimeData data;
    // An absolute path, the same one the grid must hold afterwards.
    data.setUrls({QUrl::fromLocalFile(dir.filePath(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    // QTRY_COMPARE polls until its timeout, so the check still passes if the drop is handled after
    // sendEvent returns. K0 is rotation 0, so slot K3 holds it.
    QTRY_COMPARE(w.skinDictionary.value("K3").first, dir.filePath(path));
    QCOMPARE(w.skinRotationChoice, 1);
    QVERIFY(w.skinFrameButton.contains("K"));

    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(dir.filePath("notes.txt"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Ignored before sending, so only the window accepting it could make isAccepted() true.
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
    // Frame A uses indices 6 and 7 (widths 10 and 11), frame B 8 and 9 (widths 12 and 13); the 6/4
    // pair has no grAb in either.
    for (const QString frame : {"A", "B"}) {
        const int i = frame == QLatin1String("A") ? 6 : 8;
        paths << writeSprite("BLS7" + frame + "1.png", i, pngfixture::grab(-3, 40))
              << writeSprite("BLS7" + frame + "8" + frame + "2.png", i + 1, pngfixture::grab(2, 7))
              << writeSprite("BLS7" + frame + "7" + frame + "3.png", i, pngfixture::grab(1, 2))
              << writeSprite("BLS7" + frame + "6" + frame + "4.png", i)
              << writeSprite("BLS7" + frame + "5.png", i, pngfixture::grab(0, 5));
    }
    w.importSprites(paths);
    // Pairs naming 8, 7 and 6 first give mode 5 without invert, overriding the mode 1 set on the
    // form.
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
        // The pair without a grAb gets bottom centre written: (10 / 2, 6 - 1) = (5, 5) for frame A
        // and (12 / 2, 5) = (6, 5) for frame B.
        QCOMPARE(offsetsOf(prefix + "6" + frame + "4.png"), frame == "A" ? "5,5" : "6,5");
        QCOMPARE(offsetsOf(prefix + "5.png"), "0,5");
    }
    // The file given is the file written: same bytes.
    QCOMPARE(archive.value("sprites/standing/BLS7A1.png"), WorkDir::readFile(paths[0]));
}

void TestSpriteImport::otherSpriteName_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("spriteName");  // the form's afterwards
    // Yes renames the form to the files' name; No keeps BLS7.
    QTest::newRow("take the files' name") << int(QMessageBox::Yes) << "PLAY";
    QTest::newRow("import under the form's name") << int(QMessageBox::No) << "BLS7";
}

// Files whose name is neither of the form's: one question for all of them,
// and the answer decides the name they go in under.
void TestSpriteImport::otherSpriteName()
{
    QFETCH(int, answer);
    QFETCH(QString, spriteName);
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    processskinform::fillValid(w);
    // Two files of PLAY in different cases, one of the form's name BLS7 and one of OTHR.
    const QStringList paths{writeSprite("PLAYA0.png", 0), writeSprite("playB0.png", 1),
                            writeSprite("BLS7C0.png", 2), writeSprite("OTHRD0.png", 3)};
    dialogs.questionAnswers.enqueue(QMessageBox::StandardButton(answer));
    w.importSprites(paths);
    // One question for the PLAY files plus the import summary: two boxes in all.
    QCOMPARE(dialogs.boxes().size(), 2);
    QVERIFY2(dialogs.boxes().first().startsWith("question: Files named PLAY match neither the "
                                                "sprite name BLS7"),
             qPrintable(dialogs.boxes().first()));
    QCOMPARE(w.skinSpriteName->text(), spriteName);
    // Rotation 0 fills every slot of a frame; slot 3 stands for them.
    QCOMPARE(w.skinDictionary.value("A3").first, paths[0]);
    QCOMPARE(w.skinDictionary.value("B3").first, paths[1]);
    const QString text = dialogs.shown.last().text;
    // Files of the form's old name are now of another sprite; a third name
    // stays out either way.
    QVERIFY2(text.contains("'" + paths[3] + "': " + SpriteImport::neitherPosture),
             qPrintable(text));
    // Taking PLAY turns BLS7C0 into a file of another name, left out; with No, the PLAY files go
    // in under BLS7 and BLS7C0 is placed at C3.
    const bool taken = answer == QMessageBox::Yes;
    QCOMPARE(w.skinDictionary.value("C3").first == paths[2], !taken);
    QCOMPARE(text.contains("'" + paths[2] + "': " + SpriteImport::neitherPosture), taken);

    // Process Skin writes them under the name chosen.
    QVERIFY(QDir().mkdir("out"));
    dialogs.directoryAnswers.enqueue(dir.filePath("out"));
    processskinform::press(w);
    QCOMPARE(dialogs.boxes().last().left(12), QStringLiteral("information:"));
    const QMap<QString, QByteArray> archive = ZipContents::dataByName("out/blues-skin.pk3");
    // Rotation 0 lumps are written as name, frame and 0 with .png under sprites/standing/.
    QVERIFY(archive.contains("sprites/standing/" + spriteName + "A0.png"));
    QVERIFY(archive.contains("sprites/standing/" + spriteName + "B0.png"));
}

namespace {

// What the game draws in one view of a frame: the picture as it appears
// (mirrored where the lump's second pair names the view) and its offsets.
struct Drawn {
    QImage image;
    SpriteOffset offset;
};

// "BLS7 A 3" -> what the game draws there, from lumps by their stems. A
// lump of rotation 0 draws every view; the sets used here never mix it
// with other rotations in one frame.
QMap<QString, Drawn> gameViews(const QMap<QString, QByteArray>& lumps)
{
    // Keys read "sprite frame rotation" with rotation 1 to 8, e.g. "BLS7 A 3".
    QMap<QString, Drawn> views;
    for (auto it = lumps.begin(); it != lumps.end(); ++it) {
        const std::optional<SpriteLumpName> name = SpriteLumpName::parse(it.key());
        if (!name)
            continue;
        const QImage image =
            QImage::fromData(it.value(), "PNG").convertToFormat(QImage::Format_ARGB32);
        // No hand-set value is passed, so the grAb chunk decides when there is one and offsetrule
        // picks the offset from the image size otherwise.
        const SpriteOffset offset =
            offsetrule::effective(std::nullopt, GrabChunk::read(it.value()), image.size());
        const auto place = [&](QChar frame, int rotation, bool mirrored) {
            Drawn drawn{image, offset};
            if (mirrored) {
                drawn.image = image.mirrored(true, false);
                // A mirrored view flips both the picture, left to right, and the x offset across
                // the width, as offsetrule::mirrored computes it.
                drawn.offset = offsetrule::mirrored(offset, image.width());
            }
            // insert() replaces any earlier view of the same key, so for one view the lump later
            // in key order wins.
            views.insert(QStringLiteral("%1 %2 %3").arg(name->sprite, frame).arg(rotation), drawn);
        };
        // Rotation 0 draws the same unmirrored picture in all eight views.
        if (name->rotation == 0) {
            for (int r = 1; r <= 8; ++r)
                place(name->frame, r, false);
        } else {
            place(name->frame, name->rotation, false);
            if (name->hasMirror())
                place(name->mirrorFrame, name->mirrorRotation, true);
        }
    }
    return views;
}

}  // namespace

void TestSpriteImport::whatTheGameDraws_data()
{
    QTest::addColumn<QStringList>("stems");  // BLSC: crouching; written as PNG files
    QTest::addColumn<QString>("ownKinds");   // frames of a kind of their own: "E8 H1"
    QStringList walk;
    // Frames A and B in the five-file form: views 1 and 5 alone, and pairs that name 2, 3 and 4
    // first.
    for (const QString frame : {"A", "B"})
        walk << "BLS7" + frame + "1"
             << "BLS7" + frame + "2" + frame + "8"
             << "BLS7" + frame + "3" + frame + "7"
             << "BLS7" + frame + "4" + frame + "6"
             << "BLS7" + frame + "5";
    QStringList eight;
    for (int r = 1; r <= 8; ++r)
        eight << "BLS7E" + QString::number(r);
    QTest::newRow("pairs beside eight views and rotation 0")
        << walk + eight + QStringList{"BLS7H0", "BLS7I0"} << "E8 H1 I1";
    // Frame C draws views 3 and 7 as separate files beside pairs, so it counts as eight views.
    QTest::newRow("pairs and views drawn apart in one frame")
        << walk + QStringList{"BLS7C1", "BLS7C2C8", "BLS7C3", "BLS7C7", "BLS7C4C6", "BLS7C5"}
        << "C8";
    // BLS7A1D1 serves A1 directly and D1 mirrored.
    QTest::newRow("a lump serving two frames")
        << QStringList{"BLS7A1D1", "BLS7A2A8", "BLS7A3A7", "BLS7A4A6", "BLS7A5",
                       "BLS7D2D8", "BLS7D3D7", "BLS7D4D6", "BLS7D5",   "BLS7B0"}
        << "B1 D8";
    // Frame C's pairs name 8, 7 and 6 first, while A and B name 2, 3 and 4 first.
    QTest::newRow("pairs from both halves in different frames")
        << walk + QStringList{"BLS7C1", "BLS7C8C2", "BLS7C7C3", "BLS7C6C4", "BLS7C5"} << "C8";
    QStringList crouching;
    for (int r = 1; r <= 8; ++r)
        crouching << "BLSCA" + QString::number(r);
    QTest::newRow("crouching in eight views, standing in five")
        << walk + crouching + QStringList{"BLSCB0"} << "";
    // "doom:" a Doom-format picture, "png:" a PNG, under the file name that
    // follows.
    QTest::newRow("Doom-format pictures, lower case, any extension")
        << QStringList{"doom:bls7a1.lmp",  "doom:BLS7A2A8",   "BLS7A3A7",
                       "png:bls7a4a6.raw", "doom:bls7a5.png", "doom:BLS7B0.lmp"}
        << "B1";
}

// Import, then "Process Skin": in every view of every frame the game draws
// from the archive what it would draw from the artist's files.
void TestSpriteImport::whatTheGameDraws()
{
    QFETCH(QStringList, stems);
    QFETCH(QString, ownKinds);
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    processskinform::fillValid(w);
    w.skinRotations1->click();  // the form's mode through its switch
    w.skinCrouchSpriteName->setText("BLSC");
    QStringList paths;
    QMap<QString, QByteArray> given;
    QStringList lumps;
    for (int i = 0; i < stems.size(); ++i) {
        // The file name after the prefix when there is one, else the stem plus .png.
        const QString file = stems[i].contains(':') ? stems[i].section(':', 1) : stems[i] + ".png";
        // Keyed by lump name, the form the archive's names take once their folder and extension
        // are cut.
        lumps << skinproject::lumpNameOf(file);
        if (stems[i].startsWith("doom:")) {
            // What the game draws of it: the picture and its header's
            // offsets.
            QImage image;
            paths << "in/" + file;
            QVERIFY(WorkDir::writeFile(paths.last(), doomSprite(i, &image)));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&buffer, "PNG"));
            // The expected PNG gets a grAb with the header's offsets (i - 4, 30 + i), inserted at
            // byte 33 as writeSprite does, so gameViews reads the same offsets from both sides.
            given.insert(lumps.last(), png.insert(33, pngfixture::grab(i - 4, 30 + i)));
            continue;
        }
        // Some with offsets of their own, some at bottom centre.
        const QByteArray grab = i % 3 == 0 ? pngfixture::grab(i - 4, 30 + i) : QByteArray();
        paths << writeSprite(file, i, grab);
        given.insert(lumps.last(), WorkDir::readFile(paths.last()));
    }
    w.importSprites(paths);
    QVERIFY2(dialogs.boxes().last().startsWith("information:"), qPrintable(dialogs.boxes().last()));
    // No file may be left out, or the comparison below would miss views.
    QVERIFY2(!dialogs.boxes().last().contains("Left out"), qPrintable(dialogs.boxes().last()));
    QStringList kinds;
    // QMap iterates by key, so the list comes out in frame order, e.g. "E8 H1 I1".
    for (auto it = w.skinFrameKinds.begin(); it != w.skinFrameKinds.end(); ++it)
        kinds << it.key() + QString::number(it.value());
    QCOMPARE(kinds.join(' '), ownKinds);

    QVERIFY(QDir().mkdir("out"));
    dialogs.directoryAnswers.enqueue(dir.filePath("out"));
    processskinform::press(w);
    QVERIFY2(dialogs.boxes().last().startsWith("information:"), qPrintable(dialogs.boxes().last()));
    QMap<QString, QByteArray> written;
    const QMap<QString, QByteArray> archive = ZipContents::dataByName("out/blues-skin.pk3");
    for (auto it = archive.begin(); it != archive.end(); ++it)
        if (it.key().startsWith("sprites/"))
            written.insert(it.key().section('/', -1).section('.', 0, 0), it.value());

    const QMap<QString, Drawn> fromFiles = gameViews(given);
    const QMap<QString, Drawn> fromArchive = gameViews(written);
    QVERIFY(!fromFiles.isEmpty());
    for (auto it = fromFiles.begin(); it != fromFiles.end(); ++it) {
        QVERIFY2(fromArchive.contains(it.key()), qPrintable(it.key()));
        const Drawn& drawn = fromArchive[it.key()];
        // Both images were converted to ARGB32 in gameViews, so == compares the pixels alone.
        QVERIFY2(drawn.image == it->image,
                 qPrintable(it.key()
                            + QStringLiteral(": another picture, %1x%2 instead of %3x%4")
                                  .arg(drawn.image.width())
                                  .arg(drawn.image.height())
                                  .arg(it->image.width())
                                  .arg(it->image.height())));
        QVERIFY2(drawn.offset == it->offset,
                 qPrintable(QStringLiteral("%1: offsets %2,%3 instead of %4,%5")
                                .arg(it.key())
                                .arg(drawn.offset.x)
                                .arg(drawn.offset.y)
                                .arg(it->offset.x)
                                .arg(it->offset.y)));
    }
    // Where the files draw a frame in a posture, they draw all of it: the
    // archive shows nothing there that the files do not.
    for (const QString& key : fromArchive.keys()) {
        const QString sprite = key.section(' ', 0, 0);
        const QString frame = key.section(' ', 1, 1);
        // A lump names a frame at index 4 and, for a pair, at index 6: "BLS7A1D1" names A and D.
        const bool named = std::any_of(lumps.begin(), lumps.end(), [&](const QString& lump) {
            return lump.startsWith(sprite) && (lump.mid(4, 1) == frame || lump.mid(6, 1) == frame);
        });
        if (named)
            QVERIFY2(fromFiles.contains(key), qPrintable(key));
    }
}

QTEST_MAIN(TestSpriteImport)
#include "tst_spriteimport.moc"
