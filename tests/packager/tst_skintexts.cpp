// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/skindefinition.h"
#include "packager/skinpackager.h"
#include "packager/sndinfo.h"

#include "tests/support/nativetext.h"

#include <QtTest>

// The lump texts of the archive, byte for byte, with the platform's line end.
class TestSkinTexts : public QObject {
    Q_OBJECT

private slots:
    // Each slot runs as one Qt Test case, and a slot with a _data twin runs once for every row
    // that the twin adds.
    void skinInfoWorkedExample();
    void skinInfoOptionalLines_data();
    void skinInfoOptionalLines();
    void texturesWorkedExample();
    void readme_data();
    void readme();
    void sndInfoWorkedExample();
    void sndInfoBlockWithTwoSounds();
    void sndInfoEntryLines_data();
    void sndInfoEntryLines();
    void namesWithoutBlanks_data();
    void namesWithoutBlanks();
};

namespace {

// Fills every field that skinInfoText reads, with the crouch sprite and both mugshot fields set so
// that both optional lines appear in the worked example.
SkinInput bluesInput()
{
    SkinInput input;
    input.displayName = "Blues";
    input.spriteName = "BLS7";
    input.crouchSpriteName = "BLSC";
    input.className = "Megaman";
    input.genderWord = "Male";
    input.mugshotSpriteName = "FCE";
    // Only a non-empty value matters to skinInfoText: the face line needs this path as well as the
    // mugshot sprite name, as the optional-lines rows show.
    input.mugshotPath = "D:/faces/MUGSHOT1.png";
    return input;
}

// The block of one category in a SNDINFO text, without the empty line after it.
QString blockOf(const QString& text, int category)
{
    // Category blocks are separated by one empty line, so splitting on a doubled line end gives
    // one piece per category in block order. value() returns an empty string for an index past the
    // end, so a missing block compares as empty instead of asserting. For example, index 2 picks
    // the pain block.
    return text.split(nativeLineEnds("\n\n")).value(category);
}

}  // namespace

void TestSkinTexts::skinInfoWorkedExample()
{
    // The line order is fixed: name, sprite, class, gender, then the optional crouchsprite and
    // face. Name and class are quoted; sprite, gender and the lump names are bare. The text ends
    // at the closing brace with no line end.
    QCOMPARE(SkinDefinition::skinInfoText(bluesInput()), nativeLineEnds("{\n"
                                                                        "name = \"Blues\"\n"
                                                                        "sprite = BLS7\n"
                                                                        "class = \"Megaman\"\n"
                                                                        "gender = Male\n"
                                                                        "crouchsprite = BLSC\n"
                                                                        "face = FCE\n"
                                                                        "}"));
}

// clang-format off
void TestSkinTexts::skinInfoOptionalLines_data()
{
    QTest::addColumn<QString>("crouch");
    QTest::addColumn<QString>("mugshotName");
    QTest::addColumn<QString>("mugshotPath");
    QTest::addColumn<QString>("expected");
    // Shared by every row. The class keeps its inner quote unescaped and the sprite name stays
    // lower case, so skinInfoText writes both exactly as given.
    const QString head = "{\nname = \"Steel Fox\"\nsprite = bls7\nclass = \"Mega\"man\"\ngender = Other\n";
    QTest::newRow("neither") << "" << "" << "" << head + "}";
    QTest::newRow("crouch only") << "BLSC" << "" << "" << head + "crouchsprite = BLSC\n}";
    QTest::newRow("mugshot") << "" << "FCE" << "D:/f/MUGSHOT1.png" << head + "face = FCE\n}";
    // The face line needs both a mugshot sprite name and an image path, so either one alone leaves
    // it out, here and in the next row.
    QTest::newRow("image without name") << "" << "" << "D:/f/MUGSHOT1.png" << head + "}";
    QTest::newRow("name without image") << "" << "FCE" << "" << head + "}";
    // With both optional lines present, crouchsprite comes before face.
    QTest::newRow("both") << "BLSC" << "FCE" << "D:/f/MUGSHOT1.png"
                          << head + "crouchsprite = BLSC\nface = FCE\n}";
}
// clang-format on

void TestSkinTexts::skinInfoOptionalLines()
{
    QFETCH(QString, crouch);
    QFETCH(QString, mugshotName);
    QFETCH(QString, mugshotPath);
    QFETCH(QString, expected);
    SkinInput input;
    input.displayName = "Steel Fox";
    input.spriteName = "bls7";
    input.className = "Mega\"man";
    input.genderWord = "Other";
    input.crouchSpriteName = crouch;
    input.mugshotSpriteName = mugshotName;
    input.mugshotPath = mugshotPath;
    // The rows are written with bare \n and converted here, so one table serves every platform.
    QCOMPARE(SkinDefinition::skinInfoText(input), nativeLineEnds(expected));
}

void TestSkinTexts::texturesWorkedExample()
{
    // Six face graphics come out, each named by the mugshot sprite name plus a fixed suffix, 32 by
    // 32, scaled 4.0 on both axes, and all patching one image. The patch is named by the path's
    // base name, so D:/faces/MUGSHOT1.png gives MUGSHOT1. Unlike the SKININFO text, every line
    // here ends with a line end, including the last.
    QCOMPARE(SkinDefinition::texturesText("FCE", "D:/faces/MUGSHOT1.png"),
             nativeLineEnds("graphic FCEST00,32,32{XScale 4.0 YScale 4.0 Patch MUGSHOT1,0,0}\n"
                            "graphic FCEST01,32,32{XScale 4.0 YScale 4.0 Patch MUGSHOT1,0,0}\n"
                            "graphic FCEST02,32,32{XScale 4.0 YScale 4.0 Patch MUGSHOT1,0,0}\n"
                            "graphic FCEGOD0,32,32{XScale 4.0 YScale 4.0 Patch MUGSHOT1,0,0}\n"
                            "graphic FCEDEAD0,32,32{XScale 4.0 YScale 4.0 Patch MUGSHOT1,0,0}\n"
                            "graphic FCEQUAD,32,32{XScale 4.0 YScale 4.0 Patch MUGSHOT1,0,0}\n"));
}

// clang-format off
void TestSkinTexts::readme_data()
{
    QTest::addColumn<QString>("author");
    // An empty author still gives the "Skin author: " line, with nothing after the label.
    QTest::newRow("named") << "Grimblewick";
    QTest::newRow("empty") << "";
}
// clang-format on

void TestSkinTexts::readme()
{
    QFETCH(QString, author);
    // The URL comes from a macro. The check fails with the URL printed if it lacks the project
    // query that the expected text assumes.
    const QString url = QStringLiteral(MORVADEL_PROJECT_URL);
    QVERIFY2(url.endsWith("/?project=Skin"), qPrintable(url));
    // There are three lines, each with a line end: the author, the generator note and the URL.
    QCOMPARE(SkinDefinition::readmeText(author),
             nativeLineEnds("Skin author: " + author
                            + "\nSkin generated using Morvadel.\n"
                              "Find more info here: "
                            + url + "\n"));
}

void TestSkinTexts::sndInfoWorkedExample()
{
    // Sound lists are indexed by category in block order: land 0, grunt 1, pain 2, critpain 3,
    // death 4, critdeth 5, jump 6, taunt 7.
    SkinInput::SoundLists sounds;
    sounds[0] = QStringList{"D:/audio/boots.wav"};
    // Only land gets a custom file. It is referenced by its file name, quoted, under sounds/.
    // Every other category falls back to one bare built-in lump. Each block holds the numbered
    // entry lines, a $random line listing them, then one $playeralias line per alias: two for
    // land, four for pain and three for death. The empty map means no renamed copies, and the
    // whole text has no trailing line end.
    QCOMPARE(SndInfo::text("Blues", "Male", sounds, {}),
             nativeLineEnds("skin/blues/land1 \"sounds/boots.wav\"\n"
                            "$random skin/blues/land { skin/blues/land1 }\n"
                            "$playeralias \"Blues\" Male *land skin/blues/land\n"
                            "$playeralias \"Blues\" Male *usefail skin/blues/land\n"
                            "\n"
                            "skin/blues/grunt1 MM6LAND\n"
                            "$random skin/blues/grunt { skin/blues/grunt1 }\n"
                            "$playeralias \"Blues\" Male *grunt skin/blues/grunt\n"
                            "\n"
                            "skin/blues/pain1 MEGAPAIN\n"
                            "$random skin/blues/pain { skin/blues/pain1 }\n"
                            "$playeralias \"Blues\" Male *pain100 skin/blues/pain\n"
                            "$playeralias \"Blues\" Male *pain75 skin/blues/pain\n"
                            "$playeralias \"Blues\" Male *pain50 skin/blues/pain\n"
                            "$playeralias \"Blues\" Male *pain25 skin/blues/pain\n"
                            "\n"
                            "skin/blues/critpain1 CRITIHIT\n"
                            "$random skin/blues/critpain { skin/blues/critpain1 }\n"
                            "$playeralias \"Blues\" Male *critpain skin/blues/critpain\n"
                            "\n"
                            "skin/blues/death1 MEGADEAT\n"
                            "$random skin/blues/death { skin/blues/death1 }\n"
                            "$playeralias \"Blues\" Male *death skin/blues/death\n"
                            "$playeralias \"Blues\" Male *xdeath skin/blues/death\n"
                            "$playeralias \"Blues\" Male *gibbed skin/blues/death\n"
                            "\n"
                            "skin/blues/critdeth1 CRITDIE\n"
                            "$random skin/blues/critdeth { skin/blues/critdeth1 }\n"
                            "$playeralias \"Blues\" Male *critdeth skin/blues/critdeth\n"
                            "\n"
                            "skin/blues/jump1 dsnone\n"
                            "$random skin/blues/jump { skin/blues/jump1 }\n"
                            "$playeralias \"Blues\" Male *jump skin/blues/jump\n"
                            "\n"
                            "skin/blues/taunt1 dsnone\n"
                            "$random skin/blues/taunt { skin/blues/taunt1 }\n"
                            "$playeralias \"Blues\" Male *taunt skin/blues/taunt"));
}

void TestSkinTexts::sndInfoBlockWithTwoSounds()
{
    SkinInput::SoundLists sounds;
    // MEGAPAIN is a built-in name, so it becomes a bare lump although it sits in an ordinary
    // folder, while ouch.ogg is custom and quoted. Entries are numbered in list order, pain1 then
    // pain2.
    sounds[2] = QStringList{"D:/stock/MEGAPAIN.wav", "D:/audio/ouch.ogg"};
    QCOMPARE(blockOf(SndInfo::text("Blues", "Male", sounds, {}), 2),
             nativeLineEnds("skin/blues/pain1 MEGAPAIN\n"
                            "skin/blues/pain2 \"sounds/ouch.ogg\"\n"
                            "$random skin/blues/pain { skin/blues/pain1 skin/blues/pain2 }\n"
                            "$playeralias \"Blues\" Male *pain100 skin/blues/pain\n"
                            "$playeralias \"Blues\" Male *pain75 skin/blues/pain\n"
                            "$playeralias \"Blues\" Male *pain50 skin/blues/pain\n"
                            "$playeralias \"Blues\" Male *pain25 skin/blues/pain"));
}

// clang-format off
void TestSkinTexts::sndInfoEntryLines_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("renamed");  // name in sounds/ for the last path, or ""
    QTest::addColumn<QString>("expected");  // the taunt block
    // A built-in name must match in upper case. Here land.wav counts as custom and is quoted,
    // while LAND.wav in the next row becomes the bare lump LAND, whatever folder it sits in.
    QTest::newRow("lower-case name is custom")
        << "Blues" << "Male" << QStringList{"D:/a/land.wav"} << ""
        << "skin/blues/taunt1 \"sounds/land.wav\"\n$random skin/blues/taunt { skin/blues/taunt1 }\n"
           "$playeralias \"Blues\" Male *taunt skin/blues/taunt";
    QTest::newRow("built-in from any folder")
        << "Blues" << "Female" << QStringList{"E:/elsewhere/LAND.wav"} << ""
        << "skin/blues/taunt1 LAND\n$random skin/blues/taunt { skin/blues/taunt1 }\n"
           "$playeralias \"Blues\" Female *taunt skin/blues/taunt";
    // Blanks are dropped from the sound prefix (steelfox) but kept in the quoted display name of
    // $playeralias. A file named dsnone is written bare, like other built-ins, between two quoted
    // custom entries.
    QTest::newRow("three sounds, blank in name")
        << "Steel Fox" << "Other" << QStringList{"/s/a.ogg", "/s/dsnone.wav", "/s/c.mp3"} << ""
        << "skin/steelfox/taunt1 \"sounds/a.ogg\"\nskin/steelfox/taunt2 dsnone\n"
           "skin/steelfox/taunt3 \"sounds/c.mp3\"\n"
           "$random skin/steelfox/taunt { skin/steelfox/taunt1 skin/steelfox/taunt2 "
           "skin/steelfox/taunt3 }\n"
           "$playeralias \"Steel Fox\" Other *taunt skin/steelfox/taunt";
    // When the names map gives a source path another file name, the entry points at that name
    // under sounds/ instead of the source's own name.
    QTest::newRow("renamed copy")
        << "Blues" << "Male" << QStringList{"/x/ouch.ogg"} << "ouch_2.ogg"
        << "skin/blues/taunt1 \"sounds/ouch_2.ogg\"\n$random skin/blues/taunt { skin/blues/taunt1 }\n"
           "$playeralias \"Blues\" Male *taunt skin/blues/taunt";
    // With no paths, the category falls back to dsnone. A name of blanks only leaves an empty
    // prefix segment, skin//.
    QTest::newRow("blanks-only name")
        << "   " << "Male" << QStringList{} << ""
        << "skin//taunt1 dsnone\n$random skin//taunt { skin//taunt1 }\n"
           "$playeralias \"   \" Male *taunt skin//taunt";
}
// clang-format on

void TestSkinTexts::sndInfoEntryLines()
{
    QFETCH(QString, displayName);
    QFETCH(QString, gender);
    QFETCH(QStringList, paths);
    QFETCH(QString, renamed);
    QFETCH(QString, expected);
    SkinInput::SoundLists sounds;
    // Every row fills only the taunt category, the last block of the text.
    sounds[7] = paths;
    QMap<QString, QString> names;
    // Only the last path is renamed; every row that sets renamed also has at least one path.
    if (!renamed.isEmpty())
        names.insert(paths.last(), renamed);
    const QString text = SndInfo::text(displayName, gender, sounds, names);
    QCOMPARE(blockOf(text, 7), nativeLineEnds(expected));
    // The taunt block comes last, so the text ends with the lowered, blank-free name plus /taunt;
    // "   " gives /taunt, matching skin//taunt. remove() alters displayName itself, after its last
    // other use.
    QVERIFY(text.endsWith(displayName.remove(' ').toLower() + "/taunt"));
}

// clang-format off
void TestSkinTexts::namesWithoutBlanks_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("prefix");
    // Blanks are removed and letters lowered. The archive name appends -skin.pk3, and the sound
    // prefix wraps the result in skin/ and /.
    QTest::newRow("blank inside") << "Steel Fox" << "steelfox-skin.pk3" << "skin/steelfox/";
    QTest::newRow("upper case") << "BLUES" << "blues-skin.pk3" << "skin/blues/";
    // Blanks only leave an empty stem, so the archive is just -skin.pk3.
    QTest::newRow("blanks only") << "   " << "-skin.pk3" << "skin//";
    // Leading and trailing blanks go as well, while hyphens, underscores and dots stay.
    QTest::newRow("other characters stay") << " a-b_C.d " << "a-b_c.d-skin.pk3" << "skin/a-b_c.d/";
}
// clang-format on

void TestSkinTexts::namesWithoutBlanks()
{
    QFETCH(QString, displayName);
    QFETCH(QString, archive);
    QFETCH(QString, prefix);
    QCOMPARE(SkinPackager::archiveFileName(displayName), archive);
    QCOMPARE(SndInfo::soundPrefix(displayName), prefix);
    // The folder and archive are joined with exactly one slash: a root folder that already ends in
    // a slash gets no second one.
    QCOMPARE(SkinPackager::destinationPath("D:/mods", displayName), "D:/mods/" + archive);
    QCOMPARE(SkinPackager::destinationPath("/", displayName), "/" + archive);
}

// No application object is built, so all these texts must come out without one.
QTEST_APPLESS_MAIN(TestSkinTexts)
#include "tst_skintexts.moc"
