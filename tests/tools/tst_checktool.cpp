// SPDX-License-Identifier: GPL-3.0-or-later
// morvadel-check as built: its lines, its JSON and its exit statuses on
// archives the packager made and then broken in one way each.
#include "packager/skinpackager.h"
#include "tests/support/toolrun.h"
#include "tests/support/workdir.h"
#include "tests/support/zipedit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>

class TestCheckTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exitStatuses_data();
    void exitStatuses();
    void json();
    void severalArchives();
    void commandLine_data();
    void commandLine();
    void notAnArchiveFile_data();
    void notAnArchiveFile();

private:
    std::unique_ptr<WorkDir> dir;
    QString clean, fatal, damaged, noted;
};

namespace {

const QString tool = QStringLiteral(MORVADEL_CHECK);

bool package(const QString& path, const QString& displayName, const QString& spriteName)
{
    SkinInput input;
    input.displayName = displayName;
    input.spriteName = spriteName;
    input.className = "Megaman";
    input.frames = QStringList{"A", "B"};
    return SkinPackager::package(input, path).ok;
}

}  // namespace

void TestCheckTool::initTestCase()
{
    dir = std::make_unique<WorkDir>();
    clean = dir->filePath("clean-skin.pk3");
    fatal = dir->filePath("fatal-skin.pk3");
    damaged = dir->filePath("damaged-skin.pk3");
    noted = dir->filePath("noted-skin.pk3");
    QVERIFY(package(clean, "Clean", "BLS7"));
    QVERIFY(package(fatal, "Fatal", "BLS7"));
    QVERIFY(zipedit::remove(fatal, "sprites/standing/BLS7B6B4.png"));
    QVERIFY(package(damaged, "Damaged", "BLS7"));
    QVERIFY(zipedit::put(damaged, "sounds/bls7step.wav", "RIFF\0\0\0\0WAVE"));
    QVERIFY(package(noted, "Noted", "BLS7"));
    QVERIFY(zipedit::put(noted, "extras/notes.txt", "kept by hand"));
}

void TestCheckTool::exitStatuses_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");  // the first line, after "<archive>: "
    QTest::newRow("clean") << "clean" << 0 << "no findings";
    QTest::newRow("fatal") << "fatal" << 1
                           << "sprites/standing/BLS7B1.png: fatal: Frame B of sprite BLS7 has no "
                              "picture for rotation 4, 6. — in the game: \"R_InstallSprite: "
                              "Sprite BLS7 frame B is missing rotations\"; the game stops.";
    QTest::newRow("damaged") << "damaged" << 2
                             << "sounds/bls7step.wav: damaged: The name starts with the sprite "
                                "name BLS7, but the file is no picture. — in the game: \"Invalid "
                                "data encountered for texture damaged-skin.pk3:sounds/"
                                "bls7step.wav\"; the file is not used as a frame.";
    QTest::newRow("note only") << "noted" << 0
                               << "extras/notes.txt: note: The folder extras/ is none of the "
                                  "game's namespaces. — in the game: The file gets no short name: "
                                  "the skin, its sprites and its textures never see it.";
}

void TestCheckTool::exitStatuses()
{
    QFETCH(QString, archive);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    const QString path = dir->filePath(archive + "-skin.pk3");
    const ToolRun run = runTool(tool, {path});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out.split('\n').first(), path + ": " + line);
    QVERIFY(run.out.endsWith('\n'));
}

void TestCheckTool::json()
{
    const ToolRun run = runTool(tool, {"--json", fatal, clean});
    QCOMPARE(run.exitCode, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray archives = document.array();
    QCOMPARE(archives.size(), 2);
    QCOMPARE(archives.at(0)["archive"].toString(), fatal);
    QCOMPARE(archives.at(1)["archive"].toString(), clean);
    QCOMPARE(archives.at(1)["findings"].toArray().size(), 0);
    const QJsonObject first = archives.at(0)["findings"].toArray().first().toObject();
    QCOMPARE(first["severity"].toString(), QString("fatal"));
    QCOMPARE(first["rule"].toInt(), 16);
    QCOMPARE(first["entry"].toString(), QString("sprites/standing/BLS7B1.png"));
    QVERIFY(first["consequence"].toString().contains("R_InstallSprite"));
}

// The exit status is the worst of all archives.
void TestCheckTool::severalArchives()
{
    ToolRun run = runTool(tool, {clean, damaged, noted});
    QCOMPARE(run.exitCode, 2);
    QStringList lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(clean + ": no findings"));
    QVERIFY(lines.at(1).startsWith(damaged + ": "));
    QVERIFY(lines.at(2).startsWith(noted + ": "));
    run = runTool(tool, {damaged, fatal});
    QCOMPARE(run.exitCode, 1);
    run = runTool(tool, {dir->filePath("missing.pk3")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.startsWith(dir->filePath("missing.pk3")
                                + ": dropped: Not a ZIP archive "
                                  "the game can read: Cannot open '"),
             qPrintable(run.out));
}

void TestCheckTool::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // start of stdout
    QTest::addColumn<QString>("err");  // start of stderr
    QTest::newRow("help") << QStringList{"--help"} << 0
                          << QString("Usage: morvadel-check [options] SKIN.pk3...") << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QString("morvadel-check " MORVADEL_VERSION) << QString();
    QTest::newRow("no archive") << QStringList{} << 1 << QString()
                                << QString("morvadel-check: missing argument");
    QTest::newRow("unknown game") << QStringList{"--game", "quake", "x.pk3"} << 1 << QString()
                                  << QString("morvadel-check: unknown game 'quake' (known: doom)");
    QTest::newRow("unknown option") << QStringList{"--fast", "x.pk3"} << 1 << QString()
                                    << QString("morvadel-check: Unknown option 'fast'.");
}

void TestCheckTool::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const ToolRun run = runTool(tool, arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
}

// A FIFO would wait for a writer and /dev/zero never ends: both are refused
// before they are opened, a file beyond the size limit before it is read,
// and a name the locale cannot read back with the other tools' words.
void TestCheckTool::notAnArchiveFile_data()
{
    QTest::addColumn<QString>("command");  // for /bin/sh, the tool as $0
    QTest::addColumn<QString>("shown");    // the archive as the tool names it
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "exec \"$0\" pipe.pk3"
                          << "pipe.pk3"
                          << "it is not a regular file";
    QTest::newRow("device") << "exec \"$0\" /dev/zero"
                            << "/dev/zero"
                            << "it is not a regular file";
    QTest::newRow("beyond the size limit") << "exec \"$0\" huge.pk3"
                                           << "huge.pk3"
                                           << "it is larger than 2147483648 bytes";
    QTest::newRow("name not valid UTF-8") << "exec \"$0\" \"$(printf 'skin\\377.pk3')\""
                                          << "skin\uFFFD.pk3"
                                          << "the name is not valid UTF-8";
}

void TestCheckTool::notAnArchiveFile()
{
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    WorkDir here(false, false);
    QCOMPARE(::mkfifo("pipe.pk3", 0644), 0);
    {
        QFile huge("huge.pk3");  // sparse: no disk space taken
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write("PK\x03\x04", 4) == 4);
        QVERIFY(huge.resize(qint64(3) << 30));
    }
    QProcess process;
    process.start("/bin/sh", {"-c", command, tool});
    // A tool that blocks fails the test rather than hanging it.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        QFAIL("morvadel-check did not end within 20 s");
    }
    QCOMPARE(process.exitCode(), 1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(out, shown + ": dropped: Not a ZIP archive the game can read: Cannot open '" + shown
                      + "': " + reason
                      + " — in the game: The game does not load it as an archive; the skin is "
                        "missing.\n");
}

QTEST_GUILESS_MAIN(TestCheckTool)
#include "tst_checktool.moc"
