#include "packager/textrules.h"

#include <QtTest>

class TextRulesTest : public QObject {
    Q_OBJECT

private slots:
    void terms_data();
    void terms();
};

void TextRulesTest::terms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<bool>("alphanumeric");

    const QString grin = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units
    QTest::newRow("empty") << QString() << 0 << true << false;
    QTest::newRow("upper, lower, digits") << "bLS7" << 4 << true << true;
    QTest::newRow("hyphen") << "BL-7" << 4 << true << false;
    QTest::newRow("blank") << "BL 7" << 4 << true << false;
    QTest::newRow("underscore") << "MUG_SHOT" << 8 << true << false;
    QTest::newRow("letter outside ASCII") << QString::fromUtf8("BLS\u00c4") << 4 << false << false;
    QTest::newRow("char 127 is ASCII") << QString(QChar(127)) << 1 << true << false;
    QTest::newRow("char 128 is not") << QString(QChar(128)) << 1 << false << false;
    QTest::newRow("outside the BMP counts once") << "BLS" + grin << 4 << false << false;
    QTest::newRow("two outside the BMP") << grin + grin << 2 << false << false;
    QTest::newRow("unpaired surrogate counts once") << "AB" + QString(QChar(0xD83D)) << 3 << false
                                                    << false;
}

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

QTEST_APPLESS_MAIN(TextRulesTest)
#include "tst_textrules.moc"
