// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skinjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Reading a skin description: what each key sets, what is left at the
// window's start values, and the error that names the place of every kind
// of mistake.
class TestSkinJson : public QObject {
    Q_OBJECT

private slots:
    void startValues();
    void everyKey();
    void placesOfPaths();
    void errors_data();
    void errors();
    void roundTrip_data();
    void roundTrip();
    void writtenPaths();
};

namespace {

const QString folder = QStringLiteral("/mods/blues");
const QString baseAssets = QStringLiteral("/usr/share/morvadel/baseassets");

skinjson::Reading read(const QByteArray& json)
{
    return skinjson::read(json, folder, baseAssets);
}

}  // namespace

void TestSkinJson::startValues()
{
    // Reading an empty object succeeds and fills every field with its start value, so each check
    // below names one default.
    const skinjson::Reading reading = read("{}");
    QVERIFY2(reading.ok, qPrintable(reading.error));
    const SkinInput& in = reading.input;
    QCOMPARE(in.authorName, QString());
    QCOMPARE(in.displayName, QString());
    QCOMPARE(in.spriteName, QString());
    QCOMPARE(in.crouchSpriteName, QString());
    // Unlike the other names, the class and the gender start filled in: "Megaman" and "Male", not
    // empty.
    QCOMPARE(in.className, QStringLiteral("Megaman"));
    QCOMPARE(in.genderWord, QStringLiteral("Male"));
    QCOMPARE(in.mugshotSpriteName, QString());
    QCOMPARE(in.mugshotPath, QString());
    // No reference picture, and none written: old projects keep their bytes.
    QCOMPARE(in.referencePath, QString());
    // Writing the start values must leave the "reference" key out entirely, not write it as an
    // empty string.
    QVERIFY(!skinjson::write(in, folder, baseAssets).contains("reference"));
    // The frames start as the eight characters A to H, in character order.
    QCOMPARE(in.frames, (QStringList{"A", "B", "C", "D", "E", "F", "G", "H"}));
    QCOMPARE(in.rotationMode, 5);
    QCOMPARE(in.invert, false);
    // The sounds are a fixed set of lists indexed by category; everyKey reaches indexes 0 to 7,
    // and every one starts empty.
    for (const QStringList& sounds : in.sounds)
        QVERIFY(sounds.isEmpty());
    // The grid's start paths, moved from the window's .baseassets/ into the
    // base-asset folder in use.
    QCOMPARE(in.grid.size(), 232);
    // The file's last digit is the key's angle plus one, so "A0" ends in A1 and "H7" in H8. The
    // standing and crouching names differ only in their fourth letter.
    QCOMPARE(in.grid.value("A0"),
             SpritePaths(baseAssets + "/BLS7A1.png", baseAssets + "/BLSCA1.png"));
    QCOMPARE(in.grid.value("H7"),
             SpritePaths(baseAssets + "/BLS7H8.png", baseAssets + "/BLSCH8.png"));
    // The frame character "^" is expected as S in the file name, so placeholder names are not
    // always built from the key's own character.
    QCOMPARE(in.grid.value("^2"),
             SpritePaths(baseAssets + "/BLS7S3.png", baseAssets + "/BLSCS3.png"));
    // The start paths come from no key of the description, so no path place is recorded for them.
    QVERIFY(reading.paths.isEmpty());
}

void TestSkinJson::everyKey()
{
    // Each known top-level key is given once, so the checks below show which field each key fills.
    const skinjson::Reading reading = read(R"({
        "authorName": "Grimblewick", "displayName": "Steel Fox", "spriteName": "STFX",
        "crouchSpriteName": "STFC", "className": "Protoman", "gender": "Other",
        "mugshotSpriteName": "FCE", "mugshot": "faces/MUGSHOT1.png",
        "sounds": {"land": ["/abs/step.wav"], "critDie": ["a.ogg", "../b.mp3"], "taunt": []},
        "rotations": 8, "invert": true, "frames": "^CA[",
        "sprites": {"C4": {"standing": "s.png", "crouching": "c.png"}, "Z7": {"crouching": "z.png"}}
    })");
    QVERIFY2(reading.ok, qPrintable(reading.error));
    const SkinInput& in = reading.input;
    QCOMPARE(in.authorName, QStringLiteral("Grimblewick"));
    QCOMPARE(in.displayName, QStringLiteral("Steel Fox"));
    QCOMPARE(in.spriteName, QStringLiteral("STFX"));
    QCOMPARE(in.crouchSpriteName, QStringLiteral("STFC"));
    QCOMPARE(in.className, QStringLiteral("Protoman"));
    QCOMPARE(in.genderWord, QStringLiteral("Other"));
    QCOMPARE(in.mugshotSpriteName, QStringLiteral("FCE"));
    // A relative mugshot path is joined to the description's folder.
    QCOMPARE(in.mugshotPath, folder + "/faces/MUGSHOT1.png");
    QCOMPARE(in.rotationMode, 8);
    QCOMPARE(in.invert, true);
    // "^CA[" becomes A (65), C (67), [ (91), ^ (94): ordered by code point, not as given.
    QCOMPARE(in.frames, (QStringList{"A", "C", "[", "^"}));  // sorted by character code
    // The "land" list fills index 0, and an absolute path is kept as it stands.
    QCOMPARE(in.sounds[0], QStringList{"/abs/step.wav"});
    // Relative paths are taken from the description's folder, ".." resolved.
    QCOMPARE(in.sounds[5], (QStringList{folder + "/a.ogg", "/mods/b.mp3"}));
    // The empty "taunt" list and the categories not named at all both read as empty lists, so
    // nothing tells them apart.
    for (int category : {1, 2, 3, 4, 6, 7})
        QVERIFY(in.sounds[size_t(category)].isEmpty());
    // Both postures given, both joined to the folder.
    QCOMPARE(in.grid.value("C4"), SpritePaths(folder + "/s.png", folder + "/c.png"));
    // A slot left out keeps its placeholder.
    QCOMPARE(in.grid.value("Z7"), SpritePaths(baseAssets + "/BLS7S8.png", folder + "/z.png"));
    // A grid key absent from "sprites" keeps both of its start paths.
    QCOMPARE(in.grid.value("C3").first, baseAssets + "/BLS7C4.png");

    // Offsets only where given; a grid entry may give offsets without paths.
    const skinjson::Reading offsets = read(R"({"sprites": {
        "A0": {"standing": "a.png", "standingOffset": [-32767, 32767]},
        "B2": {"crouchingOffset": [0, -4]}, "C1": {"standingOffset": [12, 40], "crouchingOffset": [3, 0]}
    }})");
    // A second reading, so the offsets are checked apart from the paths.
    QVERIFY2(offsets.ok, qPrintable(offsets.error));
    // Each entry holds two optional offsets: index 0 for standing, index 1 for crouching.
    const SkinOffsets& set = offsets.input.offsets;
    // Only the keys that gave an offset get an entry, here in sorted order.
    QCOMPARE(set.keys(), (QStringList{"A0", "B2", "C1"}));
    // Both ends of the range are accepted; the errors table rejects -32768.
    QCOMPARE(*set.value("A0")[0], (SpriteOffset{-32767, 32767}));
    // A posture with no offset stays empty rather than becoming 0, 0.
    QVERIFY(!set.value("A0")[1]);
    QVERIFY(!set.value("B2")[0]);
    QCOMPARE(*set.value("B2")[1], (SpriteOffset{0, -4}));
    QCOMPARE(*set.value("C1")[0], (SpriteOffset{12, 40}));
    QCOMPARE(*set.value("C1")[1], (SpriteOffset{3, 0}));
    // B2 gave only an offset, so its crouching path is still the placeholder, whose digit is 3 for
    // angle 2.
    QCOMPARE(offsets.input.grid.value("B2").second, baseAssets + "/BLSCB3.png");
    // The first reading named no offset, so its map stays empty.
    QVERIFY(in.offsets.isEmpty());

    // An empty mugshot string reads as "no mugshot", whereas an empty "reference" or sprite path
    // is an error.
    const skinjson::Reading emptyMugshot = read(R"({"mugshot": ""})");
    QVERIFY2(emptyMugshot.ok, qPrintable(emptyMugshot.error));
    QCOMPARE(emptyMugshot.input.mugshotPath, QString());

    // Frames without a kind of their own take the skin's mode.
    QVERIFY(in.frameKinds.isEmpty());
    // "A" is given the same kind as the skin's mode, 5.
    const skinjson::Reading kinds =
        read(R"({"rotations": 5, "frames": "AEH", "frameRotations": {"E": 8, "H": 1, "A": 5}})");
    QVERIFY2(kinds.ok, qPrintable(kinds.error));
    // A frame with its own kind returns that kind, whatever the mode.
    QCOMPARE(kinds.input.kindOf("E"), 8);
    QCOMPARE(kinds.input.kindOf("H"), 1);
    // "B" appears neither in the frames nor in "frameRotations", so it falls back to the skin's
    // mode, 5.
    QCOMPARE(kinds.input.kindOf("B"), 5);
    // A kind of its own stays when the skin's mode changes.
    SkinInput changed = kinds.input;
    // Only the skin's mode changes here; the per-frame kinds are left alone.
    changed.rotationMode = 8;
    // A's explicit 5 was stored as its own kind, not dropped for matching the mode, so it stays 5
    // after the mode becomes 8.
    QCOMPARE(changed.kindOf("A"), 5);
    // B had no kind of its own and now follows the new mode.
    QCOMPARE(changed.kindOf("B"), 8);
}

void TestSkinJson::placesOfPaths()
{
    // "same.png" is used three times, and Q0 belongs to a frame that is not listed, so both
    // ordering and filtering show in the places.
    const skinjson::Reading reading = read(R"({
        "mugshot": "MUGSHOT1.png", "frames": "BA",
        "sounds": {"pain": ["x.wav", "same.png"]},
        "sprites": {"B0": {"standing": "same.png"}, "A1": {"crouching": "same.png"},
                    "Q0": {"standing": "unlisted.png"}}
    })");
    QVERIFY2(reading.ok, qPrintable(reading.error));
    // In the order the checks meet them: frame A before B, listed frames only.
    QStringList places;
    // Only the place strings are compared; each place names the key path a path was read from.
    for (const skinjson::PathPlace& p : reading.paths)
        places << p.place;
    // B0 comes before A1 in the text, yet A1 is listed first because the frames are checked in
    // order. The mugshot comes first and the sounds last, and Q0 is missing because Q is not a
    // listed frame.
    QCOMPARE(places, (QStringList{"mugshot", "sprites.A1.crouching", "sprites.B0.standing",
                                  "sounds.pain[0]", "sounds.pain[1]"}));
    // placeOf finds the quoted path in an error message and returns its first place. same.png sits
    // at three places, and sprites.A1.crouching comes first.
    QCOMPARE(skinjson::placeOf(reading, "Cannot open '" + folder + "/same.png'"),
             QStringLiteral("sprites.A1.crouching"));
    // The words around the quoted path do not matter, only the path between the quotes.
    QCOMPARE(skinjson::placeOf(reading, "Invalid characters in '" + folder + "/x.wav'"),
             QStringLiteral("sounds.pain[0]"));
    // Start paths were never recorded, so a message about one has no place.
    QCOMPARE(skinjson::placeOf(reading, "Cannot open '" + baseAssets + "/BLS7A1.png'"), QString());
    // A message that quotes no path gives an empty place.
    QCOMPARE(skinjson::placeOf(reading, "Please enter a class."), QString());
}

// clang-format off
void TestSkinJson::errors_data()
{
    // Each row pairs an input with the exact error text that reading it must produce.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    QTest::newRow("not JSON") << QByteArray("{\n  \"displayName\": \"Blues\"\n  \"spriteName\": 1}")
                              << "line 3, column 3: unterminated object";
    // The input is 14 bytes long, and column 15 is just past its last byte, where the string is
    // still open.
    QTest::newRow("unterminated") << QByteArray("{\"frames\": \"AB") << "line 1, column 15: unterminated string";
    // Only an object is accepted at the top level; a list is rejected before any key is looked at.
    QTest::newRow("list at the top") << QByteArray("[]") << "top level: expected an object";
    // Unknown keys are errors, not ignored.
    QTest::newRow("unknown key") << QByteArray(R"({"colour": "red"})") << "colour: unknown key";
    QTest::newRow("empty reference")
        << QByteArray(R"({"reference": ""})") << "reference: expected a path, not an empty string";
    // Keys are matched case-sensitively.
    QTest::newRow("key in the wrong case")
        << QByteArray(R"({"displayname": "Blues"})") << "displayname: unknown key";
    QTest::newRow("number for a name")
        << QByteArray(R"({"spriteName": 1234})") << "spriteName: expected a string";
    // null is not treated as an absent key.
    QTest::newRow("null for a name")
        << QByteArray(R"({"authorName": null})") << "authorName: expected a string";
    QTest::newRow("line break in a name") << QByteArray(R"({"className": "Mega\nman"})")
                                          << "className: holds a line break or another control character";
    // "Seventeen letters" is 17 characters, one over the limit of 16.
    QTest::newRow("display name longer than the field")
        << QByteArray(R"({"displayName": "Seventeen letters"})")
        << "displayName: longer than 16 characters";
    // Each text as long as its field in the form takes, no longer.
    QTest::newRow("sprite name longer than the field")
        << QByteArray(R"({"spriteName": "BLS7X"})") << "spriteName: longer than 4 characters";
    // Each sprite-name limit matches its form field: 4, 4 and 3 characters, each exceeded here by
    // one.
    QTest::newRow("crouching sprite name longer than the field")
        << QByteArray(R"({"crouchSpriteName": "BLSCX"})") << "crouchSpriteName: longer than 4 characters";
    QTest::newRow("mugshot sprite name longer than the field")
        << QByteArray(R"({"mugshotSpriteName": "FCEX"})") << "mugshotSpriteName: longer than 3 characters";
    // 32768 characters, one past the 32767 that is accepted.
    QTest::newRow("author name longer than a line edit holds")
        << "{\"authorName\": \"" + QByteArray(32768, 'a') + "\"}" << "authorName: longer than 32767 characters";
    // Gender words must match exactly, capital included.
    QTest::newRow("gender in lower case")
        << QByteArray(R"({"gender": "female"})") << R"(gender: expected "Male", "Female" or "Other")";
    // Rotations must be the number 1, 5 or 8; the text "5" and 5.5 below fail with this same
    // message.
    QTest::newRow("four rotations") << QByteArray(R"({"rotations": 4})") << "rotations: expected 1, 5 or 8";
    QTest::newRow("rotations as text") << QByteArray(R"({"rotations": "5"})") << "rotations: expected 1, 5 or 8";
    QTest::newRow("fractional rotations") << QByteArray(R"({"rotations": 5.5})") << "rotations: expected 1, 5 or 8";
    // invert takes only a JSON boolean, so 1 is not read as true.
    QTest::newRow("invert as a number") << QByteArray(R"({"invert": 1})") << "invert: expected true or false";
    QTest::newRow("frames as a list")
        << QByteArray(R"({"frames": ["A"]})") << "frames: expected a string of frame characters";
    // The message names the first character that is not a frame character.
    QTest::newRow("lower-case frame")
        << QByteArray(R"({"frames": "ABc"})") << "frames: 'c' is not a frame character (A to Z, [, ] or ^)";
    // A repeated frame character is an error, not silently merged.
    QTest::newRow("frame twice") << QByteArray(R"({"frames": "ABA"})") << "frames: 'A' is listed twice";
    QTest::newRow("sprites as a list") << QByteArray(R"({"sprites": []})") << "sprites: expected an object";
    // Angle digits stop at 7, so "A8" is not a grid key.
    QTest::newRow("angle digit 8")
        << QByteArray(R"({"sprites": {"A8": {}}})")
        << "sprites.A8: not a grid key (a frame character and an angle digit 0 to 7, as in \"A0\")";
    QTest::newRow("lower-case frame key")
        << QByteArray(R"({"sprites": {"a0": {}}})")
        << "sprites.a0: not a grid key (a frame character and an angle digit 0 to 7, as in \"A0\")";
    // Each grid entry must be an object of posture keys, even when it holds just one path.
    QTest::newRow("path for a grid entry")
        << QByteArray(R"({"sprites": {"A0": "a.png"}})") << "sprites.A0: expected an object";
    QTest::newRow("unknown posture")
        << QByteArray(R"({"sprites": {"A0": {"stand": "a.png"}}})") << "sprites.A0.stand: unknown key";
    QTest::newRow("number for a sprite")
        << QByteArray(R"({"sprites": {"B3": {"crouching": 7}}})") << "sprites.B3.crouching: expected a string";
    QTest::newRow("empty sprite path")
        << QByteArray(R"({"sprites": {"A0": {"standing": ""}}})")
        << "sprites.A0.standing: expected a path, not an empty string";
    QTest::newRow("sounds as a list") << QByteArray(R"({"sounds": ["a.wav"]})") << "sounds: expected an object";
    // Sound categories go by their JSON keys, such as "land", not by the words the form shows.
    QTest::newRow("category by its form word")
        << QByteArray(R"({"sounds": {"landing": []}})") << "sounds.landing: unknown key";
    // A single path is not wrapped into a list; it must be written as one.
    QTest::newRow("one sound instead of a list")
        << QByteArray(R"({"sounds": {"pain": "a.wav"}})") << "sounds.pain: expected a list of paths";
    // Errors inside a list name the element's index.
    QTest::newRow("number in a sound list")
        << QByteArray(R"({"sounds": {"pain": ["a.wav", 2]}})") << "sounds.pain[1]: expected a string";
    QTest::newRow("mugshot as a number") << QByteArray(R"({"mugshot": 32})") << "mugshot: expected a string";
    // Every malformed offset, whatever its shape, gets this one message.
    const QString offsetExpected = "expected [x, y], two whole numbers from -32767 to 32767";
    QTest::newRow("offset as an object")
        << QByteArray(R"({"sprites": {"A0": {"standingOffset": {"x": 1, "y": 2}}}})")
        << "sprites.A0.standingOffset: " + offsetExpected;
    QTest::newRow("offset with one number")
        << QByteArray(R"({"sprites": {"A0": {"standingOffset": [1]}}})")
        << "sprites.A0.standingOffset: " + offsetExpected;
    QTest::newRow("offset with three numbers")
        << QByteArray(R"({"sprites": {"A0": {"crouchingOffset": [1, 2, 3]}}})")
        << "sprites.A0.crouchingOffset: " + offsetExpected;
    QTest::newRow("fractional offset")
        << QByteArray(R"({"sprites": {"A0": {"standingOffset": [1.5, 2]}}})")
        << "sprites.A0.standingOffset: " + offsetExpected;
    // -32768 is one below the smallest accepted value.
    QTest::newRow("offset beyond the engine's limit")
        << QByteArray(R"({"sprites": {"C3": {"crouchingOffset": [0, -32768]}}})")
        << "sprites.C3.crouchingOffset: " + offsetExpected;
    QTest::newRow("offset as text")
        << QByteArray(R"({"sprites": {"A0": {"standingOffset": ["1", "2"]}}})")
        << "sprites.A0.standingOffset: " + offsetExpected;
    QTest::newRow("offset key in the wrong case")
        << QByteArray(R"({"sprites": {"A0": {"StandingOffset": [1, 2]}}})")
        << "sprites.A0.StandingOffset: unknown key";
    QTest::newRow("frame kinds as a list")
        << QByteArray(R"({"frameRotations": [8]})")
        << "frameRotations: expected an object of frame characters and 1, 5 or 8";
    QTest::newRow("frame kind of a lower-case frame")
        << QByteArray(R"({"frameRotations": {"e": 8}})")
        << "frameRotations.e: not a frame character (A to Z, [, ] or ^)";
    // A frameRotations key must be exactly one frame character, so "EF" is rejected whole.
    QTest::newRow("frame kind of two frames at once")
        << QByteArray(R"({"frameRotations": {"EF": 8}})")
        << "frameRotations.EF: not a frame character (A to Z, [, ] or ^)";
    // Per-frame kinds take the same three values as the skin's rotations, and text is rejected
    // too.
    QTest::newRow("frame kind 4") << QByteArray(R"({"frameRotations": {"E": 4}})")
        << "frameRotations.E: expected 1, 5 or 8";
    QTest::newRow("frame kind as text") << QByteArray(R"({"frameRotations": {"E": "8"}})")
        << "frameRotations.E: expected 1, 5 or 8";
}
// clang-format on

void TestSkinJson::errors()
{
    // Each row must fail, and with exactly its message.
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const skinjson::Reading reading = read(json);
    QVERIFY(!reading.ok);
    QCOMPARE(reading.error, error);
}

// Declares SkinInput as a metatype so addColumn and QFETCH can carry it as a data column.
Q_DECLARE_METATYPE(SkinInput)

void TestSkinJson::roundTrip_data()
{
    QTest::addColumn<SkinInput>("input");
    QTest::addColumn<QString>("baseAssets");

    // Reads the start values, rewrites each grid path from the test's base folder to the
    // ".baseassets/" form, and passes that through baseAssetPath with the base given. This way the
    // same start grid can be written against another base folder.
    const auto startInput = [](const QString& base) {
        SkinInput in = read("{}").input;
        for (SpritePaths& paths : in.grid) {
            paths.first = skinjson::baseAssetPath(
                paths.first.replace(baseAssets + "/", ".baseassets/"), base);
            paths.second = skinjson::baseAssetPath(
                paths.second.replace(baseAssets + "/", ".baseassets/"), base);
        }
        in.className = "Megaman";
        return in;
    };
    // The same start values, written with either base folder, must read back unchanged.
    QTest::newRow("start values") << startInput(baseAssets) << baseAssets;
    QTest::newRow("start values, window's base assets")
        << startInput(".baseassets") << QStringLiteral(".baseassets");

    SkinInput full = startInput(baseAssets);
    full.authorName = "Grimblewick";
    full.displayName = "Steel Fox";
    full.spriteName = "STFX";
    full.crouchSpriteName = "STFC";
    // The quote must survive JSON escaping on the way out and back in.
    full.className = "Proto\"man";
    full.genderWord = "Other";
    full.mugshotSpriteName = "FCE";
    full.mugshotPath = folder + "/faces/MUGSHOT1.png";
    // These frames include every non-letter frame character.
    full.frames = QStringList{"A", "C", "Z", "[", "]", "^"};
    full.rotationMode = 8;
    full.invert = true;
    full.sounds[0] = QStringList{"/abs/step.wav", folder + "/audio/boots.wav"};
    // One path used in two categories, and paths outside the description's folder.
    full.sounds[2] = QStringList{"/stock/MEGAPAIN.wav", "/mods/shared/ouch.ogg", "/abs/step.wav"};
    full.sounds[7] = QStringList{folder + "/blues-files/sounds/yell.mp3"};
    full.grid["A0"] = {folder + "/blues-files/A0-standing.png", "/elsewhere/c.png"};
    // Only the crouching path of ^7 changes; its standing path stays the placeholder.
    full.grid["^7"].second = folder + "/blues-files/^7-crouching.png";
    // A placeholder in another slot than its own.
    full.grid["C3"].first = baseAssets + "/BLS7S1.png";
    full.offsets["A0"] = {SpriteOffset{16, 39}, SpriteOffset{-32767, 32767}};
    // A 0, 0 offset on one posture is distinct from having no offset.
    full.offsets["Z5"][1] = SpriteOffset{0, 0};
    full.referencePath = "/mods/shared/PLAYA1.png";
    // Per-frame kinds, one of them equal to the mode, to check they round-trip as own kinds.
    full.frameKinds = {{"C", 1}, {"Z", 5}, {"^", 8}};
    QTest::newRow("every field") << full << baseAssets;

    SkinInput odd = startInput(".baseassets");
    // Non-ASCII letters and a double space must come back byte for byte.
    odd.displayName = "Ünïcode  name";
    odd.genderWord = "Female";
    odd.rotationMode = 1;
    // An empty frame list must round-trip, not fall back to A to H.
    odd.frames.clear();
    odd.mugshotPath = "/faces/with space/MUG SHOT.png";
    // Paths the reader could not give back in relative form stay absolute.
    odd.grid["B2"].first = "/mods/blues/./dotted/../b.png";
    // This path only names a folder ".baseassets" inside the description's folder, so it must not
    // be taken for a base-asset placeholder.
    odd.grid["B2"].second = folder + "/.baseassets/not-a-placeholder.png";
    // The root path alone must survive as a sound path.
    odd.sounds[3] = QStringList{"/"};
    odd.offsets["B2"][0] = SpriteOffset{-1, -1};
    QTest::newRow("odd paths, no frames") << odd << QStringLiteral(".baseassets");
}

void TestSkinJson::roundTrip()
{
    QFETCH(SkinInput, input);
    QFETCH(QString, baseAssets);
    // Writes, then reads back with the same folder and base; on failure the written JSON is
    // printed beside the error.
    const QByteArray json = skinjson::write(input, folder, baseAssets);
    const skinjson::Reading reading = skinjson::read(json, folder, baseAssets);
    QVERIFY2(reading.ok, qPrintable(reading.error + "\n" + json));
    // On a mismatch, the grid, sounds and mugshot are compared first to name the part that
    // differs, then the test fails anyway.
    if (reading.input != input) {
        for (auto it = input.grid.begin(); it != input.grid.end(); ++it)
            QCOMPARE(reading.input.grid.value(it.key()), it.value());
        QCOMPARE(reading.input.sounds, input.sounds);
        QCOMPARE(reading.input.mugshotPath, input.mugshotPath);
        QFAIL("read(write(input)) differs from input");
    }
    // Writing what was read gives the same file again.
    QCOMPARE(skinjson::write(reading.input, folder, baseAssets), json);
}

void TestSkinJson::writtenPaths()
{
    // A skin whose frames all follow its mode is described as before.
    QVERIFY(!skinjson::write(read("{}").input, folder, baseAssets).contains("frameRotations"));

    // Start values with a few fields changed, to see which keys the writer emits and in what form.
    SkinInput in = read("{}").input;
    in.mugshotPath = folder + "/faces/MUGSHOT1.png";
    // Index 1 is written under the key "hland".
    in.sounds[1] = QStringList{"/mods/shared/land.wav", "/abs/step.wav"};
    in.grid["A0"].first = folder + "/blues-files/A0-standing.png";
    // B1's own placeholder would end in B2; this one ends in S1, so it is not a start value and
    // must be written.
    in.grid["B1"].second = baseAssets + "/BLSCS1.png";
    // H7 gets only an offset, no path.
    in.offsets["H7"][0] = SpriteOffset{3, -4};
    const QJsonObject root =
        QJsonDocument::fromJson(skinjson::write(in, folder, baseAssets)).object();
    // Paths inside the description's folder are written relative to it.
    QCOMPARE(root.value("mugshot").toString(), QStringLiteral("faces/MUGSHOT1.png"));
    // A path under /mods/shared is written as "../shared/land.wav", relative to /mods/blues; one
    // outside /mods stays absolute.
    QCOMPARE(root.value("sounds").toObject().value("hland").toArray(),
             (QJsonArray{"../shared/land.wav", "/abs/step.wav"}));
    // Empty sound categories are left out.
    QCOMPARE(root.value("sounds").toObject().keys(), QStringList{"hland"});
    // Slots holding their start image are left out.
    const QJsonObject sprites = root.value("sprites").toObject();
    // Only slots that differ from the start grid or carry an offset are written.
    QCOMPARE(sprites.keys(), (QStringList{"A0", "B1", "H7"}));
    QCOMPARE(sprites.value("A0").toObject(),
             (QJsonObject{{"standing", "blues-files/A0-standing.png"}}));
    // A placeholder taken from the base folder is written in the ".baseassets/" form, not as the
    // full base-folder path.
    QCOMPARE(sprites.value("B1").toObject(),
             (QJsonObject{{"crouching", ".baseassets/BLSCS1.png"}}));
    // An offset-only entry writes only the offset key.
    QCOMPARE(sprites.value("H7").toObject(), (QJsonObject{{"standingOffset", QJsonArray{3, -4}}}));
}

// QTEST_GUILESS_MAIN runs these tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestSkinJson)
#include "tst_skinjson.moc"
