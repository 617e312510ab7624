// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/install/xserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

// The build installed with `cmake --install --prefix /usr` under a DESTDIR
// (with a blank in its name), checked as a desktop would see it, and the
// installed `morvadel` command run from there.
class TestInstallation : public QObject {
    Q_OBJECT

private slots:
    // initTestCase installs into stage_ and starts the XServer that the launch tests reach through
    // x_.
    void initTestCase();
    void layout();
    void iconsAreTheWindowIcon();
    void desktopEntryValidates();
    void metainfoValidates();
    void manualPageNamesThePrefix();
    void launcherRunsTheProgramInTheWorkingFolder_data();
    void launcherRunsTheProgramInTheWorkingFolder();
    void secondLaunchLeavesTheRunningCopyAlone();
    void unusableLockKeepsTheFolderAsItIs();
    void unmakableFolderFailsOnTheTerminal();
    void unmakableFolderShowsABox();

private:
    // A path under the staged /usr.
    QString installed(const QString& relative) const { return stage_.path() + "/usr/" + relative; }
    // Runs a program to its end: exit code, with both outputs into *output.
    static int run(const QString& program, const QStringList& arguments, QByteArray* output,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    // Gives empty bytes when the file cannot be opened, so a missing file compares as empty.
    static QByteArray read(const QString& path);

    // The template puts a blank in the stage path, so every installed path built from it contains
    // a space. QTemporaryDir removes the folder when the test object goes.
    QTemporaryDir stage_{QDir::tempPath() + "/morvadel install-XXXXXX"};
    // Created in initTestCase, after the installation has succeeded.
    std::unique_ptr<XServer> x_;
    // MORVADEL_APP_ID comes from the build and names the desktop entry, the metainfo file and the
    // themed icons.
    const QString appId_ = QStringLiteral(MORVADEL_APP_ID);
};

// Waits up to 300000 ms, five minutes. If the program fails to start or overruns, or if it
// crashes, the result is -1, so only a normal exit returns the program's own code.
int TestInstallation::run(const QString& program, const QStringList& arguments, QByteArray* output,
                          const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is false both when the program never started and when it is still running at
    // the limit, hence the one message for both cases.
    if (!process.waitForFinished(300000)) {
        *output = program.toUtf8() + " did not end or did not start";
        return -1;
    }
    *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray TestInstallation::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// With DESTDIR set to stage_, the install for prefix /usr lands under stage_/usr. cmake's output
// becomes the failure message.
void TestInstallation::initTestCase()
{
    QVERIFY(stage_.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", stage_.path());
    QByteArray output;
    // MORVADEL_BUILD_DIR and CMAKE_COMMAND are given by the build of this test.
    QVERIFY2(run(CMAKE_COMMAND, {"--install", MORVADEL_BUILD_DIR, "--prefix", "/usr"}, &output, env)
                 == 0,
             output.constData());
    x_ = std::make_unique<XServer>();
    QVERIFY2(x_->isValid(), qPrintable(x_->errorString()));
}

void TestInstallation::layout()
{
    // bin/morvadel is the launcher on the PATH; the program it starts lives under libexec.
    QVERIFY(QFileInfo(installed("bin/morvadel")).isExecutable());
    // The program itself stays off the PATH.
    QVERIFY(QFileInfo(installed("libexec/morvadel/morvadel")).isExecutable());

    // The 144 placeholder sprites and the icon, as the build drew them, where
    // the installed commands look for them: <bindir>/../share/morvadel/baseassets.
    const QDir assets(installed("bin/../share/morvadel/baseassets"));
    // The build's own drawn assets, the reference for the installed copies.
    const QDir drawn(MORVADEL_BASEASSETS_DIR);
    QCOMPARE(assets.entryList({"*.png"}, QDir::Files).size(), 144);
    // QDir::Hidden is included on the installed side, so a stray dot file there would break the
    // match. The installed folder must hold exactly the BLS*.png sprites and brolm.ico from the
    // build.
    QCOMPARE(assets.entryList(QDir::Files | QDir::Hidden),
             drawn.entryList({"BLS*.png", "brolm.ico"}, QDir::Files));
    // Each installed file must equal the drawn one byte for byte.
    for (const QString& name : assets.entryList(QDir::Files))
        QVERIFY2(read(assets.filePath(name)) == read(drawn.filePath(name)), qPrintable(name));

    // Presence only: the content of the desktop entry, metainfo and man page is checked in the
    // tests below.
    for (const QString& file :
         {"share/applications/" + appId_ + ".desktop", "share/metainfo/" + appId_ + ".metainfo.xml",
          QString("share/man/man1/morvadel.1"), QString("share/doc/morvadel/copyright"),
          QString("share/doc/morvadel/changelog.gz")})
        QVERIFY2(QFileInfo(installed(file)).isFile(), qPrintable(file));
}

void TestInstallation::iconsAreTheWindowIcon()
{
    // The .ico is the reference; the window icon is 32 by 32.
    const QImage windowIcon = QImage(installed("share/morvadel/baseassets/brolm.ico"))
                                  .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(windowIcon.size(), QSize(32, 32));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString file =
            installed(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId_));
        const QImage icon = QImage(file).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));
        // Transparent rounded corners around the icon's own colour.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        // The sampled point lies on the centre column, at y = size*3/32 but at least 1. For size
        // 16 that is (8, 1), for 256 it is (128, 24), and for 32 it is (16, 3), the very pixel
        // read from the window icon.
        QCOMPARE(icon.pixel(size / 2, qMax(1, size * 3 / 32)), windowIcon.pixel(16, 3));
        if (size == 32)
            QCOMPARE(icon, windowIcon);
    }
}

void TestInstallation::desktopEntryValidates()
{
    const QString entry = installed("share/applications/" + appId_ + ".desktop");
    QByteArray output;
    // Exit code 0 alone still allows warnings, hence the empty-output check that follows.
    QCOMPARE(run("desktop-file-validate", {entry}, &output), 0);
    QVERIFY2(output.isEmpty(), output.constData());  // no warnings either
    const QByteArray text = read(entry);
    // A bare Exec=morvadel relies on bin/morvadel being on the PATH.
    QVERIFY(text.contains("\nExec=morvadel\n"));
    QVERIFY(text.contains("\nIcon=" + appId_.toUtf8() + "\n"));
    QVERIFY(text.contains("\nCategories=Graphics;"));
}

void TestInstallation::metainfoValidates()
{
    const QString metainfo = installed("share/metainfo/" + appId_ + ".metainfo.xml");
    QByteArray output;
    // --no-net keeps appstreamcli from looking anything up over the network.
    QVERIFY2(run("appstreamcli", {"validate", "--no-net", metainfo}, &output) == 0,
             output.constData());
    const QByteArray text = read(metainfo);
    QVERIFY(text.contains("<id>" + appId_.toUtf8() + "</id>"));
    // The launchable ties the metainfo to the desktop entry checked above.
    QVERIFY(text.contains("<launchable type=\"desktop-id\">" + appId_.toUtf8()
                          + ".desktop</launchable>"));
}

void TestInstallation::manualPageNamesThePrefix()
{
    // Written for the prefix given to the installation, not the configured one.
    const QByteArray page = read(installed("share/man/man1/morvadel.1"));
    QVERIFY(page.contains("\n.I /usr/share/morvadel/baseassets\n"));
    QVERIFY(page.contains("\n.I /usr/libexec/morvadel/morvadel\n"));
    QVERIFY(page.contains("~/.local/share/morvadel"));
}

// One row sets XDG_DATA_HOME; the other leaves only HOME to decide the working folder.
void TestInstallation::launcherRunsTheProgramInTheWorkingFolder_data()
{
    QTest::addColumn<bool>("xdgDataHome");
    QTest::newRow("XDG_DATA_HOME") << true;
    QTest::newRow("HOME") << false;
}

void TestInstallation::launcherRunsTheProgramInTheWorkingFolder()
{
    QFETCH(bool, xdgDataHome);
    QTemporaryDir scratch;
    // The blank in "home of user" carries through to every path the launcher builds.
    const QString home = scratch.filePath("home of user");
    const QString elsewhere = scratch.filePath("elsewhere");
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(elsewhere));
    // The environment from x_ lets the program open its window on the test X server.
    QProcessEnvironment env = x_->environment(QProcessEnvironment::systemEnvironment());
    env.insert("HOME", home);
    // An inherited XDG_DATA_HOME would otherwise decide the folder in the "HOME" row.
    env.remove("XDG_DATA_HOME");
    if (xdgDataHome)
        env.insert("XDG_DATA_HOME", scratch.filePath("data home"));
    const QString folder =
        xdgDataHome ? scratch.filePath("data home/morvadel") : home + "/.local/share/morvadel";

    QProcess launcher;
    launcher.setProcessEnvironment(env);
    // Starting in another folder makes the cwd check below show that the program moved into the
    // working folder.
    launcher.setWorkingDirectory(elsewhere);
    launcher.start(installed("bin/morvadel"), QStringList());
    QVERIFY(launcher.waitForStarted());
    // The window belongs to the launcher's own process: it became the program.
    const QString window = x_->waitForWindow(launcher.processId(), "Morvadel");
    QVERIFY2(!window.isEmpty(), launcher.readAllStandardError().constData());

    // /proc/<pid>/cwd links to the process's current folder. Reading it for the launcher's pid
    // shows where the program it became runs.
    QCOMPARE(QFile::symLinkTarget(QString("/proc/%1/cwd").arg(launcher.processId())), folder);
    const QDir work(folder);
    QCOMPARE(work.entryList({"*.png"}, QDir::Files).size(), 0);
    // 145 is the 144 sprites plus brolm.ico. QDir::Files without Hidden leaves out
    // .installed.sha256, which the next line checks on its own.
    QCOMPARE(QDir(work.filePath(".baseassets")).entryList(QDir::Files).size(), 145);
    QVERIFY(QFileInfo::exists(work.filePath(".baseassets/.installed.sha256")));
    QVERIFY(QFileInfo(work.filePath(".tempassets")).isDir());
    // The program found its base assets there: the window carries the icon.
    QByteArray icon;
    // xprop prints the _NET_WM_ICON property; a 32 by 32 icon there shows the program loaded
    // brolm.ico from the copies.
    QVERIFY(x_->tool("xprop", {"-id", window, "_NET_WM_ICON"}, &icon));
    QVERIFY2(icon.contains("Icon (32 x 32)"), icon.left(200).constData());

    // Closing through the window must end the program with exit code 0.
    QVERIFY(x_->requestClose(window));
    QVERIFY(launcher.waitForFinished(20000));
    QVERIFY2(launcher.exitStatus() == QProcess::NormalExit && launcher.exitCode() == 0,
             launcher.readAllStandardError().right(4000).constData());
}

// A second `morvadel` while the first copy runs: before the lock it brought
// the base assets up to date under the running copy. Now it says so and
// changes nothing; the running copy holds the lock the launcher handed on.
void TestInstallation::secondLaunchLeavesTheRunningCopyAlone()
{
    // Pointing XDG_DATA_HOME at scratch puts the working folder at scratch/morvadel.
    QTemporaryDir scratch;
    QProcessEnvironment env = x_->environment(QProcessEnvironment::systemEnvironment());
    env.insert("XDG_DATA_HOME", scratch.path());
    const QString folder = scratch.filePath("morvadel");
    const QString copies = folder + "/.baseassets";

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(installed("bin/morvadel"), QStringList());
    QVERIFY(first.waitForStarted());
    const QString window = x_->waitForWindow(first.processId(), "Morvadel");
    QVERIFY2(!window.isEmpty(), first.readAllStandardError().constData());
    // The launcher handed its lock on through exec: the program started with
    // the descriptor named in its environment, open on the lock file.
    const QList<QByteArray> variables =
        read(QString("/proc/%1/environ").arg(first.processId())).split('\0');
    const auto named = std::find_if(variables.cbegin(), variables.cend(), [](const QByteArray& v) {
        return v.startsWith("MORVADEL_LOCK_FD=");
    });
    QVERIFY(named != variables.cend());
    // mid(17) skips "MORVADEL_LOCK_FD=", which is 17 characters long, leaving the descriptor
    // number. /proc/<pid>/fd/<n> links to the file open on that descriptor.
    QCOMPARE(QFile::symLinkTarget(QString("/proc/%1/fd/%2")
                                      .arg(first.processId())
                                      .arg(QString::fromLatin1(named->mid(17)))),
             folder + "/.morvadel.lock");
    // What a second launch would repair: a copy gone, and gone from the
    // record of what was installed.
    QVERIFY(QFile::remove(copies + "/BLS7A1.png"));
    QByteArray kept;
    // Each manifest line ends with two blanks and the file name. The BLS7A1.png line is dropped,
    // and so are empty lines.
    for (const QByteArray& line : read(copies + "/.installed.sha256").split('\n'))
        if (!line.isEmpty() && !line.endsWith("  BLS7A1.png"))
            kept += line + '\n';
    QFile manifest(copies + "/.installed.sha256");
    // A shorter result proves there was a BLS7A1.png line to drop.
    QVERIFY(manifest.size() > kept.size());
    QVERIFY(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(manifest.write(kept), qint64(kept.size()));
    manifest.close();
    // A snapshot of the cut-down manifest, to show later whether a launch rewrote it.
    const QByteArray recorded = read(copies + "/.installed.sha256");

    // From a terminal: the message there, no box.
    QProcessEnvironment terminal = env;
    terminal.remove("DISPLAY");
    QProcess second;
    second.setProcessEnvironment(terminal);
    second.start(installed("bin/morvadel"), QStringList());
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // Exit code 1 with the exact message; the removed copy must stay removed and the manifest
    // unchanged.
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(second.readAllStandardError(),
             "morvadel: Morvadel is already running in the folder '" + folder.toUtf8() + "'.\n");
    QVERIFY(!QFileInfo::exists(copies + "/BLS7A1.png"));
    QCOMPARE(read(copies + "/.installed.sha256"), recorded);
    // The first copy keeps running after the refused launch.
    QVERIFY(first.state() == QProcess::Running);

    QVERIFY(x_->requestClose(window));
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
    // With the first copy gone, the next launch repairs the folder.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(installed("bin/morvadel"), QStringList());
    QVERIFY(third.waitForStarted());
    const QString again = x_->waitForWindow(third.processId(), "Morvadel");
    QVERIFY2(!again.isEmpty(), third.readAllStandardError().constData());
    QVERIFY(QFileInfo::exists(copies + "/BLS7A1.png"));
    QVERIFY(read(copies + "/.installed.sha256") != recorded);
    QVERIFY(x_->requestClose(again));
    QVERIFY(third.waitForFinished(20000));
}

// Something in the lock file's place: the launcher says what and leaves
// the folder as it is.
void TestInstallation::unusableLockKeepsTheFolderAsItIs()
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("morvadel");
    // A folder at the lock file's path is what the launcher cannot open.
    QVERIFY(QDir().mkpath(folder + "/.morvadel.lock"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display at all, the message goes only to standard error.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_DATA_HOME", scratch.path());
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.start(installed("bin/morvadel"), QStringList());
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitCode(), 1);
    QCOMPARE(launcher.readAllStandardError(), "morvadel: Cannot open the lock file '"
                                                  + folder.toUtf8()
                                                  + "/.morvadel.lock': it is a folder.\n");
    // Afterwards the working folder holds only the lock folder, so no copies or scratch folder
    // were made.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{".morvadel.lock"});
}

// XDG_DATA_HOME lies below a regular file, so making the folder fails with "Not a directory".
void TestInstallation::unmakableFolderFailsOnTheTerminal()
{
    QTemporaryDir scratch;
    QFile blocker(scratch.filePath("a file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // XDG_DATA_HOME lies below a regular file, so the working folder cannot be made.
    env.insert("XDG_DATA_HOME", blocker.fileName() + "/data");
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.start(installed("bin/morvadel"), QStringList());
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitCode(), 1);
    QCOMPARE(launcher.readAllStandardError(), "morvadel: Cannot create the folder '"
                                                  + blocker.fileName().toUtf8()
                                                  + "/data/morvadel': Not a directory.\n");
}

// Here HOME is a regular file and a display is available. The launcher shows an error box titled
// "Error!" and waits until Return dismisses it, then exits with 1.
void TestInstallation::unmakableFolderShowsABox()
{
    QTemporaryDir scratch;
    QFile blocker(scratch.filePath("a file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcessEnvironment env = x_->environment(QProcessEnvironment::systemEnvironment());
    env.insert("HOME", blocker.fileName());
    env.remove("XDG_DATA_HOME");
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.start(installed("bin/morvadel"), QStringList());
    QVERIFY(launcher.waitForStarted());
    const QString box = x_->waitForWindow(launcher.processId(), "Error!");
    QVERIFY2(!box.isEmpty(), launcher.readAllStandardError().constData());
    // Still waiting for the user: the box holds the launcher.
    QCOMPARE(launcher.state(), QProcess::Running);
    QVERIFY(x_->pressKey(box, "Return"));
    QVERIFY(launcher.waitForFinished(20000));
    const QByteArray messages = launcher.readAllStandardError();
    QVERIFY2(launcher.exitStatus() == QProcess::NormalExit && launcher.exitCode() == 1,
             messages.right(4000).constData());
    // contains rather than equality, since standard error may carry more than this one line.
    QVERIFY(messages.contains("morvadel: Cannot create the folder '" + blocker.fileName().toUtf8()
                              + "/.local/share/morvadel': Not a directory.\n"));
}

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
