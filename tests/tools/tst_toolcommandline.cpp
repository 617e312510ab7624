// SPDX-License-Identifier: GPL-3.0-or-later
#include <QProcess>
#include <QtTest>

// The command lines of the tools: help, version and the mistakes that stop
// them before they touch a file.
class TestToolCommandLine : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void undecodableOutFolder_data();
    void undecodableOutFolder();
};

// clang-format off
void TestToolCommandLine::commandLine_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // start of stdout
    QTest::addColumn<QString>("err");  // stderr, whole

    // morvadel-pack's own path option.
    QTest::newRow("morvadel-pack with an empty --base-assets")
        << QStringLiteral(MORVADEL_PACK) << QStringList{"x", "--out", "o", "--base-assets", ""} << 1
        << QString()
        << "morvadel-pack: Empty value after '--base-assets'.\nTry 'morvadel-pack --help' for more "
           "information.\n";

    // The tool paths and the version come from macros that the build defines as string literals.
    // For example, the "--version" row for morvadel-slice expects stdout to begin "morvadel-slice
    // <version>\n" and the licence line.
    const QString version = QStringLiteral(MORVADEL_VERSION);
    // Each entry gives four things: the name the tool prints before its messages, the path of the
    // built binary, the placeholder its usage line shows, and one option of the tool's own. The
    // "without --out" row uses that option to show that a valid extra option does not hide the
    // missing --out.
    const struct {
        const char* name;
        const char* path;
        const char* positional;
        const char* options;
    } tools[] = {{"morvadel-pack", MORVADEL_PACK, "SKIN.json", "--ignore-warnings"},
                 {"morvadel-slice", MORVADEL_SLICE, "SHEET.png", "--scratch"}};
    // Ten rows are added for each tool. Each row is named through addRow's printf format, for
    // example "morvadel-slice --help".
    for (const auto& t : tools) {
        const QString name = QString::fromLatin1(t.name);
        const QString path = QString::fromLatin1(t.path);
        // The leading newline ends the one-line message. For example, "morvadel-pack without
        // arguments" expects stderr to be exactly "morvadel-pack: missing argument\nTry
        // 'morvadel-pack --help' for more information.\n".
        const QString tryHelp = QStringLiteral("\nTry '%1 --help' for more information.\n").arg(name);
        QTest::addRow("%s --help", t.name)
            << path << QStringList{"--help"} << 0
            << QStringLiteral("Usage: %1 [options] %2\n").arg(name, t.positional) << QString();
        QTest::addRow("%s --version", t.name)
            << path << QStringList{"--version"} << 0
            << QStringLiteral("%1 %2\nLicense GPL-3.0-or-later: GNU GPL version 3 or later "
                              "<https://gnu.org/licenses/gpl.html>.\n").arg(name, version)
            << QString();
        // Not offered: Qt's own options do nothing for a tool.
        QTest::addRow("%s --help-all", t.name)
            << path << QStringList{"--help-all"} << 1 << QString()
            << name + ": Unknown option 'help-all'." + tryHelp;
        // With no arguments at all, the missing positional is reported rather than the missing
        // --out.
        QTest::addRow("%s without arguments", t.name)
            << path << QStringList{} << 1 << QString() << name + ": missing argument" + tryHelp;
        QTest::addRow("%s without --out", t.name)
            << path << QStringList{"x", t.options} << 1 << QString()
            << name + ": missing option --out" + tryHelp;
        // Of "x" and "y", the second positional is the one named as unexpected.
        QTest::addRow("%s with two inputs", t.name)
            << path << QStringList{"x", "y", "--out", "o"} << 1 << QString()
            << name + ": unexpected argument 'y'" + tryHelp;
        QTest::addRow("%s with an unknown option", t.name)
            << path << QStringList{"x", "--out", "o", "--fast"} << 1 << QString()
            << name + ": Unknown option 'fast'." + tryHelp;
        QTest::addRow("%s with --out lacking its folder", t.name)
            << path << QStringList{"x", "--out"} << 1 << QString()
            << name + ": Missing value after '--out'." + tryHelp;
        // An empty name made absolute is the working folder, or the root.
        QTest::addRow("%s with an empty --out", t.name)
            << path << QStringList{"x", "--out", ""} << 1 << QString()
            << name + ": Empty value after '--out'." + tryHelp;
        QTest::addRow("%s with an empty --out=", t.name)
            << path << QStringList{"x", "--out="} << 1 << QString()
            << name + ": Empty value after '--out'." + tryHelp;
        // An empty input path is refused here while --out has a value.
        QTest::addRow("%s with an empty input", t.name)
            << path << QStringList{"", "--out", "o"} << 1 << QString()
            << name + ": Empty path argument." + tryHelp;
    }
}
// clang-format on

void TestToolCommandLine::commandLine()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Each row runs in a fresh temporary folder. The last check lists that folder to show that the
    // command created nothing.
    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(tool, arguments);
    // waitForFinished returns false if the process does not finish within 60 seconds or fails to
    // start, and the row then fails.
    QVERIFY(process.waitForFinished(60000));
    // NormalExit separates a crash from a real exit code of 1.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    // An empty expected stdout means stdout must be empty. Otherwise only its start is compared,
    // which is why the --help and --version rows get the checks below.
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    // Help must document --out and must not offer Qt's --help-all, which the rows expect to be
    // rejected as an unknown option.
    if (arguments == QStringList{"--help"}) {
        QVERIFY2(stdOut.contains("--out <DIR>"), qPrintable(stdOut));
        QVERIFY2(!stdOut.contains("--help-all"), qPrintable(stdOut));
    }
    if (arguments == QStringList{"--version"})
        QVERIFY2(stdOut.endsWith("There is NO WARRANTY, to the extent permitted by law.\n"),
                 qPrintable(stdOut));
    // stderr is compared whole, so an extra line, such as a library's own warning, fails the row.
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), err);
    // Nothing is made for a command line that does not run.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// An --out folder whose name's bytes the locale's encoding cannot read
// reaches a tool as another name, with U+FFFD for the bad byte: each tool
// refuses it in the words it has for such an input name, and makes nothing.
void TestToolCommandLine::undecodableOutFolder_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("command");  // for /bin/sh, the tool as $0
    // This list includes morvadel-align, which commandLine does not cover. The input files are
    // never created, so the expected message shows that the bad --out name is refused before the
    // input is opened.
    const struct {
        const char* name;
        const char* path;
        const char* input;
    } tools[] = {{"morvadel-pack", MORVADEL_PACK, "skin.json"},
                 {"morvadel-slice", MORVADEL_SLICE, "sheet.png"},
                 {"morvadel-align", MORVADEL_ALIGN, "trooa1.png"}};
    // Each tool gets two rows, one with the folder as a separate argument and one with --out=. In
    // both, printf '\377' produces the single byte 0xFF, which is not valid UTF-8.
    for (const auto& t : tools) {
        QTest::addRow("%s --out DIR", t.name)
            << QString::fromLatin1(t.path)
            << QStringLiteral("exec \"$0\" %1 --out \"$(printf 'out\\377')\"").arg(t.input);
        QTest::addRow("%s --out=DIR", t.name)
            << QString::fromLatin1(t.path)
            << QStringLiteral("exec \"$0\" %1 \"--out=$(printf 'out\\377')\"").arg(t.input);
    }
}

void TestToolCommandLine::undecodableOutFolder()
{
    QFETCH(QString, tool);
    QFETCH(QString, command);
    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The shell gets the command and, after it, the tool's path as $0. QProcess passes arguments
    // as text, so the raw byte can only reach the tool through the shell's printf. exec replaces
    // the shell, so the exit code and output checked below are the tool's own.
    process.start("/bin/sh", {"-c", command, tool});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), QString());
    // fileName() strips the directory from the built path, giving the tool name that starts its
    // message.
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
             QFileInfo(tool).fileName()
                 + ": Cannot create the folder 'out\uFFFD': the name is not valid UTF-8.\n");
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// GUILESS_MAIN builds a QCoreApplication; the test only starts processes and needs no widgets.
QTEST_GUILESS_MAIN(TestToolCommandLine)
#include "tst_toolcommandline.moc"
