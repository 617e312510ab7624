// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/textrules.h"

#include <QtTest>

// Table-driven checks of the textrules helpers: each _data slot fills rows whose columns the
// matching slot fetches by name, and QtTest runs the slot once per row.
class TextRulesTest : public QObject {
    Q_OBJECT

private slots:
    void terms_data();
    void terms();
    void controlCharacters_data();
    void controlCharacters();
};

// clang-format off
void TextRulesTest::terms_data()
{
    QTest::addColumn<QString>("text");
    // Counted in code points, not UTF-16 units, so a character outside the BMP adds 1 though
    // QString::size() adds 2.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("ascii");
    // No column for isAsciiName: terms() expects it to equal ascii && alphanumeric for every row.
    QTest::addColumn<bool>("alphanumeric");

    const QString grin = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units
    // The empty string counts as ASCII, since nothing in it lies outside, but not as alphanumeric;
    // so isAsciiName("") is expected to be false.
    QTest::newRow("empty") << QString() << 0 << true << false;
    QTest::newRow("upper, lower, digits") << "bLS7" << 4 << true << true;
    QTest::newRow("hyphen") << "BL-7" << 4 << true << false;
    QTest::newRow("blank") << "BL 7" << 4 << true << false;
    QTest::newRow("underscore") << "MUG_SHOT" << 8 << true << false;
    QTest::newRow("letter outside ASCII") << QString::fromUtf8("BLS\u00c4") << 4 << false << false;
    // Rows 127 and 128 pin the ASCII boundary: 127 still passes, 128 is the first value that
    // fails.
    QTest::newRow("char 127 is ASCII") << QString(QChar(127)) << 1 << true << false;
    QTest::newRow("char 128 is not") << QString(QChar(128)) << 1 << false << false;
    // "BLS" plus one pair is 5 UTF-16 units but 3 + 1 = 4 code points.
    QTest::newRow("outside the BMP counts once") << "BLS" + grin << 4 << false << false;
    QTest::newRow("two outside the BMP") << grin + grin << 2 << false << false;
    // A high surrogate with no low one after it is counted as one code point, neither dropped nor
    // merged: "AB" + 1 = 3.
    QTest::newRow("unpaired surrogate counts once") << "AB" + QString(QChar(0xD83D)) << 3 << false
                                                    << false;
}
// clang-format on

void TextRulesTest::terms()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(bool, ascii);
    QFETCH(bool, alphanumeric);

    QCOMPARE(textrules::codePointLength(text), length);
    QCOMPARE(textrules::isAscii(text), ascii);
    QCOMPARE(textrules::isAlphanumeric(text), alphanumeric);
    QCOMPARE(textrules::isAsciiName(text), ascii && alphanumeric);
}

// clang-format off
void TextRulesTest::controlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("control");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks and punctuation") << " Steel Fox! ~" << false;
    // No-break space, U+2027 and letters outside ASCII are not control characters; only the C0
    // range, DEL, the C1 range and the two separators below count.
    QTest::newRow("letters outside ASCII") << QString::fromUtf8("St\u00e4hl \u00a0\u2027") << false;
    QTest::newRow("outside the BMP") << QString::fromUcs4(U"\U0001F600") << false;
    QTest::newRow("NUL") << QString(QChar(0)) << true;
    QTest::newRow("tab") << "a\tb" << true;
    QTest::newRow("line feed") << "a\n" << true;
    QTest::newRow("carriage return") << "\ra" << true;
    QTest::newRow("unit separator 0x1f") << QString(QChar(0x1f)) << true;
    QTest::newRow("DEL") << QString(QChar(0x7f)) << true;
    // Rows 0x80 and 0x9f are the two ends of the C1 range, and 0xa0 just after it is expected to
    // pass.
    QTest::newRow("C1 first 0x80") << QString(QChar(0x80)) << true;
    QTest::newRow("next line 0x85") << QString(QChar(0x85)) << true;
    QTest::newRow("C1 last 0x9f") << QString(QChar(0x9f)) << true;
    QTest::newRow("no-break space 0xa0") << QString(QChar(0xa0)) << false;
    // Line and paragraph separators count as control characters though they lie outside C0 and C1.
    QTest::newRow("line separator") << "a" + QString(QChar(0x2028)) << true;
    QTest::newRow("paragraph separator") << QString(QChar(0x2029)) << true;
}
// clang-format on

void TextRulesTest::controlCharacters()
{
    QFETCH(QString, text);
    QFETCH(bool, control);
    QCOMPARE(textrules::hasControlCharacter(text), control);
}

// No application object is made, as the helpers under test need none.
QTEST_APPLESS_MAIN(TextRulesTest)
#include "tst_textrules.moc"
