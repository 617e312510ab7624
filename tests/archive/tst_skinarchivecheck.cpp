// SPDX-License-Identifier: GPL-3.0-or-later
// The archive checks, rule by rule: a sound skin archive held in memory,
// broken in one way per row, and the findings the checks report for it.
#include "archive/pngchunks.h"
#include "archive/skinarchivecheck.h"
#include "packager/pngoffset.h"
#include "packager/skinpackager.h"
#include "tests/packager/pngfixture.h"
#include "tests/support/workdir.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

struct File {
    QByteArray data;
    int method = 8;
    bool encrypted = false;
};
using Files = QMap<QString, File>;  // entry name -> file; a name ending in '/' is a folder
using Edit = std::function<void(Files&)>;

QByteArray png(int width, int height, bool sixteenBit = false)
{
    QImage image(width, height, sixteenBit ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    image.fill(QColor(200, 40, 90, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

QByteArray withGrab(const QByteArray& bytes, qint32 x, qint32 y)
{
    return bytes.left(33) + PngOffset::chunk(x, y) + bytes.mid(33);
}

QByteArray sprite(int width = 20, int height = 30)
{
    return withGrab(png(width, height), width / 2, height - 1);
}

const QByteArray wave("RIFF\x24\x00\x00\x00WAVEfmt ", 16);

QByteArray lines(const QStringList& text)
{
    return text.join('\n').toLatin1();
}

QByteArray skinInfo(const QStringList& extra = {})
{
    return lines(QStringList{"{", "name = \"Blues\"", "sprite = BLS7", "class = \"Megaman\"",
                             "gender = Male", "crouchsprite = BLSC", "face = FCE"}
                 + extra + QStringList{"}"});
}

QByteArray sndInfo(const QString& landFile = "boots.wav")
{
    return lines({"skin/blues/land1 \"sounds/" + landFile + "\"",
                  "$random skin/blues/land { skin/blues/land1 }",
                  "$playeralias \"Blues\" Male *land skin/blues/land", "",
                  "skin/blues/pain1 MEGAPAIN", "$random skin/blues/pain { skin/blues/pain1 }",
                  "$playeralias \"Blues\" Male *pain100 skin/blues/pain"});
}

QByteArray textures(const QString& patch = "MUGSHOT1", const QString& scale = "4.0")
{
    QStringList text;
    for (const char* suffix : {"ST00", "ST01", "ST02", "GOD0", "DEAD0", "QUAD"})
        text << QStringLiteral("graphic FCE%1,32,32{XScale %2 YScale 4.0 Patch %3,0,0}")
                    .arg(suffix, scale, patch);
    return lines(text) + '\n';
}

const QStringList fiveViews{"1", "2A8", "3A7", "4A6", "5"};

// Sprite files of five rotations, as the packager writes them.
void addSprites(Files& files, const QString& folder, const QString& name, const QString& frames)
{
    for (const QChar frame : frames)
        for (const QString& view : fiveViews) {
            QString suffix = QString(frame) + view;
            suffix.replace('A', frame);
            files[folder + name + suffix + ".png"] = {sprite()};
        }
}

// What the packager makes of a skin with every part: sprites and crouching
// sprites of two frames, a mugshot, a custom and a built-in sound.
Files soundSkin()
{
    Files files;
    for (const char* folder :
         {"graphics/", "sounds/", "sprites/", "sprites/crouching/", "sprites/standing/"})
        files[folder] = {};
    files["SKININFO.txt"] = {skinInfo()};
    files["SNDINFO.txt"] = {sndInfo()};
    files["TEXTURES.txt"] = {textures()};
    files["README.txt"] = {"Skin author: \n"};
    files["graphics/MUGSHOT1.png"] = {png(32, 32)};
    files["sounds/boots.wav"] = {wave};
    addSprites(files, "sprites/standing/", "BLS7", "AB");
    addSprites(files, "sprites/crouching/", "BLSC", "AB");
    return files;
}

ArchiveContents contentsOf(const Files& files, const QByteArray& head = "PK\x03\x04")
{
    ArchiveContents contents;
    contents.archiveName = "blues-skin.pk3";
    contents.head = head;
    for (auto it = files.begin(); it != files.end(); ++it) {
        ArchiveContents::Entry entry;
        entry.name = it.key();
        entry.directory = it.key().endsWith('/');
        entry.method = entry.directory ? 0 : it->method;
        entry.encrypted = it->encrypted;
        entry.size = quint64(it->data.size());
        entry.dataRead =
            !entry.directory && !entry.encrypted && (entry.method == 0 || entry.method == 8);
        if (entry.dataRead)
            entry.data = it->data;
        contents.entries.append(entry);
    }
    return contents;
}

// "severity rule entry" per finding, sorted.
QStringList rendered(const QList<Finding>& findings)
{
    QStringList out;
    for (const Finding& f : findings)
        out << QStringLiteral("%1 %2 %3")
                   .arg(Finding::severityWord(f.severity))
                   .arg(f.rule)
                   .arg(f.entry);
    out.sort();
    return out;
}

QString details(const QList<Finding>& findings)
{
    QStringList out;
    for (const Finding& f : findings)
        out << QStringLiteral("%1 %2 %3: %4 — %5")
                   .arg(Finding::severityWord(f.severity))
                   .arg(f.rule)
                   .arg(f.entry, f.problem, f.consequence);
    return out.join('\n');
}

}  // namespace

// The face pictures as the status bar names them: the face, the state and
// the health level from 0 to 4.
QStringList faceNames(const QString& face)
{
    QStringList names;
    for (const char* level : {"0", "1", "2", "3", "4"})
        for (const QString& state :
             {"ST" + QString(level) + "0", "ST" + QString(level) + "1", "ST" + QString(level) + "2",
              "TR" + QString(level) + "0", "TL" + QString(level) + "0", "KILL" + QString(level),
              "OUCH" + QString(level), "EVL" + QString(level), "ARNO" + QString(level)})
            names << face + state;
    return names << face + "GOD0" << face + "DEAD0";
}

Q_DECLARE_METATYPE(Edit)

class TestSkinArchiveCheck : public QObject {
    Q_OBJECT

private slots:
    void archiveRules_data();
    void archiveRules();
    void gameMessages();
    void doomRules_data();
    void doomRules();
    void packagedSkinIsClean();
    void unreadableArchive();
    void pixelData_data();
    void pixelData();
};

// clang-format off
void TestSkinArchiveCheck::archiveRules_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QStringList>("expected");
    const QByteArray zip("PK\x03\x04");
    const auto row = [&](const char* name, Edit edit, QStringList expected, QByteArray head = {}) {
        QTest::newRow(name) << edit << (head.isEmpty() ? zip : head) << expected;
    };
    const QString a1 = "sprites/standing/BLS7A1.png";
    const QString a2 = "sprites/standing/BLS7A2A8.png";
    const QString a5 = "sprites/standing/BLS7A5.png";

    row("sound skin", [](Files&) {}, {});
    row("sixteen views: 9 covers view 1", [=](Files& f) {
        f["sprites/standing/BLS7A9.png"] = f.take(a1);
    }, {});
    row("S_SKIN instead of SKININFO", [](Files& f) {
        f["S_SKIN"] = {"name = Blues\nsprite = BLS7\ncrouchsprite = BLSC\nface = FCE\n"};
        f.remove("SKININFO.txt");
    }, {});

    // Rule 1.
    row("01 not a ZIP file", [](Files&) {}, {"dropped 1 "}, "MZ\x90\x00");
    row("01 encrypted sound", [](Files& f) { f["sounds/boots.wav"].encrypted = true; },
        {"damaged 39 sounds/boots.wav", "damaged 30 SNDINFO.txt"});
    row("01 unsupported method", [=](Files& f) { f[a1].method = 9; },
        {"damaged 39 " + a1, "fatal 16 " + a2});
    row("01 implode is read by the game", [=](Files& f) { f[a1].method = 6; },
        {"note 1 " + a1});

    // Rules 2 to 5.
    row("04 no namespace", [](Files& f) { f["extras/BLS7C1.png"] = {sprite()}; },
        {"note 4 extras/BLS7C1.png"});
    row("05 same path in two cases", [=](Files& f) {
        f["Sprites/Standing/bls7a1.png"] = {sprite()};
    }, {"note 5 Sprites/Standing/bls7a1.png"});

    // Rules 6 to 13.
    row("06 no SKININFO", [](Files& f) { f.remove("SKININFO.txt"); },
        {"damaged 31 SNDINFO.txt", "damaged 31 SNDINFO.txt", "dropped 6 "});
    row("08 key without =", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7", "sprite BLS7")};
    }, {"damaged 31 SNDINFO.txt", "damaged 31 SNDINFO.txt", "dropped 8 SKININFO.txt"});
    row("10 long sprite name", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7", "sprite = BLS7X")};
    }, {"note 10 SKININFO.txt"});
    row("10 no sprite key", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7\n", "")};
    }, {"damaged 42 SKININFO.txt"});
    row("10 short face", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("face = FCE", "face = FC")};
    }, {"note 10 SKININFO.txt"});
    row("13 hidden = false", [](Files& f) { f["SKININFO.txt"] = {skinInfo({"hidden = false"})}; },
        {"dropped 13 SKININFO.txt"});
    row("13 sound key before the name", [](Files& f) {
        f["SKININFO.txt"] = {"{\n*land = \"sounds/boots.wav\"\n" + skinInfo().mid(2)};
    }, {"damaged 13 SKININFO.txt"});
    row("13 color of 16 characters", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo({"color = \"0123456789abcdef\""})};
    }, {"damaged 13 SKININFO.txt"});

    // Rules 14 to 19.
    row("14 sound named after the sprite", [](Files& f) { f["sounds/bls7ouch.wav"] = {wave}; },
        {"damaged 14 sounds/bls7ouch.wav"});
    row("14 text file named after the sprite", [](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("BLS7", "READ")};
        for (const QString& name : f.keys())
            if (name.contains("BLS7"))
                f[QString(name).replace("BLS7", "READ")] = f.take(name);
    }, {"damaged 14 README.txt"});
    row("14 mugshot named after the sprite", [](Files& f) {
        f["graphics/BLS7FACE.png"] = {png(32, 32)};
    }, {"note 14 graphics/BLS7FACE.png", "fatal 16 graphics/BLS7FACE.png",
        "fatal 16 graphics/BLS7FACE.png", "note 17 SKININFO.txt",
        "damaged 43 graphics/BLS7FACE.png"});
    row("15 bad frame characters", [](Files& f) {
        f["sprites/standing/BLS7AZ.png"] = {sprite()};
    }, {"damaged 15 sprites/standing/BLS7AZ.png"});
    row("16 a missing rotation", [](Files& f) { f.remove("sprites/standing/BLS7A3A7.png"); },
        {"fatal 16 " + a1});
    row("17 rotation 0 beside others", [](Files& f) {
        f["sprites/standing/BLS7A0.png"] = {sprite()};
    }, {"note 17 sprites/standing/BLS7A0.png"});
    row("18 only frame A", [](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/standing/BLS7B"))
                f.remove(name);
    }, {"dropped 18 SKININFO.txt"});
    row("18 frame B alone is enough", [](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/standing/BLS7A"))
                f.remove(name);
    }, {"note 17 SKININFO.txt"});
    row("19 crouching rotation missing", [](Files& f) {
        f.remove("sprites/crouching/BLSCB5.png");
    }, {"fatal 19 sprites/crouching/BLSCB1.png"});
    row("19 no crouching sprite", [](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/crouching/BLSC"))
                f.remove(name);
    }, {"damaged 19 SKININFO.txt"});

    // Rules 22 to 25.
    row("22 16-bit sprite", [=](Files& f) { f[a5] = {withGrab(png(20, 30, true), 10, 29)}; },
        {"damaged 22 " + a5, "fatal 16 " + a1});
    row("23 grAb after the image data", [=](Files& f) {
        const QByteArray plain = png(20, 30);
        const int iend = plain.size() - 12;
        f[a5] = {plain.left(iend) + pngfixture::grab(10, 29) + plain.mid(iend)};
    }, {"damaged 23 " + a5});
    row("23 grAb offset out of range", [=](Files& f) { f[a5] = {withGrab(png(20, 30), 40000, 29)}; },
        {"damaged 23 " + a5});
    row("23 grAb of 12 bytes", [=](Files& f) {
        const QByteArray plain = png(20, 30);
        f[a5] = {plain.left(33) + pngfixture::chunk("grAb", QByteArray(12, '\0')) + plain.mid(33)};
    }, {"damaged 23 " + a5});
    row("43 no grAb", [=](Files& f) { f[a5] = {png(20, 30)}; }, {"damaged 43 " + a5});
    row("43 tRNS on RGB", [=](Files& f) {
        QImage rgb(20, 30, QImage::Format_RGB888);
        rgb.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        rgb.save(&buffer, "png");
        bytes = bytes.left(33) + pngfixture::chunk("tRNS", QByteArray(6, '\0')) + bytes.mid(33);
        f[a5] = {withGrab(bytes, 10, 29)};
    }, {"damaged 43 " + a5});

    // Rules 26 and 27.
    row("26 null scale", [](Files& f) { f["TEXTURES.txt"] = {textures("MUGSHOT1", "0")}; },
        {"fatal 26 TEXTURES.txt"});
    row("26 TEXTURES in a folder", [](Files& f) {
        f["graphics/TEXTURES.txt"] = f.take("TEXTURES.txt");
    }, {"note 26 graphics/TEXTURES.txt"});
    QStringList sixUnknown;
    for (int i = 0; i < 6; ++i)
        sixUnknown << "damaged 27 TEXTURES.txt";
    row("27 unknown patch", [](Files& f) { f["TEXTURES.txt"] = {textures("MUGSHOT2")}; },
        sixUnknown);
    row("27 16-bit mugshot", [](Files& f) { f["graphics/MUGSHOT1.png"] = {png(32, 32, true)}; },
        sixUnknown + QStringList{"note 22 graphics/MUGSHOT1.png"});
    row("27 patch by full path", [](Files& f) {
        f["TEXTURES.txt"] = {textures("\"graphics/MUGSHOT1.png\"")};
    }, {});

    // Rules 29 to 31 and 34.
    row("30 sound file missing", [](Files& f) { f.remove("sounds/boots.wav"); },
        {"damaged 30 SNDINFO.txt"});
    row("31 double quote in a sound file name", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo("a\"b.wav")};
    }, {"fatal 31 SNDINFO.txt"});
    row("31 player sound as a plain name", [](Files& f) {
        f["SNDINFO.txt"] = {"*land \"sounds/boots.wav\"\n" + sndInfo()};
    }, {"fatal 31 SNDINFO.txt"});
    row("31 class is no skin's name", [](Files& f) {
        f["SNDINFO.txt"] = {sndInfo().replace("\"Blues\"", "\"Bluez\"")};
    }, {"damaged 31 SNDINFO.txt", "damaged 31 SNDINFO.txt"});
    row("34 no sound", [](Files& f) { f["sounds/boots.wav"] = {"plain text"}; },
        {"damaged 34 sounds/boots.wav"});

    // Rule 7: byte-order marks.
    const QByteArray mark("\xef\xbb\xbf");
    row("07 mark in TEXTURES", [=](Files& f) { f["TEXTURES.txt"] = {mark + textures()}; },
        {"fatal 44 TEXTURES.txt"});
    row("07 mark in SNDINFO", [=](Files& f) { f["SNDINFO.txt"] = {mark + sndInfo()}; },
        {"damaged 7 SNDINFO.txt", "damaged 45 SNDINFO.txt"});
    row("07 mark in SKININFO", [=](Files& f) { f["SKININFO.txt"] = {mark + skinInfo()}; },
        {"note 7 SKININFO.txt"});
}
// clang-format on

void TestSkinArchiveCheck::archiveRules()
{
    QFETCH(Edit, edit);
    QFETCH(QByteArray, head);
    QFETCH(QStringList, expected);
    Files files = soundSkin();
    edit(files);
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files, head));
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
    // Worst first.
    for (int i = 1; i < findings.size(); ++i)
        QVERIFY(findings.at(i - 1).severity >= findings.at(i).severity);
}

// The game's own words where it prints any.
void TestSkinArchiveCheck::gameMessages()
{
    Files files = soundSkin();
    files.remove("sprites/standing/BLS7A3A7.png");
    files["sounds/bls7ouch.wav"] = {wave};
    files["sprites/standing/BLS7B5.png"].method = 93;
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files));
    const QString all = details(findings);
    QVERIFY2(all.contains("\"R_InstallSprite: Sprite BLS7 frame A is missing rotations\""),
             qPrintable(all));
    QVERIFY2(all.contains("\"R_InstallSprite: Sprite BLS7 frame B is missing rotations\""),
             qPrintable(all));
    QVERIFY2(all.contains("\"Invalid data encountered for texture "
                          "blues-skin.pk3:sounds/bls7ouch.wav\""),
             qPrintable(all));
    QVERIFY2(all.contains("\"'sprites/standing/BLS7B5.png' uses an unsupported compression "
                          "algorithm (#93).\""),
             qPrintable(all));

    files = soundSkin();
    files["TEXTURES.txt"] = {textures("MUGSHOT1", "0")};
    files["SKININFO.txt"] = {skinInfo().replace("sprite = BLS7", "sprite BLS7")};
    const QString more = details(SkinArchiveCheck::run(contentsOf(files)));
    QVERIFY2(more.contains("\"Script error, \"blues-skin.pk3:textures.txt\" line 1:\nTexture "
                           "FCEST00 is defined with null x-scale\""),
             qPrintable(more));
    QVERIFY2(more.contains("\"Bad format for skin 1: sprite\""), qPrintable(more));
}

// clang-format off
void TestSkinArchiveCheck::doomRules_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");
    // The sound skin has frames A and B, five face pictures and two player
    // sounds: all three fall short of Doom's player.
    const QStringList shortOfDoom{"damaged 20 SKININFO.txt", "damaged 47 SKININFO.txt",
                                  "note 28 SKININFO.txt", "note 32 SKININFO.txt"};
    QTest::newRow("sound skin") << Edit([](Files&) {}) << shortOfDoom;
    QTest::newRow("frames A to W, every face and sound") << Edit([](Files& f) {
        for (const QString& name : f.keys())
            if (name.startsWith("sprites/standing/BLS7"))
                f.remove(name);
        addSprites(f, "sprites/standing/", "BLS7", "ABCDEFGHIJKLMNOPQRSTUVW");
        QStringList defs;
        for (const QString& name : faceNames("FCE"))
            defs << "graphic " + name + ",32,32{XScale 4 YScale 4 Patch MUGSHOT1,0,0}";
        f["TEXTURES.txt"] = {lines(defs)};
        QStringList sounds{"skin/blues/any \"sounds/boots.wav\""};
        for (const char* s : {"*death", "*xdeath", "*gibbed", "*pain100", "*pain75", "*pain50",
                              "*pain25", "*grunt", "*land", "*jump", "*fist", "*usefail", "*taunt"})
            sounds << QStringLiteral("$playeralias Blues Male %1 skin/blues/any").arg(s);
        f["SNDINFO.txt"] = {lines(sounds)};
    }) << QStringList{};
    QTest::newRow("frame too big") << Edit([](Files& f) {
        f["sprites/standing/BLS7A5.png"] = {sprite(120, 40)};
    }) << shortOfDoom + QStringList{"damaged 21 sprites/standing/BLS7A5.png"};
    QTest::newRow("scale brings it under the cap") << Edit([](Files& f) {
        f["sprites/standing/BLS7A5.png"] = {sprite(120, 40)};
        f["SKININFO.txt"] = {skinInfo({"scale = 0.5"})};
    }) << shortOfDoom;
    QTest::newRow("a skin for Strife") << Edit([](Files& f) {
        f["SKININFO.txt"] = {skinInfo({"game = strife"})};
    }) << shortOfDoom + QStringList{"dropped 12 SKININFO.txt"};
    QTest::newRow("another actor's sprite") << Edit([](Files& f) {
        f["SKININFO.txt"] = {skinInfo().replace("BLS7", "TROO")};
        for (const QString& name : f.keys())
            if (name.contains("BLS7"))
                f[QString(name).replace("BLS7", "TROO")] = f.take(name);
    }) << shortOfDoom + QStringList{"damaged 36 SKININFO.txt"};
}
// clang-format on

void TestSkinArchiveCheck::doomRules()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);
    Files files = soundSkin();
    edit(files);
    SkinArchiveCheck::Options doom;
    doom.doom = true;
    const QList<Finding> findings = SkinArchiveCheck::run(contentsOf(files), doom);
    expected.sort();
    QVERIFY2(rendered(findings) == expected, qPrintable(details(findings)));
}

// Everything the packager writes, read back from the file: no finding.
void TestSkinArchiveCheck::packagedSkinIsClean()
{
    WorkDir dir;
    QVERIFY(WorkDir::writePng("faces/MUGSHOT1.png", 32, 32));
    QVERIFY(WorkDir::writeFile("audio/boots.wav", wave));
    QVERIFY(WorkDir::writeFile("audio/ouch.ogg", "OggS\0\2"));
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 31, 40));
    SkinInput input;
    input.authorName = "Grimblewick";
    input.displayName = "Steel Fox";
    input.spriteName = "stf1";
    input.crouchSpriteName = "STFC";
    input.className = "Megaman";
    input.genderWord = "Female";
    input.mugshotSpriteName = "FCE";
    input.mugshotPath = dir.filePath("faces/MUGSHOT1.png");
    input.rotationMode = 5;
    input.invert = true;
    input.grid["A4"].first = ".tempassets/spritesheet_piece_0.png";
    input.sounds[0] << dir.filePath("audio/boots.wav") << dir.filePath("audio/LAND.wav");
    input.sounds[2] << dir.filePath("audio/ouch.ogg");
    input.sounds[7] << dir.filePath("audio/boots.wav");
    const QString destination = dir.filePath("steelfox-skin.pk3");
    const SkinPackager::Result result = SkinPackager::package(input, destination);
    QVERIFY2(result.ok, qPrintable(result.error));
    const QList<Finding> findings = SkinArchiveCheck::runFile(destination);
    QVERIFY2(findings.isEmpty(), qPrintable(details(findings)));
}

void TestSkinArchiveCheck::unreadableArchive()
{
    WorkDir dir;
    QVERIFY(WorkDir::writeFile("plain.pk3", "not an archive at all"));
    const QList<Finding> findings = SkinArchiveCheck::runFile(dir.filePath("plain.pk3"));
    QCOMPARE(rendered(findings), QStringList{"dropped 1 "});
    QVERIFY(Finding::breaksSkin(findings));
}

void TestSkinArchiveCheck::pixelData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    const QByteArray good = png(20, 30);
    QTest::newRow("whole") << good << QString();
    const int idat = good.indexOf("IDAT") - 4;
    const quint32 length = qFromBigEndian<quint32>(good.constData() + idat);
    QTest::newRow("cut off") << good.left(idat + 8 + int(length) / 2) << "cut off";
    QByteArray corrupt = good;
    for (int i = 0; i < int(length) - 6; ++i)
        corrupt[idat + 10 + i] = char(0x55);
    QTest::newRow("corrupt") << corrupt << "damaged";
    QImage grey(9, 7, QImage::Format_Grayscale8);
    grey.fill(3);
    QTest::newRow("grey, rows not a multiple of 8") << [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        grey.save(&buffer, "png");
        return bytes;
    }() << QString();
}

void TestSkinArchiveCheck::pixelData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QCOMPARE(PngChunks::imageDataProblem(bytes, PngChunks::read(bytes)), problem);
}

QTEST_GUILESS_MAIN(TestSkinArchiveCheck)
#include "tst_skinarchivecheck.moc"
