// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/sndinfo.h"
#include "tests/support/workdir.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Which chosen sounds are copied into "sounds/", under which names, and the
// entry lines that point at them.
class TestSndInfo : public QObject {
    Q_OBJECT

private slots:
    void copies_data();
    void copies();
    void largeFilesOfOneName();
};

// clang-format off
void TestSndInfo::copies_data()
{
    // Each spec is split at its first '=' into a path relative to the working folder and the
    // content written there.
    QTest::addColumn<QStringList>("files");  // "<path>=<content>"
    QTest::addColumn<QStringList>("land");
    QTest::addColumn<QStringList>("pain");
    QTest::addColumn<QStringList>("expected");  // "<sound name> <name in sounds/> <source>"

    QTest::newRow("one custom sound") << QStringList{"audio/boots.wav=step"}
                                      << QStringList{"audio/boots.wav"} << QStringList{}
                                      << QStringList{"land1 boots.wav audio/boots.wav"};
    // With nothing chosen, nothing may be copied. entryList of a missing folder is empty too, so
    // this row passes whether or not the sounds folder is made.
    QTest::newRow("nothing chosen") << QStringList{} << QStringList{} << QStringList{}
                                    << QStringList{};
    // The upper-case built-in name is referenced as a lump and never copied, while its lower-case
    // twin is custom and copied.
    QTest::newRow("built-in from any folder, lower case is custom")
        << QStringList{"e/LAND.wav=x", "e/land.wav=y"} << QStringList{"e/LAND.wav"}
        << QStringList{"e/land.wav"} << QStringList{"pain1 land.wav e/land.wav"};
    // One source used three times gives one copy and three entries pointing at it.
    QTest::newRow("same file in two categories")
        << QStringList{"a/hit.ogg=hit"} << QStringList{"a/hit.ogg"}
        << QStringList{"a/hit.ogg", "a/hit.ogg"}
        << QStringList{"land1 hit.ogg a/hit.ogg", "pain1 hit.ogg a/hit.ogg",
                       "pain2 hit.ogg a/hit.ogg"};
    // The same name and the same bytes from another folder share the first copy.
    QTest::newRow("same bytes from another folder")
        << QStringList{"a/hit.ogg=hit", "b/hit.ogg=hit"} << QStringList{"a/hit.ogg"}
        << QStringList{"b/hit.ogg"}
        << QStringList{"land1 hit.ogg a/hit.ogg", "pain1 hit.ogg a/hit.ogg"};
    // Different bytes under one name: the name first met keeps it, with land handled before pain,
    // and the later one gets _2 before the extension.
    QTest::newRow("different files of one name")
        << QStringList{"a/ouch.ogg=first", "b/ouch.ogg=second"} << QStringList{"a/ouch.ogg"}
        << QStringList{"b/ouch.ogg", "a/ouch.ogg"}
        << QStringList{"land1 ouch.ogg a/ouch.ogg", "pain1 ouch_2.ogg b/ouch.ogg",
                       "pain2 ouch.ogg a/ouch.ogg"};
    // c/ouch_2.ogg wants ouch_2.ogg, already taken by b, so it gets ouch_2_2.ogg. Then d tries
    // ouch_2.ogg, which is taken, and gets ouch_3.ogg.
    QTest::newRow("counter skips names in use")
        << QStringList{"a/ouch.ogg=1", "b/ouch.ogg=2", "c/ouch_2.ogg=3", "d/ouch.ogg=4"}
        << QStringList{"a/ouch.ogg", "b/ouch.ogg"} << QStringList{"c/ouch_2.ogg", "d/ouch.ogg"}
        << QStringList{"land1 ouch.ogg a/ouch.ogg", "land2 ouch_2.ogg b/ouch.ogg",
                       "pain1 ouch_2_2.ogg c/ouch_2.ogg", "pain2 ouch_3.ogg d/ouch.ogg"};
    // Names differing only in case clash, so OUCH.ogg becomes OUCH_2.ogg. A name without an
    // extension takes the suffix at its end, as in noext_2.
    QTest::newRow("names differing in case only")
        << QStringList{"a/ouch.ogg=1", "b/OUCH.ogg=2", "c/noext=3", "d/noext=4"}
        << QStringList{"a/ouch.ogg", "c/noext"} << QStringList{"b/OUCH.ogg", "d/noext"}
        << QStringList{"land1 ouch.ogg a/ouch.ogg", "land2 noext c/noext",
                       "pain1 OUCH_2.ogg b/OUCH.ogg", "pain2 noext_2 d/noext"};
}
// clang-format on

void TestSndInfo::copies()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, land);
    QFETCH(QStringList, pain);
    QFETCH(QStringList, expected);
    WorkDir dir(false, false);
    for (const QString& file : files)
        QVERIFY(WorkDir::writeFile(file.section('=', 0, 0), file.section('=', 1).toUtf8()));
    // The target folder exists before write runs. write puts SNDINFO.txt in it and the copies in
    // its sounds folder.
    QVERIFY(QDir().mkdir("library"));
    SkinInput input;
    input.displayName = "Blues";
    input.sounds[0] = land;
    input.sounds[2] = pain;

    QString error;
    QVERIFY2(SndInfo::write(input, "library", &error), qPrintable(error));
    const QString text = QString::fromLocal8Bit(WorkDir::readFile("library/SNDINFO.txt"));
    QStringList copied;
    for (const QString& entry : expected) {
        const QStringList parts = entry.split(' ');
        // Each expected entry must appear as a quoted sounds/ reference, and its copy must hold
        // exactly the bytes of its source.
        QVERIFY2(text.contains("skin/blues/" + parts[0] + " \"sounds/" + parts[1] + "\""),
                 qPrintable(entry));
        QCOMPARE(WorkDir::readFile("library/sounds/" + parts[1]), WorkDir::readFile(parts[2]));
        // Entries sharing one copy are counted once, so the folder listing must equal the distinct
        // names, with no extra copies.
        if (!copied.contains(parts[1]))
            copied << parts[1];
    }
    copied.sort();
    QCOMPARE(QDir("library/sounds").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             copied);
}

// Two sounds of one name and one size share a copy only when their bytes
// are the same, however large: files past 2 GiB once both read as empty, and
// so as equal, and one of them was lost. These differ in their last byte
// only; sparse files keep the test cheap.
void TestSndInfo::largeFilesOfOneName()
{
    WorkDir dir(false, false);
    // 2 << 30 is 2147483648, so the size is 2147483653 bytes, just past the largest signed 32-bit
    // value.
    const qint64 size = (qint64(2) << 30) + 5;
    for (const QString path : {"a/big.wav", "b/big.wav"}) {
        // Both files start with the same four bytes and are stretched to one size. Only their last
        // bytes differ, so they match in name and size but not in content.
        QVERIFY(WorkDir::writeFile(path, "RIFF"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(size));
        QVERIFY(file.seek(size - 1));
        QVERIFY(file.write(path.startsWith('b') ? "2" : "1", 1) == 1);
    }
    SkinInput::SoundLists sounds;
    sounds[0] = QStringList{"a/big.wav"};
    sounds[2] = QStringList{"b/big.wav"};
    // soundFileNames gives the map from source path to copy name without copying anything.
    const QMap<QString, QString> names = SndInfo::soundFileNames(sounds);
    QCOMPARE(names.value("a/big.wav"), QString("big.wav"));
    QCOMPARE(names.value("b/big.wav"), QString("big_2.wav"));
}

QTEST_GUILESS_MAIN(TestSndInfo)
#include "tst_sndinfo.moc"
