// SPDX-License-Identifier: GPL-3.0-or-later
// morvadel-check as built: its lines, its JSON and its exit statuses on
// archives the packager made and then broken in one way each.
#include "packager/skinpackager.h"
#include "tests/support/doomfixture.h"
#include "tests/support/toolrun.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"
#include "tests/support/zipedit.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>

// Builds its archives once in initTestCase and then runs the built morvadel-check on them, by path
// or from their folder; largeEntries adds one more archive the first time it is needed.
class TestCheckTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exitStatuses_data();
    void exitStatuses();
    void json();
    void severalArchives();
    void manySkins();
    void oneSkin_data();
    void oneSkin();
    void iwad_data();
    void iwad();
    void commandLine_data();
    void commandLine();
    void notAnArchiveFile_data();
    void notAnArchiveFile();
    void underMemoryLimit_data();
    void underMemoryLimit();

private:
    // An archive with three entries of 250 MB, a sound, a picture and what
    // may be a Doom-format picture, each a header and zeros, made on first
    // use: a few hundred kilobytes packed.
    QString largeEntries();

    // Kept for the whole run, so the archives made in initTestCase last until the test object is
    // destroyed; as a WorkDir it is also the current directory while it lives.
    std::unique_ptr<WorkDir> dir;
    // These are paths inside dir, set in initTestCase; large stays empty until largeEntries fills
    // it.
    QString clean, fatal, damaged, noted, many, usesGame, gameWad, large;
};

namespace {

const QString tool = QStringLiteral(MORVADEL_CHECK);

// A skin of pictures and sounds of its own in every slot, so that it holds
// no placeholder and names no sound of the game's.
bool package(const QString& path, const QString& displayName, const QString& spriteName)
{
    SkinInput input;
    input.displayName = displayName;
    input.spriteName = spriteName;
    input.className = "Megaman";
    input.frames = QStringList{"A", "B"};
    const QString folder = QFileInfo(path).absolutePath();
    const QString sound = folder + "/step.wav", picture = folder + "/figure.png";
    // The sound is written only when absent, so archives packaged in one folder share one file.
    if (!QFile::exists(sound) && !WorkDir::writeFile(sound, "RIFF\x24\0\0\0WAVEfmt "))
        return false;
    QImage figure(24, 40, QImage::Format_RGBA8888);
    figure.fill(QColor(40, 90, 200));
    // The value 0 makes the first ten pixels of column 0 fully transparent.
    for (int y = 0; y < 10; ++y)
        figure.setPixel(0, y, 0);  // a transparent corner
    // The picture is saved anew on each call, over the one before.
    if (!figure.save(picture))
        return false;
    // Every sound category and every grid slot gets the same file, so no slot is left to a
    // placeholder.
    for (QStringList& category : input.sounds)
        category << sound;
    for (auto& gridEntry : input.grid)
        gridEntry = {picture, picture};
    // Only the packager's ok flag is returned; its other results are dropped.
    return SkinPackager::package(input, path).ok;
}

}  // namespace

void TestCheckTool::initTestCase()
{
    dir = std::make_unique<WorkDir>();
    clean = dir->filePath("clean-skin.pk3");
    fatal = dir->filePath("fatal-skin.pk3");
    damaged = dir->filePath("damaged-skin.pk3");
    noted = dir->filePath("noted-skin.pk3");
    QVERIFY(package(clean, "Clean", "BLS7"));
    QVERIFY(package(fatal, "Fatal", "BLS7"));
    // Removing the B6B4 picture leaves frame B without rotations 4 and 6, which exitStatuses and
    // json expect as a fatal finding reported on BLS7B1.png.
    QVERIFY(zipedit::remove(fatal, "sprites/standing/BLS7B6B4.png"));
    QVERIFY(package(damaged, "Damaged", "BLS7"));
    // This adds an entry under graphics/ named with the sprite name BLS7 whose bytes are not a
    // picture, which gives the damaged finding.
    QVERIFY(zipedit::put(damaged, "graphics/BLS7C0.wav", "RIFF\0\0\0\0WAVE"));
    QVERIFY(package(noted, "Noted", "BLS7"));
    // A folder outside the game's namespaces gives only a note, so this archive still exits 0.
    QVERIFY(zipedit::put(noted, "extras/notes.txt", "kept by hand"));
    // Three skins in one SKININFO, as mods ship them: the packaged one,
    // one whose sprite lacks a view, and a hidden one that is sound.
    many = dir->filePath("many-skin.pk3");
    QVERIFY(package(many, "Blues", "BLS7"));
    QVERIFY(
        zipedit::put(many, "SKININFO.txt",
                     "{\nname = \"Blues\"\nsprite = BLS7\n}\n\n{\nname = \"Red\"\n"
                     "sprite = REDS\n}\n{\nname = \"Bot\"\nsprite = BLS7\nhidden = false\n}\n"));
    // A picture the packager made is reused for the REDS views.
    const QByteArray picture = ZipContents::dataByName(many).value("sprites/standing/BLS7A1.png");
    QVERIFY(!picture.isEmpty());
    // There is no B4B6 view, so frame B of REDS lacks rotations 4 and 6 and Red gets the fatal
    // finding.
    for (const char* view : {"A1", "A2A8", "A3A7", "A4A6", "A5", "B1", "B2B8", "B3B7", "B5"})
        QVERIFY(zipedit::put(many, QString("sprites/red/REDS%1.png").arg(view), picture));
    QVERIFY(zipedit::put(many, "extras/notes.txt", "kept by hand"));

    // A skin that uses a patch, a sound and a face of the game's own files,
    // and a WAD that holds them.
    usesGame = dir->filePath("usesgame-skin.pk3");
    QVERIFY(package(usesGame, "Blues", "BLS7"));
    // Textures.hud names the patch WALLPTCH, SndInfo.extra the lump DSGRUNT, and SKININFO the face
    // MUG; none of them is in the archive, so only game.wad can supply them.
    QVERIFY(zipedit::put(usesGame, "Textures.hud", "graphic HUDA,8,8{Patch WALLPTCH,0,0}\n"));
    QVERIFY(zipedit::put(usesGame, "SndInfo.extra", "skin/blues/grunt DSGRUNT\n"));
    QVERIFY(zipedit::put(usesGame, "SKININFO.txt",
                         "{\nname = \"Blues\"\nsprite = BLS7\nface = MUG\n}\n"));
    using namespace doomfixture;
    const QByteArray face =
        doomfixture::picture(2, 2, 0, 0, {{{0, "\x05\x06"}}, {{0, "\x07\x08"}}});
    gameWad = dir->filePath("game.wad");
    // The IWAD holds only WALLPTCH, DSGRUNT and MUGST00; MUGST00 is the one face picture it
    // supplies.
    QVERIFY(WorkDir::writeFile(
        gameWad, wad({{"WALLPTCH", face},
                      {"DSGRUNT", QByteArray("\x03\x00\x11\x2b\x01\x00\x00\x00\x80", 9)},
                      {"MUGST00", face}},
                     "IWAD")));
}

// --iwad: what the game's own WAD holds is no finding; without it, a note
// that the game's files may hold it.
void TestCheckTool::iwad_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("present");  // parts of the output
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("without")
        << QStringList{} << 0
        << QStringList{"note: Line 1: The patch WALLPTCH is not in the archive.",
                       "note: The sound lump DSGRUNT is not in the archive."}
        << QStringList{"damaged"};
    QTest::newRow("with") << QStringList{"--iwad", "game.wad"} << 0
                          << QStringList{"usesgame-skin.pk3: no findings"}
                          << QStringList{"WALLPTCH", "DSGRUNT"};
    // With the WAD, 1 of the 47 face pictures is found and 46 are missing; without it, all 47 are
    // missing. Both rows exit 2.
    QTest::newRow("the face, for Doom") << QStringList{"--game", "doom", "--iwad", "game.wad"} << 2
                                        << QStringList{"46 of the status bar's 47 face pictures"}
                                        << QStringList{"MUGST00,", "WALLPTCH", "DSGRUNT"};
    QTest::newRow("the face, for Doom without the WAD")
        << QStringList{"--game", "doom"} << 2
        << QStringList{"47 of the status bar's 47 face pictures"} << QStringList{};
    // A WAD that cannot be opened stops the tool with status 1 before the archive is named in the
    // output.
    QTest::newRow("a WAD that is not there")
        << QStringList{"--iwad", "none.wad"} << 1
        << QStringList{"morvadel-check: Cannot open 'none.wad': No such file or directory"}
        << QStringList{"usesgame-skin.pk3"};
    QTest::newRow("a WAD that is no WAD")
        << QStringList{"--iwad", "usesgame-skin.pk3"} << 1
        << QStringList{"morvadel-check: Cannot open 'usesgame-skin.pk3': "}
        << QStringList{"no findings"};
}

void TestCheckTool::iwad()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString here = QDir::currentPath();
    // The rows name game.wad and the archive by relative paths, so the tool runs from their
    // folder; the previous directory is restored right after the run, before any comparison can
    // return early.
    QVERIFY(QDir::setCurrent(QFileInfo(gameWad).absolutePath()));
    const ToolRun run = runTool(tool, options + QStringList{"usesgame-skin.pk3"});
    QDir::setCurrent(here);
    QCOMPARE(run.exitCode, exitCode);
    // An expected part may be on either stream, so both are searched together.
    const QString all = run.out + run.err;
    for (const QString& part : present)
        QVERIFY2(all.contains(part), qPrintable(all));
    for (const QString& part : absent)
        QVERIFY2(!all.contains(part), qPrintable(all));
}

// The archive's own findings first, then each skin's after its name and
// the line its block begins on.
void TestCheckTool::manySkins()
{
    const ToolRun run = runTool(tool, {many});
    // Red's missing rotation makes the status 1 even though Blues is sound.
    QCOMPARE(run.exitCode, 1);
    const QString p = many + ": ";
    // Every line starts with the archive path and ": "; trimmed() drops the final newline, so
    // split leaves no empty last part.
    QCOMPARE(
        run.out.trimmed().split('\n'),
        QStringList({p
                         + "extras/notes.txt: note: The folder extras/ is none of the game's "
                           "namespaces. — in the game: The file gets no short name: the skin, "
                           "its sprites and its textures never see it.",
                     p
                         + "skin \"Red\" (SKININFO.txt line 6): sprites/red/REDSB1.png: fatal: "
                           "Frame B of sprite REDS has no picture for rotation 4, 6. — in the "
                           "game: \"R_InstallSprite: Sprite REDS frame B is missing rotations\"; "
                           "the game stops.",
                     p
                         + "skin \"Bot\" (SKININFO.txt line 10): SKININFO.txt: note: Line 13: "
                           "hidden = false. — in the game: The game reads the key the other way "
                           "round and hides the skin: it leaves the skin out of its list but "
                           "keeps it, and a player who sets the skin by name gets it."}));
    const ToolRun json = runTool(tool, {"--json", many});
    // Only the first archive object is read; its skins array keeps the SKININFO order.
    const QJsonArray skins =
        QJsonDocument::fromJson(json.out.toUtf8()).array().first()["skins"].toArray();
    QStringList names;
    for (const QJsonValue& skin : skins)
        names << QString("%1 %2 %3")
                     .arg(skin["name"].toString())
                     .arg(skin["line"].toInt())
                     .arg(skin["findings"].toArray().size());
    QCOMPARE(names, QStringList({"Blues 1 0", "Red 6 1", "Bot 10 1"}));
}

// --skin checks one skin: its findings and the archive's, and another
// skin's only where that stops the game for all.
void TestCheckTool::oneSkin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("rules");  // of the findings, in order
    QTest::addColumn<QString>("err");
    // Rule 16, Red's missing rotation as json() shows, is reported for every chosen skin because
    // it stops the game for all skins; rule 4 appears in every row and rule 49 only for the hidden
    // skin.
    QTest::newRow("a sound skin") << "blues" << 1 << QStringList{"4", "16"} << QString();
    QTest::newRow("the broken skin") << "Red" << 1 << QStringList{"4", "16"} << QString();
    // Names are matched without regard to case, so "blues" and "BOT" pick Blues and Bot.
    QTest::newRow("a hidden skin") << "BOT" << 1 << QStringList{"4", "16", "49"} << QString();
    // An unknown name fails with status 1 and a message on stderr listing the skins, and it leaves
    // the loop in oneSkin no archive object to read.
    QTest::newRow("no such skin")
        << "Green" << 1 << QStringList{}
        << "morvadel-check: '" + many
               + "' has no skin named 'Green' (its skins: \"Blues\", \"Red\", \"Bot\")\n";
}

void TestCheckTool::oneSkin()
{
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(QStringList, rules);
    QFETCH(QString, err);
    const ToolRun run = runTool(tool, {"--json", "--skin", name, many});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, err);
    const QJsonArray archives = QJsonDocument::fromJson(run.out.toUtf8()).array();
    QStringList seen;
    for (const QJsonValue& archive : archives) {
        // Archive-level findings that carry a skin key repeat the ones listed under that skin, as
        // json() shows, so only findings without that key are counted here.
        for (const QJsonValue& f : archive["findings"].toArray()) {
            if (f["skin"].isUndefined())
                seen << QString::number(f["rule"].toInt());
        }
        QStringList skins;
        for (const QJsonValue& skin : archive["skins"].toArray()) {
            skins << skin["name"].toString().toLower();
            for (const QJsonValue& f : skin["findings"].toArray())
                seen << QString::number(f["rule"].toInt());
        }
        // The chosen skin must be among the skins the archive object lists.
        QVERIFY2(skins.contains(name.toLower()), qPrintable(skins.join(' ')));
    }
    // Order matters: the archive's findings come before the skin's.
    QCOMPARE(seen, rules);
}

void TestCheckTool::exitStatuses_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");  // the first line, after "<archive>: "
    QTest::newRow("clean") << "clean" << 0 << "no findings";
    QTest::newRow("fatal") << "fatal" << 1
                           << "skin \"Fatal\" (SKININFO.txt line 1): sprites/standing/BLS7B1.png: "
                              "fatal: Frame B of sprite BLS7 has no "
                              "picture for rotation 4, 6. — in the game: \"R_InstallSprite: "
                              "Sprite BLS7 frame B is missing rotations\"; the game stops.";
    // A damaged finding alone exits 2, a fatal one exits 1, and a note or nothing exits 0.
    QTest::newRow("damaged") << "damaged" << 2
                             << "skin \"Damaged\" (SKININFO.txt line 1): graphics/BLS7C0.wav: "
                                "damaged: The name starts with the sprite "
                                "name BLS7, but the file is no picture. — in the game: \"Invalid "
                                "data encountered for texture damaged-skin.pk3:graphics/"
                                "bls7c0.wav\"; the file is not used as a frame.";
    QTest::newRow("note only") << "noted" << 0
                               << "extras/notes.txt: note: The folder extras/ is none of the "
                                  "game's namespaces. — in the game: The file gets no short name: "
                                  "the skin, its sprites and its textures never see it.";
}

void TestCheckTool::exitStatuses()
{
    QFETCH(QString, archive);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    // The archives were named "<row>-skin.pk3" in initTestCase.
    const QString path = dir->filePath(archive + "-skin.pk3");
    const ToolRun run = runTool(tool, {path});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QString());
    // Each line starts with the archive path and ": ".
    QCOMPARE(run.out.split('\n').first(), path + ": " + line);
    QVERIFY(run.out.endsWith('\n'));
}

void TestCheckTool::json()
{
    // Archives appear in the JSON in the order given on the command line.
    const ToolRun run = runTool(tool, {"--json", fatal, clean});
    QCOMPARE(run.exitCode, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray archives = document.array();
    QCOMPARE(archives.size(), 2);
    QCOMPARE(archives.at(0)["archive"].toString(), fatal);
    QCOMPARE(archives.at(1)["archive"].toString(), clean);
    QCOMPARE(archives.at(1)["findings"].toArray().size(), 0);
    // The clean archive has no findings of its own and none under its one skin.
    QCOMPARE(archives.at(1)["skins"].toArray().first()["findings"].toArray().size(), 0);
    // The missing rotation is the skin's: listed with all findings, naming
    // the skin, and again under the skin.
    const QJsonArray all = archives.at(0)["findings"].toArray();
    // The fatal archive has exactly one finding, the missing rotation.
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first()["skin"].toString(), QString("Fatal"));
    QCOMPARE(all.first()["skinLine"].toInt(), 1);
    QCOMPARE(all.first()["rule"].toInt(), 16);
    const QJsonArray skins = archives.at(0)["skins"].toArray();
    QCOMPARE(skins.size(), 1);
    QCOMPARE(skins.first()["name"].toString(), QString("Fatal"));
    // The skin's entry and line point at its SKININFO block.
    QCOMPARE(skins.first()["entry"].toString(), QString("SKININFO.txt"));
    QCOMPARE(skins.first()["line"].toInt(), 1);
    QCOMPARE(skins.first()["hidden"].toBool(), false);
    const QJsonObject first = skins.first()["findings"].toArray().first().toObject();
    QCOMPARE(first["severity"].toString(), QString("fatal"));
    QCOMPARE(first["rule"].toInt(), 16);
    QCOMPARE(first["entry"].toString(), QString("sprites/standing/BLS7B1.png"));
    QVERIFY(first["consequence"].toString().contains("R_InstallSprite"));
}

// The exit status is the worst of all archives.
void TestCheckTool::severalArchives()
{
    ToolRun run = runTool(tool, {clean, damaged, noted});
    // clean gives 0, damaged 2 and noted 0, so the result is 2.
    QCOMPARE(run.exitCode, 2);
    QStringList lines = run.out.trimmed().split('\n');
    // There is one line for each archive: clean's "no findings" and the first finding of each of
    // the others.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(clean + ": no findings"));
    QVERIFY(lines.at(1).startsWith(damaged + ": "));
    QVERIFY(lines.at(2).startsWith(noted + ": "));
    run = runTool(tool, {damaged, fatal});
    // damaged alone gives 2 and fatal alone gives 1, yet together they give 1: a fatal finding
    // outranks a damaged one even though its number is lower.
    QCOMPARE(run.exitCode, 1);
    run = runTool(tool, {dir->filePath("missing.pk3")});
    // A missing archive is reported on stdout as dropped, with status 1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.startsWith(dir->filePath("missing.pk3")
                                + ": dropped: Not a ZIP archive "
                                  "the game can read: Cannot open '"),
             qPrintable(run.out));
}

void TestCheckTool::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // start of stdout
    QTest::addColumn<QString>("err");  // start of stderr
    QTest::newRow("help") << QStringList{"--help"} << 0
                          << QString("Usage: morvadel-check [options] SKIN.pk3...") << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QString("morvadel-check " MORVADEL_VERSION) << QString();
    QTest::newRow("no archive") << QStringList{} << 1 << QString()
                                << QString("morvadel-check: missing argument");
    // doom is the only known game.
    QTest::newRow("unknown game") << QStringList{"--game", "quake", "x.pk3"} << 1 << QString()
                                  << QString("morvadel-check: unknown game 'quake' (known: doom)");
    QTest::newRow("unknown option") << QStringList{"--fast", "x.pk3"} << 1 << QString()
                                    << QString("morvadel-check: Unknown option 'fast'.");
}

void TestCheckTool::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const ToolRun run = runTool(tool, arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
    // Only the starts are compared, so help and error text may go on after them.
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
}

// A FIFO would wait for a writer and /dev/zero never ends: both are refused
// before they are opened, a file beyond the size limit before it is read,
// and a name the locale cannot read back with the other tools' words.
void TestCheckTool::notAnArchiveFile_data()
{
    // Each row runs through /bin/sh, so printf can make a name with the byte 0xFF; sh -c takes the
    // third start argument, the tool, as $0.
    QTest::addColumn<QString>("command");  // for /bin/sh, the tool as $0
    QTest::addColumn<QString>("shown");    // the archive as the tool names it
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "exec \"$0\" pipe.pk3"
                          << "pipe.pk3"
                          << "it is not a regular file";
    QTest::newRow("device") << "exec \"$0\" /dev/zero"
                            << "/dev/zero"
                            << "it is not a regular file";
    // huge.pk3 is 3 << 30 = 3221225472 bytes, past the 2147483648-byte limit.
    QTest::newRow("beyond the size limit") << "exec \"$0\" huge.pk3"
                                           << "huge.pk3"
                                           << "it is larger than 2147483648 bytes";
    // After stdout is decoded as UTF-8, the name shows U+FFFD where the invalid 0xFF byte was.
    QTest::newRow("name not valid UTF-8") << "exec \"$0\" \"$(printf 'skin\\377.pk3')\""
                                          << "skin\uFFFD.pk3"
                                          << "the name is not valid UTF-8";
}

void TestCheckTool::notAnArchiveFile()
{
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    // Each row gets a fresh, empty directory that is current while the row runs, so the FIFO and
    // huge.pk3 are made anew and the relative names find them.
    WorkDir here(false, false);
    // mkfifo fails if the name already exists, which the new directory rules out.
    QCOMPARE(::mkfifo("pipe.pk3", 0644), 0);
    {
        QFile huge("huge.pk3");  // sparse: no disk space taken
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write("PK\x03\x04", 4) == 4);
        // Resizing past the four bytes written makes the file 3 GiB; the block closes it before
        // the tool runs.
        QVERIFY(huge.resize(qint64(3) << 30));
    }
    QProcess process;
    process.start("/bin/sh", {"-c", command, tool});
    // A tool that blocks fails the test rather than hanging it.
    if (!process.waitForFinished(20000)) {
        process.kill();
        // After kill, the process is waited for so that it is reaped before the test fails.
        process.waitForFinished(5000);
        QFAIL("morvadel-check did not end within 20 s");
    }
    QCOMPARE(process.exitCode(), 1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // All of stdout is the one dropped line, with the path as the tool shows it.
    QCOMPARE(out, shown + ": dropped: Not a ZIP archive the game can read: Cannot open '" + shown
                      + "': " + reason
                      + " — in the game: The game does not load it as an archive; the skin is "
                        "missing.\n");
}

QString TestCheckTool::largeEntries()
{
    // The archive is made once per run and cached, so later rows reuse it.
    if (!large.isEmpty())
        return large;
    const QString path = dir->filePath("large-entries.zip");
    // QFile::copy does not overwrite, so a file already at this path makes it fail and return an
    // empty string.
    if (!QFile::copy(clean, path))
        return QString();
    // 250000000 bytes is 238.42 MiB, mostly zeros, so deflate packs each entry into very little.
    QByteArray bytes(250000000, '\0');
    // Only the first 16 bytes change between the three entries; the rest of the buffer stays
    // zeros.
    bytes.replace(0, 16, QByteArray("RIFF\xf8\x77\xe6\x0eWAVEfmt ", 16));
    // Level 1 keeps deflating 250 MB short.
    if (!zipedit::put(path, "sound", bytes, 1))
        return QString();
    bytes.replace(0, 16, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    if (!zipedit::put(path, "picture", bytes, 1))
        return QString();
    // The first bytes of a Doom-format picture of 16 x 16: only the whole
    // tells whether it is one.
    bytes.replace(0, 16, QByteArray("\x10\0\x10\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    if (!zipedit::put(path, "patch", bytes, 1))
        return QString();
    // The path is cached only once all three entries have been added.
    large = path;
    return large;
}

// Large entries are unpacked a piece at a time and never held whole, and no
// more than 1 GiB of them in one check; an entry that has to be held whole
// but finds no memory is a finding as well. Under an address space that
// cannot hold one of them whole, the check still ends with its findings.
void TestCheckTool::underMemoryLimit_data()
{
    // sounds/ get the sound, .png the picture, the rest the Doom-format one.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("lines");  // after "<archive>: ", %1 the archive
    // Builds the expected note for an entry left unread; %1 stays in place for the archive path,
    // which underMemoryLimit fills in.
    const auto unread = [](const QString& entry, const QString& reason) {
        return entry + ": note: Its data could not be checked: Cannot read '" + entry
               + "' in '%1': " + reason
               + " — in the game: The game may read it; nothing is known of its content.";
    };
    // Four sounds make 1,000,000,000 bytes, within the 1 GiB (1073741824-byte) cap. A fifth brings
    // the total to about 1,250,000,000, or 1.16 GiB, so big4 is left unread; big5 is too, and its
    // total is counted without big4.
    const QString pastCap = "with the entries before it, 1.16 GiB would be unpacked (this one "
                            "alone takes 238.42 MiB), and one check unpacks at most 1.00 GiB";
    QStringList sounds;
    for (int i = 0; i < 6; ++i)
        sounds << QStringLiteral("sounds/big%1.wav").arg(i);
    QTest::newRow("six sounds of 250 MB")
        << sounds
        << QStringList{unread("sounds/big4.wav", pastCap), unread("sounds/big5.wav", pastCap)};
    // The picture has to be unpacked whole, and 238.42 MiB does not fit under the limit, so it
    // becomes a note.
    QTest::newRow("a picture of 250 MB")
        << QStringList{"graphics/BIGPIC.png"}
        << QStringList{unread("graphics/BIGPIC.png",
                              "there is not enough memory to unpack its 238.42 MiB")};
    // This lump is read whole by a rule, and running out of memory ends the check, noted for the
    // archive rather than for the entry.
    QTest::newRow("a lump of 250 MB read whole by a rule")
        << QStringList{"graphics/BIGLUMP.lmp"}
        << QStringList{"note: The archive could not be checked to the end: there is not enough "
                       "memory to unpack its lumps. — in the game: Nothing is known of what the "
                       "game makes of it."};
}

void TestCheckTool::underMemoryLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than the limit allows");
#endif
    QFETCH(QStringList, entries);
    QFETCH(QStringList, lines);
    const QString from = largeEntries();
    QVERIFY(!from.isEmpty());
    const QString path = dir->filePath("large-skin.pk3");
    // The file is removed first because QFile::copy will not overwrite, and each row builds its
    // own archive from the clean one.
    QFile::remove(path);
    QVERIFY(QFile::copy(clean, path));
    for (const QString& entry : entries) {
        const char* kind = entry.startsWith("sounds/") ? "sound"
                           : entry.endsWith(".png")    ? "picture"
                                                       : "patch";
        // copy takes the packed data, so no row deflates 250 MB again.
        QVERIFY(zipedit::copy(path, entry, from, kind));
    }
    // Shift binds tighter than <, so the bound is 10 MiB, which shows the copies stayed packed.
    QVERIFY(QFileInfo(path).size() < 10 << 20);

    // 256 MiB: the program fits, one of the entries whole does not.
    QProcess process;
    // ulimit -v counts KiB, so 262144 KiB is 256 MiB of address space; sh -c takes the tool as $0
    // and the archive as $1, and exec runs the tool in the shell's process under that limit.
    process.start("/bin/sh", {"-c", "ulimit -v 262144 && exec \"$0\" \"$1\"", tool, path});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        QFAIL("morvadel-check did not end within 60 s");
    }
    // A crash on a failed allocation would show here as an abnormal exit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    // Only notes are expected, so the status is 0.
    QCOMPARE(process.exitCode(), 0);
    QStringList expected;
    for (const QString& line : lines)
        expected << path + ": " + QString(line).replace("%1", path);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             expected);
}

QTEST_GUILESS_MAIN(TestCheckTool)
#include "tst_checktool.moc"
