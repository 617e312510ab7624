// SPDX-License-Identifier: GPL-3.0-or-later
// SKININFO, SNDINFO and TEXTURES read back: the values a skin is rebuilt
// from, and the faults with the line the game reports them on.
#include "archive/skininforeader.h"
#include "archive/sndinforeader.h"
#include "archive/texturesreader.h"

#include <QtTest>

// Qt Test runs each private slot as a test function, and each *_data slot fills the rows its
// namesake fetches by column name. Every newRow must therefore stream its values in the same order
// as the addColumn calls.
class TestLumpReaders : public QObject {
    Q_OBJECT

private slots:
    void skinInfoValues();
    void skinInfoProblems_data();
    void skinInfoProblems();
    void sSkin();
    void sndInfoValues();
    void sndInfoProblems_data();
    void sndInfoProblems();
    void texturesValues();
    void texturesProblems_data();
    void texturesProblems();
};

namespace {

// "line effect: text" for each problem.
QStringList rendered(const QList<LumpProblem>& problems)
{
    QStringList lines;
    for (const LumpProblem& p : problems) {
        const char* effect = p.effect == LumpProblem::Effect::ScriptError ? "error"
                             : p.effect == LumpProblem::Effect::DropsSkin ? "drops"
                                                                          : "ignored";
        // arg(int) fills %1 first. The two-string arg then fills %2 and %3 in a single pass, so a
        // '%' inside the problem text is never substituted again.
        lines << QStringLiteral("%1 %2: %3").arg(p.line).arg(effect, p.text);
    }
    return lines;
}

}  // namespace

// What the packager writes, with two skins and the game's liberties: keys in
// any case, comments, no blanks around "=", text outside the blocks.
void TestLumpReaders::skinInfoValues()
{
    const QByteArray text = "// made by hand\n"
                            "{\n"
                            "name = \"Steel Fox\"\n"
                            "sprite = BLS7\n"
                            "class = \"Megaman\"\n"
                            "gender = Female\n"
                            "crouchsprite = BLSC\n"
                            "face = FCE\n"
                            "}\n"
                            "between ; ignored\n"
                            "{ NAME=Other Sprite=oth1 *land=\"sounds/step.wav\" dsoof = OOF }";
    const SkinInfoReader::Reading reading = SkinInfoReader::readSkinInfo(text);
    QCOMPARE(rendered(reading.problems), QStringList());
    QCOMPARE(reading.skins.size(), 2);
    const SkinInfoReader::Skin& first = reading.skins.at(0);
    QCOMPARE(first.line, 2);
    QCOMPARE(first.name, QString("Steel Fox"));
    QCOMPARE(first.sprite, QString("BLS7"));
    QCOMPARE(first.className, QString("Megaman"));
    QCOMPARE(first.gender, QString("Female"));
    QCOMPARE(first.crouchSprite, QString("BLSC"));
    QCOMPARE(first.face, QString("FCE"));
    // The has* flags record that the key appeared at all. closed is true because the block ends
    // with '}'.
    QVERIFY(first.hasFace && first.hasCrouchSprite && !first.dropped && first.closed);

    const SkinInfoReader::Skin& second = reading.skins.at(1);
    QCOMPARE(second.line, 11);
    QCOMPARE(second.name, QString("Other"));
    QCOMPARE(second.sprite, QString("oth1"));
    QVERIFY(!second.hasFace);
    // Each sound key yields one entry, and the test expects the dsoof key to list *grunt before
    // *land. nameSoFar holds the name read before the key, so "Other" set by NAME earlier in the
    // block.
    QCOMPARE(second.sounds.size(), 2);
    QCOMPARE(second.sounds.at(0).playerSounds, QStringList{"*land"});
    QCOMPARE(second.sounds.at(0).lump, QString("sounds/step.wav"));
    QCOMPARE(second.sounds.at(0).nameSoFar, QString("Other"));
    QCOMPARE(second.sounds.at(1).playerSounds, (QStringList{"*grunt", "*land"}));
}

void TestLumpReaders::skinInfoProblems_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("skins");
    QTest::addColumn<bool>("firstDropped");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("key without =")
        << QByteArray("{\nname = Blues\nsprite BLS7\n}\n{ name = Next }") << 2 << true
        << QStringList{"3 drops: Bad format for skin 1: sprite"};
    // The quoted "=" is a string token, not the separator, so name counts as a key without '='.
    QTest::newRow("= inside quotes is no =") << QByteArray("{ name \"=\" Blues }") << 1 << true
                                             << QStringList{"1 drops: Bad format for skin 1: name"};
    // An unclosed block keeps its skin, not dropped, and the problem is reported on the brace's
    // line, not at the end of the text.
    QTest::newRow("no closing brace") << QByteArray("{\nname = Blues\n") << 1 << false
                                      << QStringList{"1 ignored: The skin's block has no closing "
                                                     "\"}\"."};
    QTest::newRow("key at the end without a value")
        << QByteArray("{ name = Blues sprite =") << 1 << false
        << QStringList{"1 ignored: The key sprite has no value.",
                       "1 ignored: The skin's block has no closing \"}\"."};
    QTest::newRow("unterminated string")
        << QByteArray("{ name = Blues }\n{ name = \"Bl") << 0 << false
        << QStringList{"2 error: The text has an unterminated string."};
    // Text outside any braces makes no skin and no problem.
    QTest::newRow("nothing but text") << QByteArray("name = Blues") << 0 << false << QStringList();
    // One nameless skin the game makes all the same.
    QTest::newRow("nothing but comments")
        << QByteArray("// none\n/* here */ ; at all\n") << 1 << false << QStringList();
}

void TestLumpReaders::skinInfoProblems()
{
    QFETCH(QByteArray, text);
    QFETCH(int, skins);
    QFETCH(bool, firstDropped);
    QFETCH(QStringList, problems);
    const SkinInfoReader::Reading reading = SkinInfoReader::readSkinInfo(text);
    QCOMPARE(rendered(reading.problems), problems);
    QCOMPARE(reading.skins.size(), skins);
    // firstDropped is only checked when there is a first skin to check.
    if (skins > 0)
        QCOMPARE(reading.skins.first().dropped, firstDropped);
}

void TestLumpReaders::sSkin()
{
    // readSSkin takes a bare key list with no braces as a single skin, and the *pain100 key gives
    // its one sound entry.
    const SkinInfoReader::Reading reading =
        SkinInfoReader::readSSkin("name = Blues\nsprite = BLS7\n*pain100 = OUCH\n");
    QCOMPARE(reading.skins.size(), 1);
    QCOMPARE(reading.skins.first().name, QString("Blues"));
    QCOMPARE(reading.skins.first().sprite, QString("BLS7"));
    QCOMPARE(reading.skins.first().sounds.size(), 1);
    QCOMPARE(rendered(reading.problems), QStringList());
}

// The packager's own SNDINFO, shortened, with the game's other commands.
void TestLumpReaders::sndInfoValues()
{
    const QByteArray text = "skin/blues/land1 \"sounds/boots.wav\"\n"
                            "skin/blues/land2 LAND\n"
                            "$random skin/blues/land { skin/blues/land1 skin/blues/land2 }\n"
                            "$playeralias \"Blues\" Male *land skin/blues/land\n"
                            "$playersound Blues Female *pain100 sounds/ouch.ogg\n"
                            "$PlayerSoundDup Blues Female *pain75 *pain100\n"
                            "$alias skin/blues/other skin/blues/land1\n"
                            "$limit skin/blues/land 2\n"
                            "skin/blues/jump1 dsnone\n"
                            "$Volume \"skin/blues/land1\" 0.5\n"
                            "$rolloff skin/blues/land linear 200 1200\n"
                            "$rolloff Hell/Shield 600 1500";
    const SndInfoReader::Reading reading = SndInfoReader::read(text);
    QCOMPARE(rendered(reading.problems), QStringList());
    // stopped() is false because no problem was reported.
    QVERIFY(!reading.stopped());
    QCOMPARE(reading.definitions.size(), 3);
    QCOMPARE(reading.definitions.at(0).name, QString("skin/blues/land1"));
    QCOMPARE(reading.definitions.at(0).lump, QString("sounds/boots.wav"));
    QCOMPARE(reading.definitions.at(2).line, 9);
    QCOMPARE(reading.randoms.size(), 1);
    QCOMPARE(reading.randoms.first().members,
             (QStringList{"skin/blues/land1", "skin/blues/land2"}));
    QCOMPARE(reading.playerSounds.size(), 3);
    const SndInfoReader::PlayerSound& alias = reading.playerSounds.at(0);
    QCOMPARE(alias.command, QString("playeralias"));
    QCOMPARE(alias.className, QString("Blues"));
    QCOMPARE(alias.gender, QString("Male"));
    QCOMPARE(alias.sound, QString("*land"));
    QCOMPARE(alias.target, QString("skin/blues/land"));
    // Command words are stored lower-case and without '$', so "$PlayerSoundDup" is kept as
    // "playersounddup".
    QCOMPARE(reading.playerSounds.at(2).command, QString("playersounddup"));
    QCOMPARE(reading.aliases.size(), 1);
    // The settings of a sound, as written, with $rolloff's type word or
    // without it.
    QStringList settings;
    for (const SndInfoReader::Setting& setting : reading.settings)
        settings << QStringLiteral("%1 %2 %3: %4")
                        .arg(setting.line)
                        .arg(setting.command, setting.name, setting.text);
    // Settings keep the command lower-case and the sound name unquoted. Their text, though, is the
    // source line as written, with its original case and quotes.
    QCOMPARE(settings,
             (QStringList{"8 limit skin/blues/land: $limit skin/blues/land 2",
                          "10 volume skin/blues/land1: $Volume \"skin/blues/land1\" 0.5",
                          "11 rolloff skin/blues/land: $rolloff skin/blues/land linear 200 1200",
                          "12 rolloff Hell/Shield: $rolloff Hell/Shield 600 1500"}));
}

void TestLumpReaders::sndInfoProblems_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("problems");
    // An error stops the reading, so this counts only definitions made before it.
    QTest::addColumn<int>("definitions");  // read before the reading stopped
    // No problem is expected, yet two lines give three definitions. The inner quotes break the
    // file name into more than one token, and the tokens are then paired off.
    QTest::newRow("a double quote in a file name")
        << QByteArray("a1 \"sounds/say \"hi\".wav\"\na2 LAND") << QStringList() << 3;
    QTest::newRow("player sound as a plain name")
        << QByteArray("a1 LAND\n*land LAND\na2 LAND")
        << QStringList{"2 error: Sounds that are reserved for players cannot be reassigned"} << 1;
    // $random needs '{' right after its name. The error names the token found instead.
    QTest::newRow("random without brace") << QByteArray("a1 LAND\n$random a a1 }")
                                          << QStringList{"2 error: Expected '{', got 'a1'."} << 1;
    QTest::newRow("random never closed")
        << QByteArray("$random a { a1 a2")
        << QStringList{"1 error: Missing string (unexpected end of file)."} << 0;
    QTest::newRow("name without lump at the end")
        << QByteArray("a1 LAND\na2")
        << QStringList{"2 error: Missing string (unexpected end of "
                       "file)."}
        << 1;
    // The command makes a name without '*' one of the class's player
    // sounds, unless it is a plain sound already.
    QTest::newRow("player sound without '*'")
        << QByteArray("$playersound Blues Male land LAND\n$playeralias player male plpain Pain1")
        << QStringList() << 0;
    QTest::newRow("player sound that is a plain sound")
        << QByteArray("plpain LAND\n$playeralias player male plpain Pain1")
        << QStringList{"2 error: plpain has already been used for a non-player sound"} << 1;
    // Only the second name, the source of the duplicate, is checked and reported.
    QTest::newRow("dup of no player sound")
        << QByteArray("$playersounddup Blues Male *xdeath *deaht")
        << QStringList{"1 error: *deaht is not a player sound"} << 0;
    // An unknown command is only reported as ignored and does not stop the reading. Its arguments
    // are then read as a1 LAND, giving one definition.
    QTest::newRow("unknown command, arguments read as pairs")
        << QByteArray("$frobnicate a1 LAND")
        << QStringList{"1 ignored: Unknown command "
                       "$frobnicate: the game ignores it."}
        << 1;
    // "skin//" begins a comment: the pairs shift and the last name has no lump.
    QTest::newRow("comment marks inside a name")
        << QByteArray("skin//land1 LAND\na2 LAND")
        << QStringList{"2 error: Missing string (unexpected end of file)."} << 1;
}

void TestLumpReaders::sndInfoProblems()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, problems);
    QFETCH(int, definitions);
    // The definition count is checked even in rows where reading stopped.
    const SndInfoReader::Reading reading = SndInfoReader::read(text);
    QCOMPARE(rendered(reading.problems), problems);
    QCOMPARE(reading.definitions.size(), definitions);
}

void TestLumpReaders::texturesValues()
{
    const QByteArray text =
        "graphic FCEST00,32,32{XScale 4.0 YScale 4.0 Patch MUGSHOT1,0,0}\n"
        "Graphic \"FCEGOD0\", 32, 32\n{\n  offset -1, 2\n  Graphic \"graphics/face.png\", 3, -4 "
        "{ FlipX Rotate 90 Alpha 0.5 }\n}\n"
        "texture optional PLAIN, 8, 8\n";
    const TexturesReader::Reading reading = TexturesReader::read(text);
    QCOMPARE(rendered(reading.problems), QStringList());
    QCOMPARE(reading.definitions.size(), 3);
    const TexturesReader::Definition& face = reading.definitions.at(0);
    // Keywords are compared without case, and kind is stored lower-case.
    QCOMPARE(face.kind, QString("graphic"));
    QCOMPARE(face.name, QString("FCEST00"));
    QCOMPARE(face.width, 32);
    QCOMPARE(face.xScale, 4.0);
    QCOMPARE(face.patches.size(), 1);
    QCOMPARE(face.patches.first().name, QString("MUGSHOT1"));
    // A Patch entry has graphic false, while a nested Graphic entry has it true and may name a
    // file path.
    QVERIFY(!face.patches.first().graphic);
    const TexturesReader::Definition& god = reading.definitions.at(1);
    QCOMPARE(god.line, 2);
    QCOMPARE(god.offsetX, -1);
    QCOMPARE(god.offsetY, 2);
    QCOMPARE(god.patches.first().name, QString("graphics/face.png"));
    QVERIFY(god.patches.first().graphic);
    QCOMPARE(god.patches.first().y, -4);
    QCOMPARE(god.patches.first().line, 5);
    QVERIFY(reading.definitions.at(2).optional);
    QCOMPARE(reading.definitions.at(2).kind, QString("texture"));

    // Blend in each of its forms, and remap lines at the top level.
    const TexturesReader::Reading more = TexturesReader::read(
        "graphic B,8,8{Patch P,0,0{Blend \"#ff8000\", 0.25}}\n"
        "graphic C,8,8{Patch P,0,0{Blend 255,128,0 FlipX} Patch Q,1,1{Blend red}}\n"
        "remap SKY1 graphics/sky.png\nremap Wall STARTAN3 NEWWALL\n");
    QCOMPARE(rendered(more.problems), QStringList());
    QCOMPARE(more.definitions.size(), 2);
    QCOMPARE(more.definitions.at(1).patches.size(), 2);
    QCOMPARE(more.remaps.size(), 2);
    QCOMPARE(more.remaps.at(0).oldName, QString("SKY1"));
    QCOMPARE(more.remaps.at(0).newName, QString("graphics/sky.png"));
    QCOMPARE(more.remaps.at(1).oldName, QString("STARTAN3"));
    QCOMPARE(more.remaps.at(1).line, 4);
}

void TestLumpReaders::texturesProblems_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<int>("definitions");
    const QByteArray good = "graphic A,1,1{Patch P,0,0}\n";
    // The byte-order mark is not skipped. It stays part of the first token, which is then not a
    // known keyword, so nothing is defined.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfgraphic A,1,1{Patch P,0,0}")
                                     << QStringList{"1 error: Texture definition expected, found "
                                                    "'\xc3\xaf\xc2\xbb\xc2\xbfgraphic'"}
                                     << 0;
    QTest::newRow("null scale") << good + "graphic B,1,1{XScale 0 Patch P,0,0}"
                                << QStringList{"2 error: Texture B is defined with null x-scale"}
                                << 1;
    QTest::newRow("unknown property")
        << good + "graphic B,1,1{\nBlink}"
        << QStringList{"3 error: Unknown texture property 'Blink'"} << 1;
    // Sizes must be integers, so 1.5 is rejected with the tokenizer's numeric message.
    QTest::newRow("float for a size") << good + "graphic B,1.5,1{}"
                                      << QStringList{"2 error: SC_GetNumber: Bad numeric constant "
                                                     "\"1.5\"."}
                                      << 1;
    QTest::newRow("missing comma")
        << good + "graphic B 1,1" << QStringList{"2 error: Expected ',', got '1'."} << 1;
    QTest::newRow("unknown patch property")
        << good + "graphic B,1,1{Patch P,0,0{Spin}}"
        << QStringList{"2 error: Unknown patch property 'Spin'"} << 1;
    // Blend wants three comma-separated numbers. After "255, 0" the third comma is missing, and
    // '}' is found instead.
    QTest::newRow("Blend cut off after a number")
        << good + "graphic B,1,1{Patch P,0,0{Blend 255, 0}}"
        << QStringList{"2 error: Expected ',', got '}'."} << 1;
    QTest::newRow("remap cut off") << good + "remap SKY1"
                                   << QStringList{"2 error: Missing string (unexpected end of "
                                                  "file)."}
                                   << 1;
    // An unterminated comment voids the whole text, so even the good first line yields no
    // definition.
    QTest::newRow("unterminated comment")
        << good + "/* open" << QStringList{"2 error: The text has an unterminated comment."} << 0;
    QTest::newRow("cut off") << good + "graphic B,1,1{Patch P,0"
                             << QStringList{"2 error: Missing string (unexpected end of file)."}
                             << 1;
}

void TestLumpReaders::texturesProblems()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, problems);
    QFETCH(int, definitions);
    const TexturesReader::Reading reading = TexturesReader::read(text);
    QCOMPARE(rendered(reading.problems), problems);
    QCOMPARE(reading.definitions.size(), definitions);
    // Every problem in these rows stops the reading, and a clean row never stops.
    QCOMPARE(reading.stopped(), !problems.isEmpty());
}

// QTEST_GUILESS_MAIN supplies a QCoreApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLumpReaders)
#include "tst_lumpreaders.moc"
