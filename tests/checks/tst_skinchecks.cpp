// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/skinchecks.h"
#include "tests/checks/recordingreporter.h"
#include "tests/support/workdir.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

#include <functional>
#include <memory>

using Change = std::function<void(SkinInput&)>;
// Registers the std::function alias with Qt's meta-type system so that QTest::addColumn<Change>
// and QFETCH can store and read back a per-row edit of the input.
Q_DECLARE_METATYPE(Change)

namespace {

// Lets rows tell a count of UTF-16 units apart from a count of characters: "BL" + grin is four
// units but three characters.
const QString grin = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units, one character
// A relative path that initTestCase writes as a 20 x 30 PNG; rows put it into grid cells to stand
// for a frame image picked by hand.
const QString piece = QStringLiteral(".tempassets/spritesheet_piece_0.png");

// Each helper builds the exact text of one expected box, so an expected list can be compared whole
// with what the reporter recorded.
QString error(const QString& text)
{
    // gameNeeds relies on this prefix to tell a stopping error from a warning.
    return QStringLiteral("error: ") + text;
}

QString warning(const QString& text)
{
    return QStringLiteral("warning: ") + text;
}

QString cannotOpen(const QString& path)
{
    return error("Cannot open '" + path + "'");
}

QString invalidIn(const QString& path)
{
    return error("Invalid characters in '" + path + "'");
}

QString controlIn(const QString& field)
{
    return error("Control characters (line breaks, tabs) are not allowed in " + field + ".");
}

QString cannotOpenBecause(const QString& path, const QString& reason)
{
    return error("Cannot open '" + path + "': " + reason + ".");
}

// A 1 x 1 GIF: what a GIF under a .png name starts with.
const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04"
                     "\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                     "\x44\x01\x00;",
                     43);

}  // namespace

// Three data-driven tests of runSkinChecks: rows that must stop with a failure, rows that must go
// on, and rows for the extra checks on names the game needs.
class SkinChecksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stopsAtFirstFailure_data();
    void stopsAtFirstFailure();
    void goesOn_data();
    void goesOn();
    void gameNeeds_data();
    void gameNeeds();

private:
    // Resolves a path inside the scratch folder; only valid after initTestCase has created it.
    QString at(const QString& relative) const { return work->filePath(relative); }
    // Passes every check: a mugshot, a crouching name and one chosen sound.
    SkinInput validInput() const;

    // Created once in initTestCase and kept for the whole run, so every fixture file written there
    // stays in place for all rows.
    std::unique_ptr<WorkDir> work;
};

// Writes every fixture file the rows refer to; each step sits in QVERIFY, so a failed write stops
// the test before any row runs.
void SkinChecksTest::initTestCase()
{
    work = std::make_unique<WorkDir>();
    QVERIFY(work->isValid());
    // Rows also use .baseassets and .tempassets paths relative to the current directory, so the
    // run must start where these folders exist.
    QVERIFY(QFileInfo::exists(".baseassets/BLSCH8.png"));
    // Written at the relative path, not under the scratch folder.
    QVERIFY(WorkDir::writePng(piece, 20, 30));
    QVERIFY(WorkDir::writePng(at("faces/MUGSHOT1.png"), 32, 32));
    // One pixel off in each direction, so check 16 fails on height alone and on width alone.
    QVERIFY(WorkDir::writePng(at("faces/TALLFACE.png"), 32, 33));
    QVERIFY(WorkDir::writePng(at("faces/WIDEFACE.png"), 33, 32));
    QVERIFY(WorkDir::writeFile(at("faces/NOTANIMG.png"), "plain text, not a picture"));
    // The format argument overrides the suffix, so this file holds JPEG data under a .png name.
    QVERIFY(QImage(at("faces/MUGSHOT1.png")).save(at("faces/JPEGFACE.png"), "JPG"));
    QVERIFY(WorkDir::writeFile(at("faces/GIFFACE1.png"), gif));
    // Damaged PNGs whose fault sits in the data; rows expect the decoder's reason in the box.
    QVERIFY(WorkDir::writeDamagedPng(at("faces/CUTFACE1.png"), 32, 32, WorkDir::PngDamage::CutOff));
    QVERIFY(WorkDir::writeDamagedPng(at("faces/BADFACE1.png"), 32, 32,
                                     WorkDir::PngDamage::CorruptData));
    // A directory with an image-like name, so opening must fail even though the path exists.
    QVERIFY(QDir().mkpath(at("faces/FOLDER01.png")));
    // A non-ASCII folder holding an ASCII file name, so rows can show that only the file name is
    // checked.
    QVERIFY(WorkDir::writePng(at(QString::fromUtf8("Gesichter\u00e4/MUGSHOT2.png")), 32, 32));
    // Sound fixtures only need to exist; each holds just four bytes.
    QVERIFY(WorkDir::writeFile(at("sounds/boom.wav"), "RIFF"));
    QVERIFY(WorkDir::writeFile(at(QString::fromUtf8("Kl\u00e4nge/boom.wav")), "RIFF"));
    QVERIFY(WorkDir::writeFile(at(QString::fromUtf8("sounds/b\u00e4ng.wav")), "RIFF"));
    // Names for gameNeeds: a sprite-name prefix in both cases, the crouching prefix, a built-in
    // name, a quote, a backslash and a stem shorter than the sprite name.
    for (const char* name : {"BLS7step.wav", "bls7step.wav", "blscjump.ogg", "LAND.wav",
                             "say \"hi\".wav", "back\\slash.wav", "BLS.wav"})
        QVERIFY(WorkDir::writeFile(at(QStringLiteral("sounds/") + name), "RIFF"));
    // An eight-character 32 x 32 mugshot, so checks 12 to 16 pass and only its BLS7 prefix can
    // clash with the sprite name.
    QVERIFY(WorkDir::writePng(at("faces/BLS7FACE.png"), 32, 32));
}

SkinInput SkinChecksTest::validInput() const
{
    SkinInput in;
    in.authorName = "Grimblewick";
    in.displayName = "Steel Fox";
    in.spriteName = "BLS7";
    in.crouchSpriteName = "BLSC";
    in.className = "Megaman";
    // Three characters, as check 17 demands.
    in.mugshotSpriteName = "FCE";
    in.mugshotPath = at("faces/MUGSHOT1.png");
    // sounds is indexed by category; rows use indexes 0 to 7.
    in.sounds[0] = QStringList{at("sounds/boom.wav")};
    return in;
}

// Each row breaks the valid input so that one check fails, and every row
// also chooses a missing taunt sound: that fails the very last check, so a
// run that went on past the expected box would show a second one.
// clang-format off
void SkinChecksTest::stopsAtFirstFailure_data()
{
    // Column order must match the order in which row() streams its values.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("ignores");
    QTest::addColumn<QStringList>("boxes");

    // Never created in initTestCase, so opening it fails; the test body appends it to category 7
    // in every row.
    const QString trapPath = at("sounds/trap.wav");
    const QString trap = cannotOpen(trapPath);
    // ignores defaults to 0, so a warning row without it expects the run to end at that warning.
    const auto row = [](const char* name, Change change, QStringList boxes, int ignores = 0) {
        QTest::newRow(name) << change << ignores << boxes;
    };

    const QString err1 = error("Invalid characters in author name.");
    row("01 author not ASCII", [](SkinInput& in) { in.authorName = QString::fromUtf8("Gr\u00efm"); },
        {err1});
    // Four fields are broken but only the author box is expected, so no later check may add a box.
    row("01 several faults: only the first", [](SkinInput& in) {
        in.authorName = QString::fromUtf8("Gr\u00efm");
        in.displayName = "";
        in.spriteName = "B";
        in.className = "";
    }, {err1});
    // An empty author is allowed, so the run reaches the trap sound.
    row("01 empty author passes", [](SkinInput& in) { in.authorName = ""; }, {trap});
    // A tab is ASCII, so it passes the ASCII check and is caught by the later control-character
    // check.
    row("01 then control characters: tab",
        [](SkinInput& in) { in.authorName = "Grimble\twick"; }, {controlIn("author name")});
    row("01 then control characters: NUL",
        [](SkinInput& in) { in.authorName = QString("Grim") + QChar(0) + "ble"; },
        {controlIn("author name")});
    // U+0085 is a control character but not ASCII, so the ASCII check catches it first and the
    // control message never appears.
    row("01 C1 control character is not ASCII",
        [](SkinInput& in) { in.authorName = "Grim" + QString(QChar(0x85)); }, {err1});
    row("01 line separator is not ASCII",
        [](SkinInput& in) { in.authorName = "Grim" + QString(QChar(0x2028)); }, {err1});

    const QString err2 = error("Please enter a skin display name.");
    row("02 empty display name", [](SkinInput& in) { in.displayName = ""; }, {err2});
    // Blanks alone count as empty, while the next row shows that inner and outer blanks are kept.
    row("02 blanks only", [](SkinInput& in) { in.displayName = "   "; }, {err2});
    row("02 blanks around and inside pass", [](SkinInput& in) { in.displayName = " Steel  Fox "; },
        {trap});

    const QString err3 = error("Skin display name cannot contain any of the follow characters:\n"
                               "\\ / : * ? \" < > |");
    // Builds one row for each of the nine forbidden characters; the QByteArray stops at the
    // terminating NUL, so no tenth row is made.
    for (const char c : QByteArray("\\/:*?\"<>|")) {
        QTest::newRow(qPrintable(QStringLiteral("03 forbidden %1").arg(c)))
            << Change([c](SkinInput& in) { in.displayName = QStringLiteral("Ste%1l").arg(c); })
            << 0 << QStringList{err3};
    }
    // The name holds both a non-ASCII letter and '|' but the forbidden-character box is expected,
    // so check 3 runs before check 4.
    row("03 forbidden before not ASCII",
        [](SkinInput& in) { in.displayName = QString::fromUtf8("St\u00e4hl|Fox"); }, {err3});

    const QString err4 = error("Invalid characters in skin display name.");
    row("04 display name not ASCII",
        [](SkinInput& in) { in.displayName = QString::fromUtf8("St\u00e4hlfuchs"); }, {err4});
    row("04 paragraph separator is not ASCII",
        [](SkinInput& in) { in.displayName = "Steel" + QString(QChar(0x2029)) + "Fox"; }, {err4});
    row("04 then control characters: line break",
        [](SkinInput& in) { in.displayName = "Steel\nFox"; }, {controlIn("skin display name")});
    // The literal is split so that \x7f does not take the following F as another hex digit; DEL
    // counts as a control character.
    row("04 then control characters: DEL",
        [](SkinInput& in) { in.displayName = "Steel\x7f" "Fox"; },
        {controlIn("skin display name")});
    // A name with both '|' and a line break gives the check 3 box, which places check 3 before the
    // control check.
    row("03 forbidden before control characters",
        [](SkinInput& in) { in.displayName = "Steel|\nFox"; }, {err3});

    const QString err5 = error("Please enter a 4 character sprite name.");
    row("05 BLS", [](SkinInput& in) { in.spriteName = "BLS"; }, {err5});
    row("05 empty", [](SkinInput& in) { in.spriteName = ""; }, {err5});
    row("05 five", [](SkinInput& in) { in.spriteName = "BLS7X"; }, {err5});
    // Four UTF-16 units but three characters gives the length error, so the length is counted in
    // characters.
    row("05 three characters in four UTF-16 units",
        [](SkinInput& in) { in.spriteName = "BL" + grin; }, {err5});

    const QString err6 = error("Invalid characters in skin sprite name.");
    row("06 BL-7", [](SkinInput& in) { in.spriteName = "BL-7"; }, {err6});
    row("06 BL 7", [](SkinInput& in) { in.spriteName = "BL 7"; }, {err6});
    // Four characters pass check 5, but the character outside the BMP fails the allowed-character
    // test.
    row("06 four characters, one outside the BMP",
        [](SkinInput& in) { in.spriteName = "BLS" + grin; }, {err6});
    row("06 bls7 passes", [](SkinInput& in) { in.spriteName = "bls7"; }, {trap});
    // Here a tab gives the invalid-character box, not the control-character one used for the
    // free-text fields.
    row("06 a tab is an invalid character", [](SkinInput& in) { in.spriteName = "BL\t7"; },
        {err6});

    const QString warn7 = warning("Please enter a 4 digit crouching sprite name.\n"
                                  "Ignore to skip crouching sprites.");
    // An empty crouching name with a crouching image picked in cell B3, which lies in the default
    // frame list.
    const Change pickedCrouching = [](SkinInput& in) {
        in.crouchSpriteName = "";
        in.grid["B3"].second = piece;
    };
    row("07 picked crouching sprite, Ok", pickedCrouching, {warn7});
    // With one Ignore the warning is followed by the trap box, so the run went on past check 7.
    row("07 picked crouching sprite, Ignore goes on", pickedCrouching, {warn7, trap}, 1);
    // Two crouching picks still give a single warning box, although two Ignores are allowed.
    row("07 asked once for many", [](SkinInput& in) {
        in.crouchSpriteName = "";
        in.grid["A0"].second = piece;
        in.grid["H7"].second = piece;
    }, {warn7, trap}, 2);
    // With no crouching cell filled in, an empty crouching name raises no warning.
    row("07 shipped crouching images pass", [](SkinInput& in) { in.crouchSpriteName = ""; },
        {trap});
    // Z0 lies outside the frame list, so the pick is not counted.
    row("07 picked outside the frame list passes", [](SkinInput& in) {
        in.crouchSpriteName = "";
        in.grid["Z0"].second = piece;
    }, {trap});
    // Only the crouching half of a cell (.second) triggers the warning; a standing pick does not.
    row("07 picked standing sprite passes", [](SkinInput& in) {
        in.crouchSpriteName = "";
        in.grid["B3"].first = piece;
    }, {trap});
    row("07 not asked with a crouching name",
        [](SkinInput& in) { in.grid["B3"].second = piece; }, {trap});

    const QString err8 = error("Please enter a 4 character crouching sprite name.");
    row("08 BLC", [](SkinInput& in) { in.crouchSpriteName = "BLC"; }, {err8});
    row("08 three characters in four UTF-16 units",
        [](SkinInput& in) { in.crouchSpriteName = "BL" + grin; }, {err8});

    const QString err9 = error("Invalid characters in crouching sprite name.");
    row("09 BL-C", [](SkinInput& in) { in.crouchSpriteName = "BL-C"; }, {err9});
    row("09 not ASCII", [](SkinInput& in) { in.crouchSpriteName = QString::fromUtf8("BL\u00c7C"); },
        {err9});
    row("09 a line break is an invalid character",
        [](SkinInput& in) { in.crouchSpriteName = "BL\nC"; }, {err9});

    row("10 class empty", [](SkinInput& in) { in.className = ""; },
        {error("Please enter a class.")});
    row("11 class not ASCII", [](SkinInput& in) { in.className = QString::fromUtf8("M\u00e9gaman"); },
        {error("Invalid characters in class name.")});
    row("11 then control characters: tab", [](SkinInput& in) { in.className = "Mega\tman"; },
        {controlIn("class name")});

    const QString err12 = error("Please choose a mugshot sprite with an 8 character name.");
    // These paths need not exist: the file-name checks 12 and 13 fail before any attempt to open
    // the file.
    row("12 FACE01.png", [](SkinInput& in) { in.mugshotPath = "D:/faces/FACE01.png"; }, {err12});
    row("12 nine characters", [](SkinInput& in) { in.mugshotPath = "D:/faces/MUGSHOT12.png"; },
        {err12});

    const QString underscore = QStringLiteral("D:/faces/MUG_SHOT.png");
    row("13 MUG_SHOT.png", [=](SkinInput& in) { in.mugshotPath = underscore; },
        {invalidIn(underscore)});
    // "MUGSHOT" plus grin is eight characters but nine units, so it passes check 12 and fails
    // check 13.
    const QString grinFace = "D:/faces/MUGSHOT" + grin + ".png";
    row("13 eight characters, one outside the BMP", [=](SkinInput& in) { in.mugshotPath = grinFace; },
        {invalidIn(grinFace)});
    // The folder is not ASCII but the file name is, and the row reaches the trap, so only the file
    // name is checked.
    const QString foreignFolder = at(QString::fromUtf8("Gesichter\u00e4/MUGSHOT2.png"));
    row("13 folder not ASCII passes", [=](SkinInput& in) { in.mugshotPath = foreignFolder; },
        {trap});

    const QString warn14 = warning("Please enter a 3 digit mugshot sprite name.\n"
                                   "Ignore to skip mugshot sprite.");
    const QString missingFace = at("faces/MISSING1.png");
    row("14 no mugshot name, Ok", [](SkinInput& in) { in.mugshotSpriteName = ""; }, {warn14});
    row("14 no mugshot name, Ignore goes on", [](SkinInput& in) { in.mugshotSpriteName = ""; },
        {warn14, trap}, 1);
    // After an Ignore at check 14 the image checks 15 and 16 still run, as this row and the next
    // one show.
    row("14 Ignore, then missing image", [=](SkinInput& in) {
        in.mugshotSpriteName = "";
        in.mugshotPath = missingFace;
    }, {warn14, cannotOpen(missingFace)}, 1);
    row("14 Ignore, then 32 x 33", [=](SkinInput& in) {
        in.mugshotSpriteName = "";
        in.mugshotPath = at("faces/TALLFACE.png");
    }, {warn14, error("Mugshot sprite must be 32x32 pixels")}, 1);

    // A directory named like a PNG must give the same box as a missing file.
    const QString folderFace = at("faces/FOLDER01.png");
    row("15 missing image", [=](SkinInput& in) { in.mugshotPath = missingFace; },
        {cannotOpen(missingFace)});
    row("15 a folder is no file", [=](SkinInput& in) { in.mugshotPath = folderFace; },
        {cannotOpen(folderFace)});

    const QString err16 = error("Mugshot sprite must be 32x32 pixels");
    const QString notImage = at("faces/NOTANIMG.png");
    row("16 32 x 33", [=](SkinInput& in) { in.mugshotPath = at("faces/TALLFACE.png"); }, {err16});
    row("16 33 x 32", [=](SkinInput& in) { in.mugshotPath = at("faces/WIDEFACE.png"); }, {err16});
    const QString notPng = QStringLiteral("the file is not a PNG image");
    // The decoder's own words in parentheses.
    const QMap<QString, QString> damaged{
        {"CUTFACE1", "the image data is damaged or cut off (the file ends too early)"},
        {"BADFACE1", "the image data is damaged or cut off (IDAT: incorrect data check)"}};
    row("16 not an image", [=](SkinInput& in) { in.mugshotPath = notImage; },
        {cannotOpenBecause(notImage, notPng)});
    // JPEG and GIF data under a .png name are both rejected with the same reason, so the content
    // is checked, not the suffix.
    for (const char* name : {"JPEGFACE", "GIFFACE1"}) {
        const QString path = at(QStringLiteral("faces/%1.png").arg(name));
        QTest::newRow(qPrintable(QStringLiteral("16 %1 under a .png name").arg(name)))
            << Change([=](SkinInput& in) { in.mugshotPath = path; }) << 0
            << QStringList{cannotOpenBecause(path, notPng)};
    }
    // Both faults lie past the header, so the expected boxes show that the whole image is decoded.
    for (const char* name : {"CUTFACE1", "BADFACE1"}) {
        const QString path = at(QStringLiteral("faces/%1.png").arg(name));
        QTest::newRow(qPrintable(QStringLiteral("16 %1: the whole image is decoded").arg(name)))
            << Change([=](SkinInput& in) { in.mugshotPath = path; }) << 0
            << QStringList{cannotOpenBecause(path, damaged.value(name))};
    }

    const QString err17 = error("Please enter a 3 digit mugshot sprite name.");
    row("17 two", [](SkinInput& in) { in.mugshotSpriteName = "FC"; }, {err17});
    row("17 four", [](SkinInput& in) { in.mugshotSpriteName = "FCEX"; }, {err17});
    // With the image path also empty, the name error appears rather than the warning for a missing
    // image, so check 17 comes before check 19.
    row("17 without an image too", [](SkinInput& in) {
        in.mugshotSpriteName = "FC";
        in.mugshotPath = "";
    }, {err17});

    const QString err18 = error("Invalid characters in mugshot sprite name.");
    row("18 F-E", [](SkinInput& in) { in.mugshotSpriteName = "F-E"; }, {err18});
    row("18 not ASCII", [](SkinInput& in) { in.mugshotSpriteName = QString::fromUtf8("F\u00c7E"); },
        {err18});
    row("18 a tab is an invalid character", [](SkinInput& in) { in.mugshotSpriteName = "F\tE"; },
        {err18});

    const QString warn19 = warning("Please choose a 32x32 pixel mugshot sprite with an 8 character "
                                   "name.\nIgnore to skip mugshot sprite.");
    row("19 no mugshot image, Ok", [](SkinInput& in) { in.mugshotPath = ""; }, {warn19});
    row("19 no mugshot image, Ignore goes on", [](SkinInput& in) { in.mugshotPath = ""; },
        {warn19, trap}, 1);

    // Neither path is ever created, so each one fails to open.
    const QString gone = QStringLiteral(".tempassets/spritesheet_piece_7.png");
    const QString goneToo = QStringLiteral(".baseassets/BLSCZ9.png");
    row("20 missing standing image", [=](SkinInput& in) { in.grid["C5"].first = gone; },
        {cannotOpen(gone)});
    // Within one cell the standing image is checked before the crouching one.
    row("20 standing before crouching", [=](SkinInput& in) {
        in.grid["C5"].first = gone;
        in.grid["C5"].second = goneToo;
    }, {cannotOpen(gone)});
    // Cell A0's crouching image is reported before A1's standing image, so cells are visited one
    // at a time, each with both halves.
    row("20 crouching before the next angle", [=](SkinInput& in) {
        in.grid["A0"].second = goneToo;
        in.grid["A1"].first = gone;
    }, {cannotOpen(goneToo)});
    // With frames B and D, cell B7 is reported before D0: frames are taken in list order.
    row("20 frame list order", [=](SkinInput& in) {
        in.frames = QStringList{"B", "D"};
        in.grid["B7"].second = goneToo;
        in.grid["D0"].first = gone;
    }, {cannotOpen(goneToo)});
    // Crouching images are opened even when no crouching name is set.
    row("20 crouching checked without crouching name", [=](SkinInput& in) {
        in.crouchSpriteName = "";
        in.grid["E2"].second = goneToo;
    }, {cannotOpen(goneToo)});
    row("20 a folder is no file", [](SkinInput& in) { in.grid["A0"].first = ".tempassets"; },
        {cannotOpen(".tempassets")});
    row("20 frames outside the list pass", [=](SkinInput& in) { in.grid["I0"].first = gone; },
        {trap});
    // An empty frame list skips the grid here and reaches the trap at check 22 first; the
    // frame-count error of check 23 is never reached.
    row("20 empty frame list passes", [=](SkinInput& in) {
        in.frames.clear();
        in.grid["A0"].first = gone;
    }, {trap});

    const QString foreignName = at(QString::fromUtf8("sounds/b\u00e4ng.wav"));
    const QString foreignMissing = at(QString::fromUtf8("sounds/gon\u00e9.wav"));
    const QString goneSound = at("sounds/gone.wav");
    // Only the file name must be ASCII; the row with a non-ASCII folder name further down passes.
    row("21 file name not ASCII", [=](SkinInput& in) { in.sounds[2] = QStringList{foreignName}; },
        {invalidIn(foreignName)});
    const QString brokenName = at("sounds/bo\nom.wav");
    row("21 line break in the file name",
        [=](SkinInput& in) { in.sounds[3] = QStringList{brokenName}; }, {invalidIn(brokenName)});
    // A path that is both non-ASCII and missing gives the character box, so check 21 runs before
    // check 22 on the same path.
    row("21 before 22 on one path", [=](SkinInput& in) { in.sounds[2] = QStringList{foreignMissing}; },
        {invalidIn(foreignMissing)});
    // The missing second path is reported before the non-ASCII third one, so checks 21 and 22 run
    // path by path, not as two passes over the list.
    row("21 22 path by path", [=](SkinInput& in) {
        in.sounds[0] = QStringList{at("sounds/boom.wav"), goneSound, foreignName};
    }, {cannotOpen(goneSound)});
    // Category 1 is reported before category 4, although category 4 was set first.
    row("21 categories in order", [=](SkinInput& in) {
        in.sounds[4] = QStringList{foreignName};
        in.sounds[1] = QStringList{goneSound};
    }, {cannotOpen(goneSound)});
    row("21 folder not ASCII passes", [=](SkinInput& in) {
        in.sounds[0] = QStringList{at(QString::fromUtf8("Kl\u00e4nge/boom.wav"))};
    }, {trap});

    row("22 missing sound", [=](SkinInput& in) { in.sounds[6] = QStringList{goneSound}; },
        {cannotOpen(goneSound)});
    row("22 a folder is no file", [=](SkinInput& in) { in.sounds[6] = QStringList{at("sounds")}; },
        {cannotOpen(at("sounds"))});
}
// clang-format on

void SkinChecksTest::stopsAtFirstFailure()
{
    QFETCH(Change, change);
    QFETCH(int, ignores);
    QFETCH(QStringList, boxes);

    // Taken afresh for each row, so one row's edits never carry over to the next.
    SkinInput in = validInput();
    change(in);
    // Appended after the row's edit, so the trap is always the last sound of the last category.
    in.sounds[7] << at("sounds/trap.wav");

    // The snapshots before and after must match, so a failing run may not change what
    // WorkDir::snapshot covers.
    const QStringList before = WorkDir::snapshot();
    RecordingReporter reporter(ignores);
    QVERIFY(!runSkinChecks(in, reporter));
    QCOMPARE(reporter.boxes, boxes);
    QCOMPARE(WorkDir::snapshot(), before);
}

// clang-format off
void SkinChecksTest::goesOn_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("ignores");
    QTest::addColumn<QStringList>("boxes");

    // Valid input must pass without showing a single box.
    QTest::newRow("everything set") << Change([](SkinInput&) {}) << 0 << QStringList();
    // With both mugshot fields empty, neither mugshot warning appears, and no sounds at all is
    // allowed.
    QTest::newRow("nothing optional") << Change([](SkinInput& in) {
        in.authorName = "";
        in.crouchSpriteName = "";
        in.mugshotSpriteName = "";
        in.mugshotPath = "";
        in.sounds[0].clear();
    }) << 0 << QStringList();
    // One Ignore lets a run with a warning return true, with that warning as the only box.
    QTest::newRow("Ignore at 7") << Change([](SkinInput& in) {
        in.crouchSpriteName = "";
        in.grid["H7"].second = piece;
    }) << 1 << QStringList{warning("Please enter a 4 digit crouching sprite name.\n"
                                   "Ignore to skip crouching sprites.")};
    QTest::newRow("Ignore at 14") << Change([](SkinInput& in) { in.mugshotSpriteName = ""; }) << 1
                                  << QStringList{warning("Please enter a 3 digit mugshot sprite "
                                                         "name.\nIgnore to skip mugshot sprite.")};
    QTest::newRow("Ignore at 19") << Change([](SkinInput& in) { in.mugshotPath = ""; }) << 1
                                  << QStringList{warning("Please choose a 32x32 pixel mugshot "
                                                         "sprite with an 8 character name.\n"
                                                         "Ignore to skip mugshot sprite.")};
}
// clang-format on

void SkinChecksTest::goesOn()
{
    QFETCH(Change, change);
    QFETCH(int, ignores);
    QFETCH(QStringList, boxes);

    SkinInput in = validInput();
    change(in);

    const QStringList before = WorkDir::snapshot();
    RecordingReporter reporter(ignores);
    // Unlike stopsAtFirstFailure, every row here must make runSkinChecks return true.
    QVERIFY(runSkinChecks(in, reporter));
    QCOMPARE(reporter.boxes, boxes);
    QCOMPARE(WorkDir::snapshot(), before);
}

// The checks after the 22 of the form: what the game itself needs of the
// names. An empty box list means the run goes on.
// clang-format off
void SkinChecksTest::gameNeeds_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("ignores");
    QTest::addColumn<QStringList>("boxes");
    const auto row = [](const char* name, Change change, QStringList boxes, int ignores = 0) {
        QTest::newRow(name) << change << ignores << boxes;
    };
    // Builds a full path to a sound fixture written by initTestCase.
    const auto sound = [this](const char* name) { return at(QStringLiteral("sounds/") + name); };
    const auto clash = [](const QString& path, const QString& sprite) {
        return error("The name of '" + path + "' starts with the sprite name " + sprite
                     + ": the game would take the file for a sprite. Please rename the file or "
                       "choose another sprite name.");
    };
    // Used when a sprite name is a prefix of a file the skin itself holds: README.txt, SNDINFO.txt
    // or TEXTURES.txt.
    const auto ownClash = [](const QString& sprite, const QString& file) {
        return error("The sprite name " + sprite + " starts the name of the skin's own file "
                     + file + ": the game would take that file for a sprite. Please choose "
                              "another sprite name.");
    };
    const auto quote = [](const QString& path) {
        return error("The file name of '" + path + "' contains a double quote or a backslash, "
                     "which the game's sound definitions cannot hold. Please rename the file.");
    };

    const QString frames = error("Please add a second frame: the game removes a skin with fewer "
                                 "than two frames.");
    row("23 one frame", [](SkinInput& in) { in.frames = QStringList{"A"}; }, {frames});
    row("23 no frame", [](SkinInput& in) { in.frames.clear(); }, {frames});
    // The count matters, not which letter: a single C is as short as a single A.
    row("23 one frame beyond A", [](SkinInput& in) { in.frames = QStringList{"C"}; }, {frames});
    row("23 two frames pass", [](SkinInput& in) { in.frames = QStringList{"A", "C"}; }, {});
    // Only the frame box appears, so check 23 runs before the name checks of check 24.
    row("23 before the names", [=](SkinInput& in) {
        in.frames = QStringList{"A"};
        in.sounds[2] << sound("BLS7step.wav");
    }, {frames});

    row("24 sound starts with the sprite name",
        [=](SkinInput& in) { in.sounds[2] << sound("BLS7step.wav"); },
        {clash(sound("BLS7step.wav"), "BLS7")});
    row("24 case does not matter",
        [=](SkinInput& in) { in.sounds[5] << sound("bls7step.wav"); },
        {clash(sound("bls7step.wav"), "BLS7")});
    // The box names BLS7 in capitals, so the lower-case sprite name is compared and reported in
    // upper case.
    row("24 sprite name typed in lower case", [=](SkinInput& in) {
        in.spriteName = "bls7";
        in.sounds[0] << sound("BLS7step.wav");
    }, {clash(sound("BLS7step.wav"), "BLS7")});
    row("24 sound starts with the crouching sprite name",
        [=](SkinInput& in) { in.sounds[7] << sound("blscjump.ogg"); },
        {clash(sound("blscjump.ogg"), "BLSC")});
    // Without a crouching name, blscjump.ogg clashes with nothing.
    row("24 no crouching sprite name, no clash", [=](SkinInput& in) {
        in.crouchSpriteName = "";
        in.sounds[7] << sound("blscjump.ogg");
    }, {});
    // BLS.wav is shorter than the sprite name BLS7, so it does not start with it.
    row("24 shorter stem passes", [=](SkinInput& in) { in.sounds[1] << sound("BLS.wav"); }, {});
    row("24 built-in sound is not copied", [=](SkinInput& in) {
        in.spriteName = "LAND";
        in.sounds[0] << sound("LAND.wav");
    }, {});
    row("24 mugshot starts with the sprite name",
        [=](SkinInput& in) { in.mugshotPath = at("faces/BLS7FACE.png"); },
        {clash(at("faces/BLS7FACE.png"), "BLS7")});
    // After an Ignore at check 14 the mugshot is left out, so its BLS7 prefix no longer clashes;
    // only the warning is recorded.
    row("24 mugshot left out after Ignore", [=](SkinInput& in) {
        in.mugshotSpriteName = "";
        in.mugshotPath = at("faces/BLS7FACE.png");
    }, {warning("Please enter a 3 digit mugshot sprite name.\nIgnore to skip mugshot sprite.")},
        1);
    row("24 the readme", [](SkinInput& in) { in.spriteName = "READ"; },
        {ownClash("READ", "README.txt")});
    row("24 the sound definitions", [](SkinInput& in) { in.crouchSpriteName = "SNDI"; },
        {ownClash("SNDI", "SNDINFO.txt")});
    // TEXTURES.txt counts only while a mugshot is included, as the next row shows.
    row("24 the textures with a mugshot", [](SkinInput& in) { in.spriteName = "TEXT"; },
        {ownClash("TEXT", "TEXTURES.txt")});
    row("24 no textures without a mugshot", [](SkinInput& in) {
        in.spriteName = "TEXT";
        in.mugshotSpriteName = "";
        in.mugshotPath = "";
    }, {});

    row("25 double quote", [=](SkinInput& in) { in.sounds[3] << sound("say \"hi\".wav"); },
        {quote(sound("say \"hi\".wav"))});
    row("25 backslash", [=](SkinInput& in) { in.sounds[6] << sound("back\\slash.wav"); },
        {quote(sound("back\\slash.wav"))});
    // Both a clash and a quote are present but only the clash is reported, so check 24 runs before
    // check 25.
    row("25 after the names", [=](SkinInput& in) {
        in.sounds[3] << sound("say \"hi\".wav");
        in.sounds[4] << sound("BLS7step.wav");
    }, {clash(sound("BLS7step.wav"), "BLS7")});
}
// clang-format on

void SkinChecksTest::gameNeeds()
{
    QFETCH(Change, change);
    QFETCH(int, ignores);
    QFETCH(QStringList, boxes);

    SkinInput in = validInput();
    change(in);
    RecordingReporter reporter(ignores);
    const bool wentOn = runSkinChecks(in, reporter);
    QCOMPARE(reporter.boxes, boxes);
    // The run must go on exactly when no box appeared or the last box was a warning; for example,
    // row 514 ends with an ignored warning, so wentOn must be true.
    QCOMPARE(wentOn, boxes.isEmpty() || !boxes.last().startsWith("error: "));
}

QTEST_GUILESS_MAIN(SkinChecksTest)
#include "tst_skinchecks.moc"
