// SPDX-License-Identifier: GPL-3.0-or-later
// The text lumps' tokenizer, on the cases where the game's reading differs
// from a naive split at blanks.
#include "archive/lumpscanner.h"

#include <QtTest>

// Each row scans one text and compares the joined tokens and their line numbers. The unterminated
// rows instead check the error text and the line it is reported on.
class TestLumpScanner : public QObject {
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void unterminated_data();
    void unterminated();
};

namespace {

// Tokens joined by '|' with quoted ones in <>, and each token's line.
QString render(const LumpScanner::Result& result, QString* lines)
{
    QStringList tokens;
    QStringList numbers;
    for (const LumpScanner::Token& token : result.tokens) {
        const QString text = QString::fromUtf8(token.text);
        // Angle brackets mark quoted tokens, so a quoted Blues shows as <Blues> and a bare one as
        // Blues.
        tokens << (token.quoted ? '<' + text + '>' : text);
        numbers << QString::number(token.line);
    }
    *lines = numbers.join(' ');
    return tokens.join('|');
}

}  // namespace

void TestLumpScanner::tokens_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("commaTokens");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("lines");
    // '{', '}' and '=' end a word and form tokens of their own.
    QTest::newRow("key and value without blanks")
        << QByteArray("skin{name=Blues}") << false << "skin|{|name|=|Blues|}"
        << "1 1 1 1 1 1";
    QTest::newRow("CR LF, tabs and a line count")
        << QByteArray("name = Blues\r\n\tsprite = BLS7\r\n") << false
        << "name|=|Blues|sprite|=|BLS7"
        << "1 1 1 2 2 2";
    QTest::newRow("three kinds of comment")
        << QByteArray("a // one\nb ; two\nc /* three\nlines */ d") << false << "a|b|c|d"
        << "1 2 3 4";
    QTest::newRow("comment right after a word")
        << QByteArray("name=Blues// tail\nx") << false << "name|=|Blues|x"
        << "1 1 1 2";
    QTest::newRow("quoted with blanks and escapes")
        << QByteArray("name = \"Blue \\\"Bomber\\\" X\"") << false << "name|=|<Blue \"Bomber\" X>"
        << "1 1 1";
    // With Commas::Ordinary a comma stays on the word before it, as in "P,". The next row's
    // Commas::Tokens splits it off.
    QTest::newRow("comma ordinary") << QByteArray("Patch P, 0, 0") << false << "Patch|P,|0,|0"
                                    << "1 1 1 1";
    QTest::newRow("comma as token") << QByteArray("Patch P, 0, 0") << true << "Patch|P|,|0|,|0"
                                    << "1 1 1 1 1 1";
    // '|' is a token of its own, which is why the joined result reads "a|||b".
    QTest::newRow("pipe") << QByteArray("a|b") << false << "a|||b"
                          << "1 1 1";
    QTest::newRow("byte-order mark sticks to the first token")
        << QByteArray("\xef\xbb\xbfname = x") << false << QString::fromUtf8("\xef\xbb\xbfname|=|x")
        << "1 1 1";
}

void TestLumpScanner::tokens()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, commaTokens);
    const LumpScanner::Result result = LumpScanner::scan(
        text, commaTokens ? LumpScanner::Commas::Tokens : LumpScanner::Commas::Ordinary);
    // ok() must hold for every row here, since none leaves a string or comment open.
    QVERIFY(result.ok());
    QString lines;
    QTEST(render(result, &lines), "tokens");
    QTEST(lines, "lines");
}

void TestLumpScanner::unterminated_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("line");
    // The error's line is where the open string or comment begins, not the end of the text.
    QTest::newRow("string") << QByteArray("a\nname = \"Blues\n") << "unterminated string" << 2;
    QTest::newRow("comment") << QByteArray("a\n\n/* open") << "unterminated comment" << 3;
}

void TestLumpScanner::unterminated()
{
    QFETCH(QByteArray, text);
    const LumpScanner::Result result = LumpScanner::scan(text);
    QTEST(result.error, "error");
    QTEST(result.errorLine, "line");
}

// No application object is created, which is all the scanner needs here.
QTEST_APPLESS_MAIN(TestLumpScanner)
#include "tst_lumpscanner.moc"
