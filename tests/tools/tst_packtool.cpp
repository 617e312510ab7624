// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "packager/pngoffset.h"
#include "skin/grabchunk.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/toolrun.h"
#include "tests/support/unprivileged.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>

// morvadel-pack as built: the archive it writes against the one "Process
// Skin" writes for the same skin, its messages and exit statuses, and what
// it leaves on disk.
class TestPackTool : public QObject {
    Q_OBJECT

private slots:
    // Each *_data slot fills a table whose rows QtTest runs one by one through the slot of the
    // same name without the suffix, read back there with QFETCH.
    void sameArchiveAsWindow_data();
    void sameArchiveAsWindow();
    void outcomes_data();
    void outcomes();
    // The slots below stand alone, each building its own working directory and inputs.
    void oldArchive();
    void unreadableDescription();
    void descriptionThatIsNoFile();
    void noTemporaryFolder();
    void scratchFolderNameIsAnyFolder();
};

namespace {

// One skin as the form holds it. Paths are relative to the working
// directory, which is also the description's folder; sprites and sounds
// left out keep their start values.
struct Skin {
    QString authorName, displayName, spriteName, crouchSpriteName;
    // These start values are also written into the description by describe, so the tool always
    // sees them as explicit fields.
    QString className = QStringLiteral("Megaman");
    QString gender = QStringLiteral("Male");
    QString mugshotSpriteName, mugshot;
    QString frames = QStringLiteral("ABCDEFGH");
    int rotations = 5;
    bool invert = false;
    // In describe, the first two characters of a key are the JSON group and the text from index 3
    // on is the field name, so "A0.standing" becomes sprites.A0.standing.
    QMap<QString, QString> sprites;     // "A0.standing" -> path
    QMap<QString, QStringList> sounds;  // "pain" -> paths
    QMap<QString, QPoint> offsets;      // "A0.standingOffset" -> (x, y)
};

// The order matters: fill pairs soundKeys[i] with lists[i], so land goes to skinLandTrueName and
// taunt to skinTauntTrueName.
const QStringList soundKeys{"land", "hland", "pain", "crit", "death", "critDie", "jump", "taunt"};

// Builds the JSON description the tool reads from the same Skin that fill puts into the window, so
// both sides start from one value.
QJsonObject describe(const Skin& s)
{
    QJsonObject sprites;
    for (auto it = s.sprites.begin(); it != s.sprites.end(); ++it) {
        const QString key = it.key().left(2);
        // value() on an absent key gives an empty object, so the first sprite of a group creates
        // it; the copy is edited and must be inserted back.
        QJsonObject entry = sprites.value(key).toObject();
        entry.insert(it.key().mid(3), it.value());
        sprites.insert(key, entry);
    }
    // Offsets run after sprites and merge into the same group: "A2.standing" and
    // "A2.standingOffset" (5,6) give "A2": {"standing": path, "standingOffset": [5, 6]}; an offset
    // with no sprite, such as B4, makes a group of its own.
    for (auto it = s.offsets.begin(); it != s.offsets.end(); ++it) {
        const QString key = it.key().left(2);
        QJsonObject entry = sprites.value(key).toObject();
        entry.insert(it.key().mid(3), QJsonArray{it.value().x(), it.value().y()});
        sprites.insert(key, entry);
    }
    // Each list keeps its order, which is the index the tool names in errors such as
    // sounds.crit[1].
    QJsonObject sounds;
    for (auto it = s.sounds.begin(); it != s.sounds.end(); ++it)
        sounds.insert(it.key(), QJsonArray::fromStringList(it.value()));
    // Every field is written even when empty, so an empty crouchSpriteName or mugshot reaches the
    // tool as "" rather than as a missing key.
    return QJsonObject{{"authorName", s.authorName},
                       {"displayName", s.displayName},
                       {"spriteName", s.spriteName},
                       {"crouchSpriteName", s.crouchSpriteName},
                       {"className", s.className},
                       {"gender", s.gender},
                       {"mugshotSpriteName", s.mugshotSpriteName},
                       {"mugshot", s.mugshot},
                       {"frames", s.frames},
                       {"rotations", s.rotations},
                       {"invert", s.invert},
                       {"sprites", sprites},
                       {"sounds", sounds}};
}

// Fills the window as a user would, the file dialogs' answers being
// absolute paths and the picks the slicer's relative ones.
void fill(MainWindow& w, const Skin& s)
{
    // Resolves against the current directory, which the struct's comment makes the description's
    // folder, so window and tool read the same files.
    const auto absolute = [](const QString& path) {
        return QDir::current().absoluteFilePath(path);
    };
    w.skinAuthorName->setText(s.authorName);
    w.skinDisplayName->setText(s.displayName);
    w.skinSpriteName->setText(s.spriteName);
    w.skinCrouchSpriteName->setText(s.crouchSpriteName);
    w.skinClassName->setText(s.className);
    w.skinMugshotSpriteName->setText(s.mugshotSpriteName);
    // An empty mugshot stays a null string; resolving "" would give the folder's own path instead.
    w.skinMugshotTrueName = s.mugshot.isEmpty() ? QString() : absolute(s.mugshot);
    (s.gender == "Female"  ? w.genderFemale
     : s.gender == "Other" ? w.genderOther
                           : w.genderMale)
        ->setChecked(true);
    (s.rotations == 1   ? w.skinRotations1
     : s.rotations == 8 ? w.skinRotations8
                        : w.skinRotations5)
        ->setChecked(true);
    // Any gender other than Female or Other checks Male, and any rotation count other than 1 or 8
    // checks five, matching describe only for those values.
    w.skinInvert->setChecked(s.invert);
    // The frame list is cleared first, since appending to the window's own start frames would add
    // to them rather than replace them.
    w.skinFrameButton.clear();
    for (const QChar c : s.frames)
        w.skinFrameButton << QString(c);
    for (auto it = s.sprites.begin(); it != s.sprites.end(); ++it) {
        // operator[] creates the pair on first use; a key ending in "standing" fills first,
        // anything else, such as "C0.crouching", fills second.
        SpritePaths& paths = w.skinDictionary[it.key().left(2)];
        (it.key().endsWith("standing") ? paths.first : paths.second) = it.value();
    }
    // Index 0 takes keys containing "standing" and 1 the rest, so "B0.crouchingOffset" (-2,3)
    // lands in skinOffsets["B0"][1].
    for (auto it = s.offsets.begin(); it != s.offsets.end(); ++it)
        w.skinOffsets[it.key().left(2)][it.key().contains("standing") ? 0 : 1] =
            SpriteOffset{it.value().x(), it.value().y()};
    // This array's order is the order of soundKeys; the loop below relies on both having eight
    // members.
    QStringList* lists[] = {&w.skinLandTrueName, &w.skinHLandTrueName, &w.skinPainTrueName,
                            &w.skinCritTrueName, &w.skinDeathTrueName, &w.skinCritDieTrueName,
                            &w.skinJumpTrueName, &w.skinTauntTrueName};
    for (int i = 0; i < soundKeys.size(); ++i) {
        // Each list is cleared so keys absent from s.sounds end empty: value() returns an empty
        // list for them.
        lists[i]->clear();
        for (const QString& path : s.sounds.value(soundKeys[i]))
            *lists[i] << absolute(path);
    }
}

// MORVADEL_PACK is the path of the built tool, given to runTool, which returns its output, errors
// and exit code.
ToolRun pack(const QStringList& arguments)
{
    return runTool(QStringLiteral(MORVADEL_PACK), arguments);
}

bool writeDescription(const QString& path, const QJsonObject& description)
{
    return WorkDir::writeFile(path, QJsonDocument(description).toJson());
}

// The files every skin of these tests may use.
bool writeInputs()
{
    // The && chain stops at the first write that fails, and the caller's QVERIFY then fails the
    // row.
    return WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 31, 40, 0x10ff20ffu)
           && WorkDir::writePng(".tempassets/spritesheet_piece_1.png", 1, 1, 0xff0010ffu)
           && WorkDir::writePng("art/wide sprite.png", 48, 64, 0x2020ffffu)
           && WorkDir::writePng("art/hand set.png", 20, 30, 0x40ff40ffu) &&
           [] {
               QString error;
               // Stores the offset -3,40 in the file itself; the "offsets set and kept" row
               // expects it back on the slot that sets none.
               return PngOffset::setInFile("art/hand set.png", -3, 40, &error)
                      == PngOffset::Result::Written;
           }()
           && WorkDir::writePng("faces/MUGSHOT1.png", 32, 32)
           && WorkDir::writeFile("audio/boots.wav", "RIFF boots")
           && WorkDir::writeFile("audio/ouch.ogg", "OggS ouch")
           && WorkDir::writeFile("audio/yell.mp3", "ID3 yell")
           && WorkDir::writeFile("stock/MEGAPAIN.wav", "RIFF built in");
}

}  // namespace

// Lets QTest::addColumn<Skin> and QFETCH carry a Skin through the data table.
Q_DECLARE_METATYPE(Skin)

void TestPackTool::sameArchiveAsWindow_data()
{
    QTest::addColumn<Skin>("skin");
    // True leaves out --base-assets, so the tool uses its installed base assets; false points it
    // at .baseassets.
    QTest::addColumn<bool>("installedBaseAssets");
    QTest::addColumn<QStringList>("grabs");  // "<entry>=<x>,<y>" in the archive

    // Only the two fields with no usable start value are set; everything else keeps the struct's
    // defaults.
    Skin start;
    start.displayName = "Blues";
    start.spriteName = "BLS7";
    QTest::newRow("start values, installed base assets") << start << true << QStringList();

    Skin full;
    full.authorName = "Grimblewick";
    full.displayName = "Steel Fox";
    full.spriteName = "STFX";
    full.crouchSpriteName = "STFC";
    full.className = "Protoman";
    full.gender = "Female";
    full.mugshotSpriteName = "FCE";
    full.mugshot = "faces/MUGSHOT1.png";
    // '[' is taken as a frame character here, and "[6.standing" below is a sprite key for it.
    full.frames = "AC[";
    full.invert = true;
    full.sprites = {{"A4.standing", ".tempassets/spritesheet_piece_0.png"},
                    {"C0.crouching", ".tempassets/spritesheet_piece_1.png"},
                    {"[6.standing", "art/wide sprite.png"}};
    // pain mixes a file from stock with one from audio, and taunt reuses boots.wav, so one file
    // appears in two lists.
    full.sounds = {{"land", {"audio/boots.wav"}},
                   {"pain", {"stock/MEGAPAIN.wav", "audio/ouch.ogg"}},
                   {"taunt", {"audio/yell.mp3", "audio/boots.wav"}}};
    QTest::newRow("five rotations inverted, mugshot, sounds") << full << false << QStringList();

    Skin eight = full;
    eight.rotations = 8;
    eight.invert = false;
    eight.gender = "Other";
    // 26 letters plus '[', ']' and '^' make 29 frames.
    eight.frames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^";
    eight.sounds = {};
    // Every sound key gets the same two files.
    for (const QString& key : soundKeys)
        eight.sounds.insert(key, {"audio/boots.wav", "audio/ouch.ogg"});
    QTest::newRow("eight rotations, every frame, every sound") << eight << false << QStringList();

    // A file with offsets of its own keeps them unless the slot sets others.
    Skin offsets = start;
    offsets.crouchSpriteName = "BLSC";
    offsets.frames = "AB";
    // A1 and A2 both use hand set.png with its own offset -3,40; only A2 sets another.
    offsets.sprites = {{"A1.standing", "art/hand set.png"},
                       {"A2.standing", "art/hand set.png"},
                       {"B0.crouching", ".tempassets/spritesheet_piece_0.png"}};
    // B4 has an offset but no sprite and sits at the 16-bit limits; its expected archive entry
    // still carries 32767,-32767.
    offsets.offsets = {{"A2.standingOffset", QPoint(5, 6)},
                       {"B0.crouchingOffset", QPoint(-2, 3)},
                       {"B4.standingOffset", QPoint(32767, -32767)}};
    QTest::newRow("offsets set and kept")
        << offsets << false
        << QStringList{"sprites/standing/BLS7A8A2.png=-3,40", "sprites/standing/BLS7A7A3.png=5,6",
                       "sprites/crouching/BLSCB1.png=-2,3",
                       "sprites/standing/BLS7B5.png=32767,-32767"};
}

// Packs one skin twice, once by pressing Process Skin and once with the tool, and requires the
// same entries, bytes and compression methods in both archives.
void TestPackTool::sameArchiveAsWindow()
{
    QFETCH(Skin, skin);
    QFETCH(bool, installedBaseAssets);
    QFETCH(QStringList, grabs);
    WorkDir dir;
    QVERIFY(writeInputs());
    // Spaces are removed and the name lowered: "Steel Fox" gives "steelfox-skin.pk3".
    const QString fileName =
        QString(skin.displayName).remove(' ').toLower() + QStringLiteral("-skin.pk3");

    {
        // Window and dialogs live in an inner block, so they are gone before the tool runs.
        MainWindow w;
        ScriptedDialogs dialogs;
        fill(w, skin);
        // The directory dialog answers with the absolute "window" folder, which must exist before
        // the button is pressed.
        dialogs.directoryAnswers << dir.filePath("window");
        QVERIFY(QDir().mkdir("window"));
        QTest::mousePress(w.processSkinButton, Qt::LeftButton);
        // Exactly one message box may appear, the success one, with the archive's absolute path.
        QCOMPARE(dialogs.boxes(), QStringList{"information: Skin generated successfully at '"
                                              + dir.filePath("window/" + fileName) + "'."});
    }

    QVERIFY(writeDescription("skin.json", describe(skin)));
    QStringList arguments{"skin.json", "--out", "tool"};
    if (!installedBaseAssets)
        arguments << "--base-assets"
                  << ".baseassets";
    const ToolRun run = pack(arguments);
    // A clean run writes nothing to stderr, exits 0 and prints only the relative archive path and
    // a newline.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "tool/" + fileName + "\n");
    // The tool must leave no "library" entry in the working directory.
    QVERIFY(!QFileInfo::exists("library"));
    // Hidden entries are listed too, so any leftover staging file beside the archive fails the
    // comparison.
    QCOMPARE(QDir("tool").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{fileName});

    QList<ZipContents::Entry> fromWindow, fromTool;
    QString error;
    QVERIFY2(ZipContents::read("window/" + fileName, &fromWindow, &error), qPrintable(error));
    QVERIFY2(ZipContents::read("tool/" + fileName, &fromTool, &error), qPrintable(error));
    // At least eleven entries, so two nearly empty archives cannot pass as equal.
    QVERIFY(fromWindow.size() > 10);
    // Names are compared as ordered lists, so entry order must match too.
    QCOMPARE(ZipContents::names(fromTool), ZipContents::names(fromWindow));
    QMap<QString, ZipContents::Entry> byName;
    for (const ZipContents::Entry& entry : fromWindow)
        byName.insert(entry.name, entry);
    for (const ZipContents::Entry& entry : fromTool) {
        // byName[...] on a name the window lacks would give an empty entry; the names check above
        // already excludes that case.
        QVERIFY2(entry.data == byName[entry.name].data, qPrintable(entry.name));
        QCOMPARE(entry.method, byName[entry.name].method);
    }
    for (const QString& grab : grabs) {
        // The part before '=' is the entry name; the rebuilt "name=x,y" must equal the whole grab
        // text, e.g. "sprites/crouching/BLSCB1.png=-2,3".
        const QString name = grab.section('=', 0, 0);
        QVERIFY2(byName.contains(name), qPrintable(name));
        const std::optional<SpriteOffset> offset = GrabChunk::read(byName[name].data);
        QVERIFY(offset);
        QCOMPARE(QStringLiteral("%1=%2,%3").arg(name).arg(offset->x).arg(offset->y), grab);
    }
}

// clang-format off
void TestPackTool::outcomes_data()
{
    QTest::addColumn<QByteArray>("json");          // empty: no description at all
    QTest::addColumn<QStringList>("arguments");    // after "skin.json --out out"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");              // %1: the working directory
    QTest::addColumn<QStringList>("leftOut");      // entries the archive must not hold

    // The smallest description that passes every check.
    const QString valid = R"("displayName": "Blues", "spriteName": "BLS7")";
    // json("") gives {"displayName": "Blues", "spriteName": "BLS7"}; any other text is joined
    // after a comma.
    const auto json = [&](const QString& more) {
        return ("{" + valid + (more.isEmpty() ? "" : ", " + more) + "}").toUtf8();
    };
    // One line each, saying what the option leaves out.
    const QString crouchingWarning = "morvadel-pack: warning: Please enter a 4 digit crouching "
                                     "sprite name. (--ignore-warnings skips the crouching sprites)\n";
    const QString mugshotWarning = "morvadel-pack: warning: Please enter a 3 digit mugshot sprite "
                                   "name. (--ignore-warnings skips the mugshot sprite)\n";
    // A crouching sprite given while crouchSpriteName stays empty, which triggers the crouching
    // warning.
    const QString givenCrouching = R"("sprites": {"B2": {"crouching": "art/sprite.png"}})";
    const QString mugshot = R"("mugshot": "faces/MUGSHOT1.png")";

    QTest::newRow("valid") << json("") << QStringList{} << 0 << QString() << QStringList{};
    // Check errors exit with 1 and print one line with the tool's prefix.
    QTest::newRow("check error")
        << QByteArray(R"({"spriteName": "BLS7"})") << QStringList{} << 1
        << "morvadel-pack: Please enter a skin display name.\n" << QStringList{};
    // Both the two-character sprite name and the empty class fail; only the sprite-name message is
    // printed.
    QTest::newRow("first failing check only")
        << QByteArray(R"({"displayName": "Blues", "spriteName": "BL", "className": ""})")
        << QStringList{} << 1 << "morvadel-pack: Please enter a 4 character sprite name.\n"
        << QStringList{};
    QTest::newRow("one frame, worded as in the window")
        << json(R"("frames": "A")") << QStringList{} << 1
        << "morvadel-pack: Please add a second frame: the game removes a skin with fewer than "
           "two frames.\n"
        << QStringList{};
    // A mugshot with no mugshot sprite name: a warning alone exits with 2.
    QTest::newRow("warning stops") << json(mugshot) << QStringList{} << 2 << mugshotWarning
                                   << QStringList{};
    // With --ignore-warnings the same warning is still printed, the run exits 0 and the mugshot's
    // parts are left out of the archive.
    QTest::newRow("warning ignored") << json(mugshot) << QStringList{"--ignore-warnings"} << 0
                                     << mugshotWarning
                                     << QStringList{"graphics/", "TEXTURES.txt"};
    QTest::newRow("given crouching sprite without crouching name")
        << json(givenCrouching) << QStringList{} << 2 << crouchingWarning << QStringList{};
    QTest::newRow("given crouching sprite, warning ignored")
        << json(givenCrouching) << QStringList{"--ignore-warnings"} << 0 << crouchingWarning
        << QStringList{"sprites/crouching/"};
    // A sprite picked from .tempassets warns the same way, and the warning appears once.
    QTest::newRow("picked crouching sprite, warned about once")
        << json(R"("sprites": {"C0": {"crouching": ".tempassets/spritesheet_piece_1.png"}})")
        << QStringList{"--ignore-warnings"} << 0 << crouchingWarning
        << QStringList{"sprites/crouching/"};
    // With an empty class too, only the warning is printed and the exit code is 2, so the warning
    // check runs before the class check.
    QTest::newRow("crouching warning comes before the class test")
        << json(givenCrouching + R"(, "className": "")") << QStringList{} << 2 << crouchingWarning
        << QStringList{};
    // Here the sprite-name error wins with exit 1 and no warning, so the crouching warning comes
    // after the sprite-name checks.
    QTest::newRow("crouching warning comes after the sprite-name tests")
        << QByteArray(R"({"displayName": "Blues", "spriteName": "BL S", )"
                      R"("sprites": {"A0": {"crouching": "art/sprite.png"}}})")
        << QStringList{} << 1 << "morvadel-pack: Invalid characters in skin sprite name.\n"
        << QStringList{};
    // Once the warning is ignored, the class error follows it on stderr and the exit code becomes
    // 1.
    QTest::newRow("ignored warning, then the crouching class error")
        << json(givenCrouching + R"(, "className": "")") << QStringList{"--ignore-warnings"} << 1
        << crouchingWarning + "morvadel-pack: Please enter a class.\n" << QStringList{};
    // Q is not among the default frames ABCDEFGH, so no warning is given and no crouching entries
    // are written.
    QTest::newRow("crouching sprite of a frame not in the list")
        << json(R"("sprites": {"Q0": {"crouching": "art/sprite.png"}})") << QStringList{} << 0
        << QString() << QStringList{"sprites/crouching/"};
    // %1 is replaced with the working directory before comparing, so the message carries the
    // absolute path.
    QTest::newRow("missing sprite named with its place")
        << json(R"("sprites": {"C5": {"standing": "art/gone.png"}})") << QStringList{} << 1
        << "morvadel-pack: skin.json: sprites.C5.standing: Cannot open '%1/art/gone.png'\n"
        << QStringList{};
    // Opened for reading, a FIFO waits for a writer for good.
    QTest::newRow("sprite that is a FIFO, named with its place")
        << json(R"("sprites": {"C5": {"standing": "art/pipe.png"}})") << QStringList{} << 1
        << "morvadel-pack: skin.json: sprites.C5.standing: Cannot open '%1/art/pipe.png': it is "
           "not a regular file.\n"
        << QStringList{};
    // The index counts from zero: gone.wav is the second file of crit, so the place is
    // sounds.crit[1].
    QTest::newRow("sound named with its place")
        << json(R"("sounds": {"crit": ["audio/boots.wav", "audio/gone.wav"]})") << QStringList{}
        << 1 << "morvadel-pack: skin.json: sounds.crit[1]: Cannot open '%1/audio/gone.wav'\n"
        << QStringList{};
    // SPRITE01.png is written 12x20 in outcomes, so it fails the 32x32 rule.
    QTest::newRow("mugshot of the wrong size named with its place")
        << json(R"("mugshotSpriteName": "FCE", "mugshot": "art/SPRITE01.png")") << QStringList{}
        << 1 << "morvadel-pack: Mugshot sprite must be 32x32 pixels\n" << QStringList{};
    // The first base asset looked for is BLS7A1.png, and it is reported with the folder given.
    QTest::newRow("missing base assets")
        << json("") << QStringList{"--base-assets", "nowhere"} << 1
        << "morvadel-pack: Cannot open 'nowhere/BLS7A1.png'\n" << QStringList{};
    // A five-character name is refused while reading the description, before any check runs.
    QTest::newRow("sprite name longer than the window's field")
        << QByteArray(R"({"displayName": "Blues", "spriteName": "BLS7X"})") << QStringList{} << 1
        << "morvadel-pack: skin.json: spriteName: longer than 4 characters\n" << QStringList{};
    QTest::newRow("description error")
        << json(R"("rotations": 3)") << QStringList{} << 1
        << "morvadel-pack: skin.json: rotations: expected 1, 5 or 8\n" << QStringList{};
    // An empty json column means outcomes writes no skin.json at all.
    QTest::newRow("no description")
        << QByteArray() << QStringList{} << 1
        << "morvadel-pack: Cannot open 'skin.json': No such file or directory.\n" << QStringList{};
    // art/sprite.png is a file, so no folder can be made below it; this --out comes after the
    // default one, and the message shows the later one is used.
    QTest::newRow("output folder cannot be made")
        << json("") << QStringList{"--out", "art/sprite.png/out"} << 1
        << "morvadel-pack: Cannot create the folder 'art/sprite.png/out': Not a directory.\n"
        << QStringList{};
    QTest::newRow("damaged mugshot: one line, libpng's words in it")
        << json(R"("mugshotSpriteName": "FCE", "mugshot": "faces/CUTFACE1.png")") << QStringList{}
        << 1 << "morvadel-pack: Cannot open '%1/faces/CUTFACE1.png': the image data is damaged or "
                "cut off (the file ends too early).\n" << QStringList{};
    // boots.wav holds only "RIFF boots", so reading it as a sprite fails.
    QTest::newRow("sprite that is no image")
        << json(R"("sprites": {"A0": {"standing": "audio/boots.wav"}})") << QStringList{} << 1
        << "morvadel-pack: Cannot read '%1/audio/boots.wav': the file is not a PNG image.\n"
        << QStringList{};
}
// clang-format on

void TestPackTool::outcomes()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QStringList, leftOut);
    WorkDir dir;
    QVERIFY(writeInputs());
    // Extra inputs that only these rows use: a plain sprite, a wrongly sized mugshot, a cut-off
    // PNG and a FIFO.
    QVERIFY(WorkDir::writePng("art/sprite.png", 12, 20));
    QVERIFY(WorkDir::writePng("art/SPRITE01.png", 12, 20));
    QVERIFY(WorkDir::writeDamagedPng("faces/CUTFACE1.png", 32, 32, WorkDir::PngDamage::CutOff));
    QCOMPARE(::mkfifo("art/pipe.png", 0644), 0);
    if (!json.isEmpty())
        QVERIFY(WorkDir::writeFile("skin.json", json));
    // Taken before the run, so a failing run can be shown to leave the disk as it was.
    const QStringList before = WorkDir::snapshot();

    const ToolRun run =
        pack(QStringList{"skin.json", "--out", "out", "--base-assets", ".baseassets"} + arguments);

    // Rows write %1 for the working directory; it is filled in here.
    QCOMPARE(run.err, QString(err).replace("%1", dir.path()));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(!QFileInfo::exists("library"));
    const QString archive = QStringLiteral("out/blues-skin.pk3");
    if (exitCode != 0) {
        // Nothing is written; only the output folder may have been made.
        QCOMPARE(run.out, QString());
        // Only the entry that starts with "./out " is dropped, the out folder itself; any file
        // written inside it would still break the comparison.
        QStringList after = WorkDir::snapshot();
        after.erase(std::remove_if(after.begin(), after.end(),
                                   [](const QString& e) { return e.startsWith("./out "); }),
                    after.end());
        QCOMPARE(after, before);
        return;
    }
    // A successful run prints the archive path, which must hold SKININFO.txt and none of the row's
    // left-out entries.
    QCOMPARE(run.out, archive + "\n");
    QList<ZipContents::Entry> entries;
    QString error;
    QVERIFY2(ZipContents::read(archive, &entries, &error), qPrintable(error));
    const QStringList names = ZipContents::names(entries);
    QVERIFY(names.contains("SKININFO.txt"));
    for (const QString& name : leftOut)
        QVERIFY2(!names.contains(name), qPrintable(name));
}

void TestPackTool::oldArchive()
{
    WorkDir dir;
    // An archive already at the output path, with contents no run writes.
    QVERIFY(WorkDir::writeFile("out/blues-skin.pk3", "old archive"));
    // A text file with a .png name lets the checks pass and fails only while packaging.
    QVERIFY(WorkDir::writeFile("not an image.png", "text"));
    QVERIFY(writeDescription(
        "skin.json",
        {{"displayName", "Blues"},
         {"spriteName", "BLS7"},
         {"sprites", QJsonObject{{"D0", QJsonObject{{"standing", "not an image.png"}}}}}}));
    const QStringList arguments{"skin.json", "--out", "out", "--base-assets", ".baseassets"};

    // Packaging fails after the checks have passed: the old archive stays.
    ToolRun run = pack(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("not an image.png"), qPrintable(run.err));
    // The old archive's bytes are unchanged after the failed run.
    QCOMPARE(WorkDir::readFile("out/blues-skin.pk3"), QByteArray("old archive"));
    // No partial or temporary file is left beside it.
    QCOMPARE(QDir("out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"blues-skin.pk3"});

    // A complete new archive replaces it.
    QVERIFY(WorkDir::writePng("not an image.png", 8, 8));
    run = pack(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The D0 standing sprite is now in the archive, so the new file has replaced the old one
    // rather than sitting beside it.
    QVERIFY(ZipContents::dataByName("out/blues-skin.pk3").contains("sprites/standing/BLS7D1.png"));
    QCOMPARE(QDir("out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"blues-skin.pk3"});
}

// Permission bits mean nothing to root: the tool runs as an ordinary user.
void TestPackTool::unreadableDescription()
{
    WorkDir dir;
    QVERIFY(writeDescription("skin.json", {{"displayName", "Blues"}, {"spriteName", "BLS7"}}));
    // Mode 0 removes every permission bit, so opening fails for anyone but root.
    QCOMPARE(::chmod("skin.json", 0), 0);
    // The ordinary user must be able to reach the working directory to run the tool there at all.
    QVERIFY(Unprivileged::openToAll(dir.path()));
    // 2>&1 comes before >/dev/null, so stderr goes into the pipe and stdout is thrown away.
    const QString command =
        QStringLiteral("'%1' skin.json --out out 2>&1 >/dev/null").arg(MORVADEL_PACK);
    // The lambda runs through Unprivileged, so the tool meets the permission bits, and its result
    // is the captured stderr.
    const QString err = Unprivileged::run([&] {
        std::FILE* pipe = ::popen(command.toLocal8Bit().constData(), "r");
        if (!pipe)
            return QStringLiteral("no pipe");
        QByteArray text;
        char buffer[1024];
        // fread returns 0 at end of output, which ends the loop; each chunk is appended with its
        // length.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, int(n));
        ::pclose(pipe);
        return QString::fromLocal8Bit(text);
    });
    QCOMPARE(err, QStringLiteral("morvadel-pack: Cannot open 'skin.json': Permission denied.\n"));
    // The tool stops before making the output folder.
    QVERIFY(!QFileInfo::exists("out"));
}

// A FIFO would hold the tool at its open for good, a folder is no file: both
// are refused at once with the reason.
void TestPackTool::descriptionThatIsNoFile()
{
    WorkDir dir;
    QCOMPARE(::mkfifo("skin.json", 0644), 0);
    QVERIFY(QDir().mkdir("folder.json"));
    // The FIFO and the folder must each fail at once with exit 1; the FIFO would otherwise keep
    // the run waiting on its open.
    for (const QString& name : QStringList{"skin.json", "folder.json"}) {
        const ToolRun run = pack({name, "--out", "out"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err,
                 QStringLiteral("morvadel-pack: Cannot open '%1': it is not a regular file.\n")
                     .arg(name));
    }
    // Neither run creates the output folder.
    QVERIFY(!QFileInfo::exists("out"));
}

// The staging folder goes below the system's temporary folder: when none can
// be made there, the message names the folder.
void TestPackTool::noTemporaryFolder()
{
    WorkDir dir;
    QVERIFY(writeDescription("skin.json", {{"displayName", "Blues"}, {"spriteName", "BLS7"}}));
    // A plain file that TMPDIR points at below, so no folder can be made inside it.
    QVERIFY(WorkDir::writeFile("not a folder", "text"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", dir.filePath("not a folder"));
    process.setProcessEnvironment(environment);
    // QProcess is used directly here because the environment must change, which the pack helper
    // gives no way to do.
    process.start(MORVADEL_PACK, {"skin.json", "--out", "out", "--base-assets", ".baseassets"});
    // Waits up to 120000 ms, two minutes, before the test fails.
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
             QStringLiteral("morvadel-pack: Cannot create a temporary folder in '%1': Not a "
                            "directory.\n")
                 .arg(dir.filePath("not a folder")));
    // No archive appears when staging cannot start.
    QVERIFY(!QFileInfo::exists("out/blues-skin.pk3"));
}

// The tool has no scratch folder of the window's: a folder of that name is a
// folder like any other, and the archive stays where it was written.
void TestPackTool::scratchFolderNameIsAnyFolder()
{
    WorkDir dir;
    QVERIFY(writeDescription("skin.json", {{"displayName", "Blues"}, {"spriteName", "BLS7"}}));
    // Both a top-level .tempassets and one nested under mods are used as output folders.
    for (const QString& out : {QStringLiteral(".tempassets"), QStringLiteral("mods/.tempassets")}) {
        const ToolRun run = pack({"skin.json", "--out", out, "--base-assets", ".baseassets"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, out + "/blues-skin.pk3\n");
        // The archive is still at the path printed, with its SKININFO.txt.
        QVERIFY(ZipContents::dataByName(out + "/blues-skin.pk3").contains("SKININFO.txt"));
    }
}

// Makes the test's main function, which runs every private slot in order.
QTEST_MAIN(TestPackTool)
#include "tst_packtool.moc"
