// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skinproject.h"

#include <QtTest>

class TestSkinProject : public QObject {
    Q_OBJECT

private slots:
    void gridEntries_data();
    void gridEntries();
    void gridHasEveryFrameAndAngle();
    void baseSoundsKeepTheirOrderAndCase();
    void pathParts_data();
    void pathParts();
};

// clang-format off
void TestSkinProject::gridEntries_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("crouching");
    // Each key is a frame character followed by an angle digit from 0 to 7. The expected file
    // names use that digit plus one, so H7 maps to BLS7H8 when standing and BLSCH8 when crouching.
    QTest::newRow("A0") << "A0" << ".baseassets/BLS7A1.png" << ".baseassets/BLSCA1.png";
    QTest::newRow("H7") << "H7" << ".baseassets/BLS7H8.png" << ".baseassets/BLSCH8.png";
    QTest::newRow("C3") << "C3" << ".baseassets/BLS7C4.png" << ".baseassets/BLSCC4.png";
    // All six of these keys expect the same S files as each other, so several frame characters
    // share one pair of base images.
    for (const char* key : {"I0", "S0", "Z0", "[0", "]0", "^0"})
        QTest::newRow(key) << key << ".baseassets/BLS7S1.png" << ".baseassets/BLSCS1.png";
    QTest::newRow("K3") << "K3" << ".baseassets/BLS7S4.png" << ".baseassets/BLSCS4.png";
}
// clang-format on

void TestSkinProject::gridEntries()
{
    QFETCH(QString, key);
    QFETCH(QString, standing);
    QFETCH(QString, crouching);
    // A fresh grid is built for each row, so the assignment into J3 in the next test cannot leak
    // into these rows.
    const SkinGrid grid = skinproject::defaultGrid();
    QVERIFY(grid.contains(key));
    QCOMPARE(grid.value(key).first, standing);
    QCOMPARE(grid.value(key).second, crouching);
}

void TestSkinProject::gridHasEveryFrameAndAngle()
{
    SkinGrid grid = skinproject::defaultGrid();
    // 232 is 29 frame characters times 8 angle digits, so the loop below accounts for every entry
    // and there are no extra keys.
    QCOMPARE(grid.size(), 232);
    QCOMPARE(skinproject::frameCharacters.size(), 29);
    for (QChar frame : skinproject::frameCharacters)
        for (int digit = 0; digit < 8; ++digit)
            QVERIFY(grid.contains(QString(frame) + QString::number(digit)));
    // Entries own their pairs: replacing J3 leaves K3 as it was.
    grid["J3"].first = ".tempassets/spritesheet_piece_0.png";
    QCOMPARE(grid.value("K3").first, QStringLiteral(".baseassets/BLS7S4.png"));
    // The default frame list holds only the first eight letters, not all 29 frame characters.
    QCOMPARE(skinproject::defaultFrameList(),
             QStringList({"A", "B", "C", "D", "E", "F", "G", "H"}));
}

void TestSkinProject::baseSoundsKeepTheirOrderAndCase()
{
    const QStringList expected = {"BOSSPAIN.wav", "CRITDIE.wav", "CRITIHIT.wav", "dsnone.wav",
                                  "FATLAND.wav",  "LAND.wav",    "MEGADEAT.wav", "MEGAPAIN.wav",
                                  "MM2LAND.wav",  "mm2pain.wav", "MM3PAIN.wav",  "MM4PAIN.wav",
                                  "MM6LAND.wav"};
    QCOMPARE(skinproject::baseSounds(), expected);
    // The lookup is case-sensitive, so a name must use the stored case: LAND.wav is found but
    // land.wav is not.
    QVERIFY(skinproject::baseSounds().contains("LAND.wav"));
    QVERIFY(!skinproject::baseSounds().contains("land.wav"));
}

// clang-format off
void TestSkinProject::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("stem");
    QTest::newRow("absolute") << "D:/faces/MUGSHOT1.png" << "MUGSHOT1.png" << "MUGSHOT1";
    QTest::newRow("no folder") << "sheet.png" << "sheet.png" << "sheet";
    // Dots in folder names are ignored, and only the last suffix is dropped for the stem:
    // /a/b.c/x.tar.gz gives x.tar.
    QTest::newRow("two dots") << "/a/b.c/x.tar.gz" << "x.tar.gz" << "x.tar";
    // With no dot at all, the stem equals the file name.
    QTest::newRow("no dot") << "/a/noext" << "noext" << "noext";
}
// clang-format on

void TestSkinProject::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, stem);
    QCOMPARE(skinproject::fileNameOf(path), fileName);
    QCOMPARE(skinproject::stemOf(path), stem);
}

QTEST_APPLESS_MAIN(TestSkinProject)
#include "tst_skinproject.moc"
