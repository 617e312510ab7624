// SPDX-License-Identifier: GPL-3.0-or-later
// A skin archive opened as a project and packed again gives the same
// archive: archives the packager writes, the same edited by hand, and what
// is left out or refused.
#include "archive/gamepalette.h"
#include "archive/pngchunks.h"
#include "packager/pngoffset.h"
#include "packager/skinpackager.h"
#include "project/archiveimport.h"
#include "skin/grabchunk.h"
#include "skin/skinjson.h"
#include "tests/support/doomfixture.h"
#include "tests/support/encodedimage.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QImage>
#include <QtTest>

#include <zip.h>

// Checks that a skin archive opened with ArchiveImport::open and packed again by SkinPackager
// gives the same archive, and that hand-edited, odd, refused and hostile archives are read as the
// tests expect. Most tests write source files into the work folder, then either pack a SkinInput
// built by skin() or build a ZIP directly with writeZip. Each then opens the archive into a fresh
// 'scratch' folder and inspects the returned Result: ok, error, leftOut and the rebuilt input.
// Round-trip tests pack that input again and compare every entry byte for byte with the first
// archive. Paths given to the packager and importer are made absolute with abs(), so they compare
// directly with abs("scratch/...").
class TestArchiveImport : public QObject {
    Q_OBJECT

private slots:
    // Each slot ending in _data declares columns and rows that Qt Test feeds, one row per run, to
    // the slot of the same name without the suffix, where QFETCH reads them.
    void roundTrip_data();
    void roundTrip();
    void mirroredViews();
    void editedByHand();
    void refused_data();
    void refused();
    void namesOutsideTheScratchFolder();
    void longDisplayName();
    void readAsTheGame_data();
    void readAsTheGame();
    void picturesByContent_data();
    void picturesByContent();
    void unpackLimit();
};

using Files = QMap<QString, QByteArray>;

namespace {

// Resolves a relative path against the current directory, so a path the importer returns can be
// compared string for string with abs("scratch/...").
QString abs(const QString& path)
{
    return QDir::current().absoluteFilePath(path);
}

// Writes every source file that skin() refers to and returns false at the first write that fails.
// grabbed.png is the base asset BLS7A1.png with PngOffset::apply(-5, 300), so one input already
// carries offsets; MEGAPAIN.wav sits under stock/, apart from the other audio.
bool writeInputs()
{
    QByteArray withGrab = WorkDir::readFile(".baseassets/BLS7A1.png");
    return WorkDir::writePng("art/wide.png", 48, 64, 0x2020ffffu)
           && WorkDir::writePng("art/tiny.png", 1, 1, 0xff0010ffu)
           && WorkDir::writeFile("art/grabbed.png", PngOffset::apply(withGrab, -5, 300).bytes)
           && WorkDir::writePng("faces/MUGSHOT1.png", 32, 32)
           && WorkDir::writeFile("audio/boots.wav", "RIFF boots")
           && WorkDir::writeFile("audio/ouch.ogg", "OggS ouch")
           && WorkDir::writeFile("stock/MEGAPAIN.wav", "RIFF built in");
}

// Packs the input into an archive inside folder, named by SkinPackager from the display name, and
// returns the archive's entries by name. A failed package only logs its error; the caller's
// comparisons of the returned entries are what fail the test.
QMap<QString, QByteArray> pack(const SkinInput& in, const QString& folder)
{
    QDir().mkpath(folder);
    const QString destination = SkinPackager::destinationPath(abs(folder), in.displayName);
    const SkinPackager::Result result = SkinPackager::package(in, destination, abs("staging"));
    if (!result.ok)
        qWarning() << result.error;
    return ZipContents::dataByName(destination);
}

// Builds a ZIP with exactly the given names and bytes, with no folder entries and no rewriting of
// names, so tests can store mixed case, '..' or absolute names. ZIP_TRUNCATE replaces any existing
// file, and a failed source or add discards the whole archive and returns false.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& files)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto& file : files) {
        // With freep 0, libzip reads the QByteArray's buffer in place and does not take ownership.
        // The data is read only at zip_close, so the caller's list must outlive this function.
        zip_source_t* source =
            zip_source_buffer(zip, file.second.constData(), zip_uint64_t(file.second.size()), 0);
        if (!source
            || zip_file_add(zip, file.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(zip);
            return false;
        }
    }
    // Entries are compressed and written only here, so zip_close's result decides whether the
    // archive exists.
    return zip_close(zip) == 0;
}

// Builds the SkinInput for one row of roundTrip_data: row 0 is the base, and rows 1 to 4 change
// only the fields they set. Grid keys are a frame character followed by a digit. Sounds are
// indexed by category and may list several files, with one file appearing in several categories
// and in different orders.
SkinInput skin(int row)
{
    SkinInput in;
    in.displayName = "Blues";
    in.spriteName = "BLS7";
    in.className = "Megaman";
    in.authorName = "Grimblewick";
    if (row == 1) {
        in.displayName = "Steel Fox";
        in.spriteName = "stfx";  // as typed, lower case
        in.crouchSpriteName = "BLSC";
        in.genderWord = "Female";
        in.className = "Proto man";
        in.mugshotSpriteName = "FCE";
        in.mugshotPath = abs("faces/MUGSHOT1.png");
        in.invert = true;
        // Frames need not be letters: '[' and '^' are frame characters too and appear in grid keys
        // such as "^4".
        in.frames = QStringList{"A", "C", "[", "^"};
        in.grid["A5"].first = abs("art/wide.png");
        in.grid["C6"].second = abs("art/grabbed.png");
        in.grid["^4"].first = abs("art/tiny.png");
        in.sounds[0] = QStringList{abs("audio/boots.wav")};
        in.sounds[2] = QStringList{abs("stock/MEGAPAIN.wav"), abs("audio/ouch.ogg")};
        in.sounds[7] = QStringList{abs("audio/ouch.ogg"), abs("audio/boots.wav")};
    }
    if (row == 2) {
        in.rotationMode = 8;
        in.genderWord = "Other";
        in.frames = QStringList{"A", "B", "Z", "]"};
        in.grid["B3"].first = abs("art/grabbed.png");
        in.grid["Z7"].first = abs("art/wide.png");
    }
    if (row == 3) {
        in.rotationMode = 1;
        in.frames = QStringList{"A", "B"};
        in.crouchSpriteName = "BLSC";
        in.grid["B0"].second = abs("art/tiny.png");
        in.sounds[5] = QStringList{abs("stock/MEGAPAIN.wav")};
    }
    if (row == 4) {
        in.invert = true;
        in.crouchSpriteName = "BLSC";
        in.frames = QStringList{"A", "B", "C"};
        in.frameKinds = {{"B", 8}, {"C", 1}};
        in.grid["B6"].first = abs("art/wide.png");
    }
    return in;
}

}  // namespace

// The row values are the numbers skin() switches on, so the two must stay in step.
void TestArchiveImport::roundTrip_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("five rotations, start sprites") << 0;
    QTest::newRow("five inverted, crouching, mugshot, sounds") << 1;
    QTest::newRow("eight rotations") << 2;
    QTest::newRow("one rotation, crouching") << 3;
    QTest::newRow("frames of kinds of their own") << 4;
}

// Packs the row's input, opens the archive into scratch and checks that every form field comes
// back with nothing left out. It then packs what was opened and requires the same entry names with
// identical bytes. Mugshot and sound paths are compared by file name only, because the import
// points them at files extracted into scratch.
void TestArchiveImport::roundTrip()
{
    QFETCH(int, row);
    WorkDir dir;
    QVERIFY(writeInputs());
    const SkinInput in = skin(row);
    const QMap<QString, QByteArray> first = pack(in, "first");
    QVERIFY(first.contains("SKININFO.txt"));
    const QString archive = SkinPackager::destinationPath(abs("first"), in.displayName);

    QVERIFY(QDir().mkdir("scratch"));
    const ArchiveImport::Result opened = ArchiveImport::open(archive, abs("scratch"));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(opened.leftOut, QStringList());
    const SkinInput& out = opened.input;
    QCOMPARE(out.displayName, in.displayName);
    QCOMPARE(out.spriteName, in.spriteName);
    QCOMPARE(out.crouchSpriteName, in.crouchSpriteName);
    QCOMPARE(out.className, in.className);
    QCOMPARE(out.genderWord, in.genderWord);
    QCOMPARE(out.authorName, in.authorName);
    QCOMPARE(out.mugshotSpriteName, in.mugshotSpriteName);
    QCOMPARE(skinproject::fileNameOf(out.mugshotPath), skinproject::fileNameOf(in.mugshotPath));
    QCOMPARE(out.rotationMode, in.rotationMode);
    QCOMPARE(out.invert, in.invert);
    QCOMPARE(out.frameKinds, in.frameKinds);
    QCOMPARE(out.frames, in.frames);
    // Compares each category in turn, keeping order and duplicates, so a sound moved to another
    // category or reordered fails.
    for (int i = 0; i < skinproject::soundCategoryCount; ++i) {
        QStringList names;
        for (const QString& path : out.sounds[size_t(i)])
            names << skinproject::fileNameOf(path);
        QStringList expected;
        for (const QString& path : in.sounds[size_t(i)])
            expected << skinproject::fileNameOf(path);
        QCOMPARE(names, expected);
    }
    // Extracted into the scratch folder, nowhere else.
    QVERIFY(out.grid.value(in.frames.first() + "0").first.startsWith(abs("scratch") + "/"));

    const QMap<QString, QByteArray> second = pack(out, "second");
    // QMap keys come out sorted, so this compares the sets of names whatever their order in the
    // archives.
    QCOMPARE(second.keys(), first.keys());
    for (auto it = first.begin(); it != first.end(); ++it)
        QVERIFY2(second.value(it.key()) == it.value(), qPrintable(it.key()));
}

// Adds one image to grid slot A1 of the base skin, which the packager writes as the single lump
// BLS7A8A2 serving two rotations, and checks that the import splits it back into two slots.
void TestArchiveImport::mirroredViews()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    SkinInput in = skin(0);
    in.grid["A1"].first = abs("art/wide.png");  // written as BLS7A8A2
    pack(in, "first");
    QVERIFY(QDir().mkdir("scratch"));
    const ArchiveImport::Result opened =
        ArchiveImport::open(abs("first/blues-skin.pk3"), abs("scratch"));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    // A8A2 fills the slot of rotation 8 with its image, and the slot of
    // rotation 2, which the game shows mirrored, with the image flipped.
    const QImage drawn(opened.input.grid["A1"].first);
    const QImage flipped(opened.input.grid["A7"].first);
    QCOMPARE(drawn.size(), QSize(48, 64));
    QCOMPARE(flipped.convertToFormat(QImage::Format_ARGB32),
             drawn.mirrored(true, false).convertToFormat(QImage::Format_ARGB32));
    // Its offset is mirrored as the game mirrors it: x' = width - x - 1.
    QCOMPARE(opened.input.offsets.value("A1")[0], std::optional<SpriteOffset>({24, 63}));
    QCOMPARE(opened.input.offsets.value("A7")[0], std::optional<SpriteOffset>({23, 63}));
    // One mirrored pair changes neither the base skin's rotation mode nor its invert flag.
    QCOMPARE(opened.input.rotationMode, 5);
    QCOMPARE(opened.input.invert, false);
}

// Rewrites row 1's archive the way a person editing it might: other line endings and case,
// comments, an unknown key, an unknown command and unrelated files. The import must recover an
// input that packs to exactly the first archive.
void TestArchiveImport::editedByHand()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    const SkinInput in = skin(1);
    const QMap<QString, QByteArray> first = pack(in, "first");

    QList<QPair<QString, QByteArray>> files;
    for (auto it = first.begin(); it != first.end(); ++it) {
        if (it.key().endsWith('/'))
            continue;  // no folder entries at all
        QByteArray data = it.value();
        QString name = it.key();
        if (name.endsWith(".txt")) {
            // CRLF is first reduced to LF, so the second replace turns every line end into one
            // CRLF rather than CR CR LF.
            data.replace("\r\n", "\n");
            data.replace("\n", "\r\n");
        }
        if (name == "SKININFO.txt") {
            name = "skininfo.TXT";
            // The name must still be read after a block comment, with the key in capitals and no
            // spaces around '='.
            data.replace("name = ", "/* the name */ NAME=");
            data.replace("gender = Female", "Gender = female ; as the game reads it");
            // An unknown key goes before every closing brace; the import reports it in leftOut as
            // "skininfo.TXT: scale = 0.8" instead of refusing the archive.
            data.replace("}", "scale = 0.8\r\n}");
            data.prepend("// made by hand\r\n");
        }
        if (name == "SNDINFO.txt") {
            data.replace("$playeralias", "$PlayerAlias");
            data.prepend("// sounds\r\n$frobnicate skin/steelfox/land1 0.5\r\n");
        }
        if (name == "TEXTURES.txt")
            data.replace("graphic", "Graphic");
        // mid(8) drops the eight characters of "sprites/", so "sprites/standing/stfxA1.png"
        // becomes "Sprites/standing/stfxa1.png", with the sprite name in lower case.
        if (name.startsWith("sprites/"))
            name = "Sprites/" + name.mid(8).toLower();
        files << qMakePair(name, data);
    }
    // Entries the skin does not use, including a copy of a frame under the sprite name OTHR; each
    // of the three must be named in leftOut.
    files << qMakePair(QStringLiteral("notes.md"), QByteArray("hello"))
          << qMakePair(QStringLiteral("docs/credits.txt"), QByteArray("me"))
          << qMakePair(QStringLiteral("sprites/standing/OTHRA1.png"),
                       first.value("sprites/standing/stfxA1.png"));
    QVERIFY(writeZip(abs("edited.pk3"), files));

    QVERIFY(QDir().mkdir("scratch"));
    const ArchiveImport::Result opened = ArchiveImport::open(abs("edited.pk3"), abs("scratch"));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    // Sorted first, because the order in which the import reports entries is not fixed by the
    // test.
    QStringList leftOut = opened.leftOut;
    leftOut.sort();
    QCOMPARE(leftOut,
             (QStringList{"SNDINFO.txt line 2: Unknown command $frobnicate: the game ignores it.",
                          "docs/credits.txt", "notes.md", "skininfo.TXT: scale = 0.8",
                          "sprites/standing/OTHRA1.png"}));
    // The edited line's "female" must come back in the form's spelling.
    QCOMPARE(opened.input.genderWord, QStringLiteral("Female"));
    QCOMPARE(pack(opened.input, "second"), first);
}

// clang-format off
void TestArchiveImport::refused_data()
{
    // Each row pairs a kind of broken archive, built in refused(), with the start of the error it
    // must produce.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");  // %A: the archive's path
    QTest::newRow("not a ZIP file") << 0 << "Cannot open '%A': Not a zip archive";
    // Only this prefix is checked, so whatever text libzip gives after it for a truncated archive
    // does not matter.
    QTest::newRow("cut off") << 1 << "Cannot open '%A': ";
    QTest::newRow("no SKININFO") << 2 << "'%A' holds no SKININFO lump: it is no skin archive.";
    QTest::newRow("SKININFO without '='")
        << 3 << "Cannot read 'SKININFO.txt' in '%A': line 3: Bad format for skin 1: sprite";
    QTest::newRow("SNDINFO with an open string")
        << 4 << "Cannot read 'SNDINFO.txt' in '%A': line 1: The text has an unterminated string.";
    // Found only when the image is mirrored for the other side. (A sprite
    // that is no picture at all is left out, as the game leaves it out.)
    QTest::newRow("mirrored sprite with damaged data")
        << 5 << "Cannot read 'sprites/BLS7A2A8.png' in '%A': the file is not a PNG image";
}
// clang-format on

void TestArchiveImport::refused()
{
    // Writes a broken archive of the chosen kind at bad.pk3 and opens it. The result must have ok
    // false, an error starting with the row's text (with %A replaced by the path) and an empty
    // leftOut.
    QFETCH(int, kind);
    QFETCH(QString, error);
    WorkDir dir;
    QVERIFY(writeInputs());
    pack(skin(0), "first");
    const QByteArray whole = WorkDir::readFile("first/blues-skin.pk3");
    const QString path = abs("bad.pk3");
    const QByteArray skininfo = "{\nname = \"Blues\"\nsprite BLS7\n}";
    switch (kind) {
    case 0: QVERIFY(WorkDir::writeFile(path, "just text")); break;
    // A ZIP's central directory is at its end, so the first half of a valid archive lacks one.
    case 1: QVERIFY(WorkDir::writeFile(path, whole.left(whole.size() / 2))); break;
    // Holds a sprite but no SKININFO, so nothing marks it as a skin.
    case 2: QVERIFY(writeZip(path, {{"sprites/BLS7A0.png", whole.left(10)}})); break;
    case 3: QVERIFY(writeZip(path, {{"SKININFO.txt", skininfo}})); break;
    case 4:
        QVERIFY(writeZip(path, {{"SKININFO.txt", "{ name = Blues sprite = BLS7 }"},
                                {"SNDINFO.txt", "skin/blues/land1 \"sounds/x.wav"}}));
        break;
    case 5:
        QVERIFY(WorkDir::writeDamagedPng("damaged.png", 8, 8, WorkDir::PngDamage::CorruptData));
        QVERIFY(writeZip(path, {{"SKININFO.txt", "{ name = Blues sprite = BLS7 }"},
                                {"sprites/BLS7A2A8.png", WorkDir::readFile("damaged.png")}}));
        break;
    }
    QVERIFY(QDir().mkdir("scratch"));
    const ArchiveImport::Result opened = ArchiveImport::open(path, abs("scratch"));
    QVERIFY(!opened.ok);
    // replace changes the fetched copy, so the row's text is altered only for this run.
    QVERIFY2(opened.error.startsWith(error.replace("%A", path)), qPrintable(opened.error));
    QVERIFY(opened.leftOut.isEmpty());
}

// An entry's name is the archive's to choose: one that climbs out of the
// scratch folder, or is absolute, must not place a file anywhere else.
void TestArchiveImport::namesOutsideTheScratchFolder()
{
    // Stores three entries whose names lead out of scratch (a relative one with '..', an absolute
    // one and a sprite) beside a sound and a sprite that stay inside. None of the three may be
    // written, and each must be named in leftOut.
    WorkDir dir;
    QVERIFY(WorkDir::writePng("art/sprite.png", 8, 8));
    const QByteArray png = WorkDir::readFile("art/sprite.png");
    const QString absolute = abs("victim.wav");
    const QByteArray sndinfo = "skin/blues/land1 \"sounds/../../loose.wav\"\n"
                               "skin/blues/land2 \""
                               + absolute.toUtf8()
                               + "\"\n"
                                 "skin/blues/land3 \"sounds/kept.wav\"\n"
                                 "$random skin/blues/land { skin/blues/land1 skin/blues/land2 "
                                 "skin/blues/land3 }\n"
                                 "$playeralias \"Blues\" male *land skin/blues/land\n";
    QVERIFY(writeZip(abs("sly.pk3"), {{"SKININFO.txt", "{ name = Blues sprite = BLS7 }"},
                                      {"SNDINFO.txt", sndinfo},
                                      {"sounds/../../loose.wav", "RIFF loose"},
                                      {absolute, "RIFF absolute"},
                                      {"sounds/kept.wav", "RIFF kept"},
                                      {"sprites/../../escaped/BLS7A0.png", png},
                                      {"sprites/BLS7B0.png", png}}));

    QVERIFY(QDir().mkdir("scratch"));
    const ArchiveImport::Result opened = ArchiveImport::open(abs("sly.pk3"), abs("scratch"));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    // scratch/sounds/../../loose.wav would resolve to the current folder itself, so that is where
    // its absence is checked.
    QVERIFY(!QFileInfo::exists("loose.wav"));
    QVERIFY(!QFileInfo::exists("escaped"));
    // The absolute entry must not have written its bytes at that path; reading it gives no bytes.
    QCOMPARE(WorkDir::readFile(absolute), QByteArray());
    for (const QString& name : {QStringLiteral("sounds/../../loose.wav"), absolute,
                                QStringLiteral("sprites/../../escaped/BLS7A0.png")})
        QVERIFY2(opened.leftOut.contains(name), qPrintable(opened.leftOut.join('\n')));
    // sounds[0] is *land; of the three files in its $random, only the one inside scratch remains.
    QCOMPARE(opened.input.sounds[0], QStringList{abs("scratch/sounds/kept.wav")});
    QCOMPARE(opened.input.grid.value("B0").first, abs("scratch/sprites/BLS7B0.png"));
    // With the escaping BLS7A0 refused, slot A0 is filled from a path under .baseassets/ instead.
    QVERIFY(opened.input.grid.value("A0").first.startsWith(".baseassets/"));
}

// The game takes any length; the form takes 16 characters, so the rest is
// said, not dropped in silence.
void TestArchiveImport::longDisplayName()
{
    // "Sergeant Steelfox II" has 20 characters; the first 16 give "Sergeant Steelfo", and the rest
    // is reported in leftOut.
    WorkDir dir;
    QVERIFY(writeZip(abs("long.pk3"),
                     {{"SKININFO.txt", "{ name = \"Sergeant Steelfox II\" sprite = BLS7 }"}}));
    QVERIFY(QDir().mkdir("scratch"));
    const ArchiveImport::Result opened = ArchiveImport::open(abs("long.pk3"), abs("scratch"));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(opened.input.displayName, QStringLiteral("Sergeant Steelfo"));
    QCOMPARE(opened.leftOut,
             QStringList{"SKININFO.txt: name = Sergeant Steelfox II: the form keeps its first 16 "
                         "characters"});
}

// clang-format off
void TestArchiveImport::readAsTheGame_data()
{
    // Files is a QMap, so readAsTheGame writes entries into the archive in key order; an
    // upper-case 'S' sorts before "sprites/".
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("form");  // name, sprite, face, class, author, *land's file
    QTest::addColumn<QStringList>("said");  // lines the box holds, among others

    QImage sprite(8, 8, QImage::Format_RGBA8888);
    sprite.fill(Qt::red);
    const QByteArray png = encoded(sprite);

    // The sprite name has five characters and the face four; the form keeps "BLS7" and "FCE".
    QTest::newRow("sprite and face longer than the game uses")
        << Files{{"SKININFO.txt", "{ name = Blues sprite = BLS7X face = FCEX }"},
                                     {"sprites/BLS7A0.png", png}}
        << QStringList{"Blues", "BLS7", "FCE", "", "", ""}
        << QStringList{"SKININFO.txt: sprite = BLS7X: the game uses its first 4 characters",
                       "SKININFO.txt: face = FCEX: the game uses its first 3 characters"};
    // Tab, \x01 and \x7f each become a space. The literal is split after \x7f because a hex escape
    // keeps reading hex digits, and "\x7fb" would be one escape.
    QTest::newRow("control characters")
        << Files{{"SKININFO.txt", "{ name = \"Blu\tes\" sprite = BLS7 class = \"Mega\x01man\" }"},
                                     {"README.txt", "Skin author: Grim\x7f" "blewick\r\n"}}
        << QStringList{"Blu es", "BLS7", "", "Mega man", "Grim blewick", ""}
        << QStringList{"SKININFO.txt: name: control characters, each kept as a space",
                       "SKININFO.txt: class: control characters, each kept as a space",
                       "README.txt: Skin author: control characters, each kept as a space"};
    // Both aliases are for *land; the form takes two.wav, and the sound of the first alias is
    // reported as unused.
    QTest::newRow("two aliases of one sound: the last counts")
        << Files{{"SKININFO.txt", "{ name = Blues sprite = BLS7 }"},
                                     {"SNDINFO.txt", "skin/blues/one \"sounds/one.wav\"\n"
                                                     "skin/blues/two \"sounds/two.wav\"\n"
                                                     "$playeralias \"Blues\" male *land skin/blues/one\n"
                                                     "$playeralias \"Blues\" male *land skin/blues/two\n"},
                                     {"sounds/one.wav", "RIFF one"},
                                     {"sounds/two.wav", "RIFF two"}}
        << QStringList{"Blues", "BLS7", "", "", "", "two.wav"}
        << QStringList{"SNDINFO.txt: sound skin/blues/one"};
    // An S_SKIN lump without braces, one key per line, is read like SKININFO and reported as
    // packed again in that form.
    QTest::newRow("an S_SKIN lump alone")
        << Files{{"S_SKIN", "name = Blues\nsprite = BLS7\nface = FCE\n"},
                                     {"sprites/BLS7A0.png", png}}
        << QStringList{"Blues", "BLS7", "FCE", "", "", ""}
        << QStringList{"S_SKIN: the older form of SKININFO, packed again as one"};
    // With no sprite key, the sprite comes from the lump after S_SKIN.txt, which in key order is
    // sprites/BLS7A0.png, giving "BLS7"; OTHRA0 then belongs to no sprite and is left out.
    QTest::newRow("an S_SKIN without a sprite: the next lump's name")
        << Files{{"S_SKIN.txt", "name = Blues\n"},
                                     {"sprites/BLS7A0.png", png},
                                     {"sprites/OTHRA0.png", png}}
        << QStringList{"Blues", "BLS7", "", "", "", ""}
        << QStringList{"S_SKIN.txt: the older form of SKININFO, packed again as one",
                       "sprites/OTHRA0.png"};
}
// clang-format on

// An archive is read as the game reads it, and whatever the window then
// holds can be saved as a project and opened again.
void TestArchiveImport::readAsTheGame()
{
    QFETCH(Files, files);
    QFETCH(QStringList, form);
    QFETCH(QStringList, said);
    WorkDir dir;
    QList<QPair<QString, QByteArray>> entries;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries << qMakePair(it.key(), it.value());
    QVERIFY(writeZip(abs("skin.pk3"), entries));
    QVERIFY(QDir().mkdir("scratch"));
    const ArchiveImport::Result opened = ArchiveImport::open(abs("skin.pk3"), abs("scratch"));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    const SkinInput& in = opened.input;
    // Field order matches the row's form column; an empty *land list compares as an empty string.
    QCOMPARE((QStringList{
                 in.displayName, in.spriteName, in.mugshotSpriteName, in.className, in.authorName,
                 in.sounds[0].isEmpty() ? QString() : QFileInfo(in.sounds[0].first()).fileName()}),
             form);
    for (const QString& line : said)
        QVERIFY2(opened.leftOut.contains(line), qPrintable(opened.leftOut.join('\n')));
    // Only rows that ship BLS7A0 check where that sprite was extracted.
    if (files.contains("sprites/BLS7A0.png"))
        QCOMPARE(in.grid.value("A0").first, abs("scratch/sprites/BLS7A0.png"));

    // Writes the opened input as project JSON and reads it back against the work folder and
    // .baseassets; the reading must succeed and equal the input field for field.
    const skinjson::Reading again =
        skinjson::read(skinjson::write(in, dir.path(), ".baseassets"), dir.path(), ".baseassets");
    QVERIFY2(again.ok, qPrintable(again.error));
    QVERIFY(again.input == in);
}

// Eight sounds of a quarter gigabyte each come from an archive of a few
// megabytes; the limit stops the unpacking at the entry that passes it.
void TestArchiveImport::picturesByContent_data()
{
    // Without its own palette, expected colours come from GamePalette::doom(); with it, the
    // archive gains playpal.lmp and the colours follow the formula in picturesByContent.
    QTest::addColumn<bool>("ownPalette");
    QTest::newRow("Doom's palette") << false;
    QTest::newRow("the archive's PLAYPAL") << true;
}

// Every entry of the sprite's name is what its bytes hold, whatever its
// name, as the game reads it: PNG files named anything, Doom-format
// pictures drawn with the archive's palette (or Doom's) and their header's
// offsets, and entries that are no picture left out.
void TestArchiveImport::picturesByContent()
{
    // Builds an archive whose sprite entries differ in name case, folder, extension and format. It
    // then checks what each grid slot receives: the decoded image, its offsets, and for two slots
    // the PNG colour type.
    QFETCH(bool, ownPalette);
    WorkDir dir;
    // Colour i of the archive's own palette: (i, 255 - i, 7i mod 256).
    QByteArray playpal;
    for (int i = 0; i < 256; ++i)
        playpal += char(i) + QByteArray(1, char(255 - i)) + char((7 * i) & 0xff);
    const auto colour = [&](int index) {
        return ownPalette ? qRgb(index, 255 - index, (7 * index) & 0xff)
                          : GamePalette::doom().colour(index);
    };
    // 2 x 3, offsets (-1, 40): column 0 draws indices 10 and 11 from the
    // top, column 1 index 200 at the bottom.
    const QByteArray doom = doomfixture::picture(2, 3, -1, 40, {{{0, "\x0a\x0b"}}, {{2, "\xc8"}}});
    QImage doomDrawn(2, 3, QImage::Format_ARGB32);
    // Zero is fully transparent, which every pixel outside a post keeps.
    doomDrawn.fill(0);
    doomDrawn.setPixel(0, 0, colour(10));
    doomDrawn.setPixel(0, 1, colour(11));
    doomDrawn.setPixel(1, 2, colour(200));
    QImage red(5, 4, QImage::Format_ARGB32);
    red.fill(qRgb(250, 0, 0));
    const QByteArray png = encoded(red);
    // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk (4 length, 4 type, 13 data, 4
    // CRC), so cutting at 33 puts the offset chunk (3, 9) right after IHDR.
    const QByteArray grabbed = png.left(33) + PngOffset::chunk(3, 9) + png.mid(33);

    // DGUNE1 declares height 8 with a five-pixel post in column 1, and chopped(4) drops the last
    // four bytes, so that post's pixels end outside the data.
    QList<QPair<QString, QByteArray>> files{
        {"SKININFO.txt", "{ name = Dog sprite = dgun }"},
        {"sprites/dguna1.lmp", doom},     // lower case, .lmp
        {"sprites/DGUNA2A8", doom},       // no extension, mirrored
        {"sprites/DGUNB1.raw", grabbed},  // a PNG under another name
        {"DGUNC1.png", png},              // at the root
        {"sprites/DGUND1.txt", "not a picture"},
        {"sprites/DGUNE1.lmp",  // a post's pixels past the end
         doomfixture::picture(2, 8, 0, 0, {{}, {{0, "\x01\x02\x03\x04\x05"}}}).chopped(4)}};
    // The formula's 768 bytes are followed by 768 more; only the first 256 colours are expected to
    // be used.
    if (ownPalette)
        files << qMakePair(QStringLiteral("playpal.lmp"), playpal + QByteArray(768, '\x55'));
    QVERIFY(writeZip(abs("dog.pk3"), files));
    QVERIFY(QDir().mkdir("scratch"));
    const ArchiveImport::Result opened = ArchiveImport::open(abs("dog.pk3"), abs("scratch"));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    const SkinInput& in = opened.input;

    // Slot, the picture drawn there and its offsets.
    const auto check = [&](const QString& key, const QImage& expected,
                           const std::optional<SpriteOffset>& offset, int colourType) {
        // Each slot must point at a PNG extracted into scratch. A colourType of -1 skips the type
        // check; 3 is PNG's indexed type, so A0 and A7 must be written as palette images.
        const QString path = in.grid.value(key).first;
        QVERIFY2(path.startsWith(abs("scratch/")) && path.endsWith(".png"), qPrintable(path));
        const QByteArray bytes = WorkDir::readFile(path);
        if (colourType >= 0)
            QCOMPARE(PngChunks::read(bytes).colourType, colourType);
        QCOMPARE(QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
        // An absent offset must stay absent rather than become (0, 0).
        QCOMPARE(in.offsets.value(key)[0].has_value(), offset.has_value());
        if (offset)
            QCOMPARE(*in.offsets.value(key)[0], *offset);
    };
    check("A0", doomDrawn, SpriteOffset{-1, 40}, 3);                        // rotation 1
    check("A7", doomDrawn, SpriteOffset{-1, 40}, 3);                        // rotation 2
    // Mirroring gives x' = 2 - (-1) - 1 = 2, with y unchanged at 40.
    check("A1", doomDrawn.mirrored(true, false), SpriteOffset{2, 40}, -1);  // 8: mirrored
    check("B0", red, SpriteOffset{3, 9}, -1);
    // A PNG without an offset chunk yields no offset.
    check("C0", red, std::nullopt, -1);
    // D and E hold no readable picture, so no frame is made for them.
    QCOMPARE(in.frames, (QStringList{"A", "B", "C"}));
    QVERIFY2(opened.leftOut.contains("sprites/DGUND1.txt: it is no picture the game reads"),
             qPrintable(opened.leftOut.join('\n')));
    QVERIFY2(opened.leftOut.contains("sprites/DGUNE1.lmp: column 1 of the Doom-format picture "
                                     "runs past the end of its data"),
             qPrintable(opened.leftOut.join('\n')));
    // playpal.lmp is reported only in the row whose archive contains it.
    QCOMPARE(opened.leftOut.contains("playpal.lmp"), ownPalette);

    // Packed again, the game draws the same pictures there.
    const Files packed = pack(in, "out");
    // The sprite name keeps its typed lower case; packed again, the decoded Doom picture keeps its
    // pixels, and its offsets are stored in the PNG's grab chunk.
    const QByteArray a1 = packed.value("sprites/standing/dgunA1.png");
    QCOMPARE(QImage::fromData(a1, "PNG").convertToFormat(QImage::Format_ARGB32), doomDrawn);
    QCOMPARE(*GrabChunk::read(a1), (SpriteOffset{-1, 40}));
}

void TestArchiveImport::unpackLimit()
{
    // Four 3000-byte sounds, all in the one $random that *land uses, are opened first with a limit
    // of 8000 bytes and then with 20000.
    WorkDir dir;
    QByteArray sndinfo;
    QList<QPair<QString, QByteArray>> entries{{"SKININFO.txt", "{ name = Blues sprite = BLS7 }"}};
    for (int i = 0; i < 4; ++i) {
        sndinfo += QStringLiteral("skin/blues/s%1 \"sounds/s%1.wav\"\n").arg(i).toUtf8();
        entries << qMakePair(QStringLiteral("sounds/s%1.wav").arg(i), QByteArray(3000, 'x'));
    }
    sndinfo +=
        "$random skin/blues/all { skin/blues/s0 skin/blues/s1 skin/blues/s2 skin/blues/s3 }\n"
        "$playeralias \"Blues\" male *land skin/blues/all\n";
    entries << qMakePair(QStringLiteral("SNDINFO.txt"), sndinfo);
    QVERIFY(writeZip(abs("big.pk3"), entries));
    QVERIFY(QDir().mkdir("scratch"));

    // The sounds alone reach 9000 bytes at s2.wav, past 8000, so the import stops there. The
    // message shows 3000 / 1024 = 2.93 KiB and 8000 / 1024 = 7.81 KiB.
    ArchiveImport::Result opened = ArchiveImport::open(abs("big.pk3"), abs("scratch"), 8000);
    QVERIFY(!opened.ok);
    QVERIFY2(opened.error.startsWith("Cannot open '" + abs("big.pk3")
                                     + "': its files would take more than 9.")
                 && opened.error.contains("('sounds/s2.wav' alone takes 2.93 KiB), and at most "
                                          "7.81 KiB may be unpacked into '"
                                          + abs("scratch") + "'"),
             qPrintable(opened.error));
    // The entry that passes the limit is never written.
    QVERIFY(!QFileInfo::exists("scratch/sounds/s2.wav"));

    opened = ArchiveImport::open(abs("big.pk3"), abs("scratch"), 20000);
    QVERIFY2(opened.ok, qPrintable(opened.error));
    // With the larger limit, all four files of the $random are found for *land.
    QCOMPARE(opened.input.sounds[0].size(), 4);
}

// QTEST_MAIN supplies a main that runs every private slot; the .moc include brings in the
// meta-object code that Q_OBJECT needs for this class.
QTEST_MAIN(TestArchiveImport)
#include "tst_archiveimport.moc"
