// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/boxtext.h"

#include <QtTest>

// Long lists in a box: what the box shows and what goes under its details.
class TestBoxText : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a text, whether split() must move it to the details, and a count phrase that
    // must appear in the shown text when it does.
    void split_data();
    void split();
};

namespace {

// A header plus `files` paths, so list(n) has n + 1 lines: list(14) is 15 lines, list(60) is 61.
QString list(int files)
{
    QStringList lines{QStringLiteral("%1 files were left out:").arg(files)};
    for (int i = 1; i <= files; ++i)
        lines << QStringLiteral("/sprites/PLAY%1.png").arg(i);
    return lines.join('\n');
}

}  // namespace

void TestBoxText::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("counts");
    QTest::newRow("one line") << QStringLiteral("No spritesheet selected.") << false << QString();
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("fifteen lines, the most a box shows") << list(14) << false << QString();
    // The counts imply ten lines stay shown: 16 - 6, 61 - 51 and 21 - 11.
    QTest::newRow("sixteen lines")
        << list(15) << true << QStringLiteral("(6 more lines: 16 in all");
    QTest::newRow("sixty files") << list(60) << true << QStringLiteral("(51 more lines: 61 in all");
    // Twenty newlines make 21 empty lines.
    QTest::newRow("blank lines count too")
        << QString(20, QLatin1Char('\n')) << true << QStringLiteral("(11 more lines: 21 in all");
}

void TestBoxText::split()
{
    QFETCH(QString, text);
    QFETCH(bool, moved);
    QFETCH(QString, counts);
    const boxtext::Split split = boxtext::split(text);
    if (!moved) {
        QCOMPARE(split.text, text);
        QVERIFY(split.details.isEmpty());
        return;
    }
    // Nothing is lost: the details hold the whole text as given.
    QCOMPARE(split.details, text);
    const QStringList shown = split.text.split('\n');
    QVERIFY(shown.size() <= boxtext::longest);
    // The first shownLines lines of the box text are the original's own, unchanged.
    QCOMPARE(shown.mid(0, boxtext::shownLines), text.split('\n').mid(0, boxtext::shownLines));
    QVERIFY2(split.text.contains(counts), qPrintable(split.text));
    QVERIFY(split.text.contains(QLatin1String("Show Details...")));
}

// No widgets are involved, so no GUI application is built.
QTEST_GUILESS_MAIN(TestBoxText)
#include "tst_boxtext.moc"
