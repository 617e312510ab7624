// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a project with the files it owns: where the copies go, what a
// later save removes, and that a save that fails leaves the old one whole.
#include "project/projectfiles.h"
#include "skin/skinjson.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/unprivileged.h"
#include "tests/support/workdir.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Qt Test runs each private slot as one test function, and a slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class TestProjectFiles : public QObject {
    Q_OBJECT

private slots:
    void copiesOwnedFiles();
    void laterSaves();
    void failedSave_data();
    void failedSave();
    void killedSave();
    void copiesRemovedByAnotherSave();
    void intoFilesFolder_data();
    void intoFilesFolder();
};

namespace {

// Passed as the base-assets folder to every save and read in this file; being relative, it names a
// folder under whatever the current directory is.
const QString base = QStringLiteral(".baseassets");

// Expected paths are built with this because save hands back absolute paths, e.g.
// abs("proj/blues-files") is what filesFolder gives for "proj/blues.json".
QString abs(const QString& path)
{
    return QDir::current().absoluteFilePath(path);
}

// Files with their bytes, and folders: what a project folder holds. Folder
// times are left out, a file made and removed again changes them.
QStringList contents(const QString& folder)
{
    QStringList entries;
    // Hidden is needed so the hidden list of written files is part of the snapshot; Subdirectories
    // takes in sounds/ and mugshot/ as well.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // A file's entry is its path, its bytes in base64 and its modification time to the
        // millisecond, so a copy rewritten with the same bytes still shows as a change.
        entries << info.filePath()
                       + (info.isDir()
                              ? QStringLiteral("/")
                              : ' '
                                    + QString::fromLatin1(
                                        WorkDir::readFile(info.filePath()).toBase64())
                                    + ' ' + info.lastModified().toString(Qt::ISODateWithMs));
    }
    // Sorted so that two snapshots of the same folder compare equal whatever order the iterator
    // walked it in.
    entries.sort();
    return entries;
}

skinjson::Reading readBack(const QString& json)
{
    // The JSON's own folder is the base for its relative paths, so "blues-files/A0-standing.png"
    // in proj/blues.json reads back as abs("proj/blues-files/A0-standing.png").
    return skinjson::read(WorkDir::readFile(json), QFileInfo(json).absolutePath(), base);
}

QStringList owned()
{
    // Files under these two folders are copied into the project's files folder on save; files
    // elsewhere, such as art/ and audio/, stay where they are and are named in place.
    return {abs(".tempassets"), abs("scratch")};
}

// The start of the saves that fail or die part-way: three pieces (a
// sprite, 4 KB of noise and a one-pixel sprite) and a first save of
// proj/blues.json that names the first.
ProjectFiles::Saved savedOnce()
{
    // 4096 random bytes, larger than the 1500-byte limit the failing tests set, so copying this
    // piece is the step that passes the limit.
    QByteArray noise(4096, Qt::Uninitialized);
    for (char& byte : noise)
        byte = char(QRandomGenerator::global()->generate());
    // A setup failure comes back through error, which every caller prints with QVERIFY2 before
    // going on.
    if (!WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 20, 30)
        || !WorkDir::writeFile(".tempassets/spritesheet_piece_1.png", noise)
        || !WorkDir::writePng(".tempassets/spritesheet_piece_2.png", 1, 1)
        || !QDir().mkdir("proj")) {
        ProjectFiles::Saved failed;
        failed.error = QStringLiteral("the pieces or the folder could not be made");
        return failed;
    }
    SkinInput in;
    in.grid["A0"].first = ".tempassets/spritesheet_piece_0.png";
    // The first save copies piece 0 to proj/blues-files/A0-standing.png and lists it as written.
    return ProjectFiles::save(in, "proj/blues.json", base, owned());
}

}  // namespace

void TestProjectFiles::copiesOwnedFiles()
{
    WorkDir dir;
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 20, 30, 0x102030ffu));
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_1.png", 5, 6));
    QVERIFY(WorkDir::writePng("art/user.png", 8, 8));
    QVERIFY(WorkDir::writeFile("audio/boots.wav", "RIFF boots"));
    QVERIFY(WorkDir::writeFile("scratch/ouch.wav", "RIFF ouch"));
    QVERIFY(WorkDir::writeFile("scratch/other/ouch.wav", "RIFF another ouch"));
    QVERIFY(WorkDir::writePng("scratch/MUGSHOT1.png", 32, 32));
    QVERIFY(QDir().mkdir("proj"));

    SkinInput in;
    in.displayName = "Blues";
    in.grid["A0"].first = ".tempassets/spritesheet_piece_0.png";
    // Both slots end up naming the one copy, named after A0.
    in.grid["A1"].first = ".tempassets/spritesheet_piece_0.png";  // one pick in two slots
    // second is the crouching pick, so the copy is named "^7-crouching.png".
    in.grid["^7"].second = ".tempassets/spritesheet_piece_1.png";
    // An absolute path outside the owned folders is kept as it is.
    in.grid["B0"].second = abs("art/user.png");
    // scratch/ouch.wav is named here and again in sounds[2]; both places get the one copy
    // sounds/ouch.wav.
    in.sounds[0] = QStringList{abs("audio/boots.wav"), abs("scratch/ouch.wav")};
    // A second, different ouch.wav from scratch/other cannot share that name, so it goes to
    // sounds/2/ouch.wav.
    in.sounds[2] = QStringList{abs("scratch/other/ouch.wav"), abs("scratch/ouch.wav")};
    in.mugshotPath = abs("scratch/MUGSHOT1.png");
    in.offsets["A0"][0] = SpriteOffset{10, 29};

    const ProjectFiles::Saved saved = ProjectFiles::save(in, "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    const QString files = abs("proj/blues-files");
    QCOMPARE(ProjectFiles::filesFolder("proj/blues.json"), files);
    QCOMPARE(saved.input.grid["A0"].first, files + "/A0-standing.png");
    QCOMPARE(saved.input.grid["A1"].first, files + "/A0-standing.png");
    QCOMPARE(saved.input.grid["^7"].second, files + "/^7-crouching.png");
    QCOMPARE(saved.input.grid["B0"].second, abs("art/user.png"));
    // A2 was never set; its entry must come back exactly as it went in.
    QCOMPARE(saved.input.grid["A2"], in.grid["A2"]);
    // Sounds keep their file names, which the archive uses; two of one name
    // go into folders of their own.
    QCOMPARE(saved.input.sounds[0],
             (QStringList{abs("audio/boots.wav"), files + "/sounds/ouch.wav"}));
    QCOMPARE(saved.input.sounds[2],
             (QStringList{files + "/sounds/2/ouch.wav", files + "/sounds/ouch.wav"}));
    QCOMPARE(saved.input.mugshotPath, files + "/mugshot/MUGSHOT1.png");
    QCOMPARE(WorkDir::readFile(files + "/A0-standing.png"),
             WorkDir::readFile(".tempassets/spritesheet_piece_0.png"));
    QCOMPARE(WorkDir::readFile(files + "/sounds/2/ouch.wav"), QByteArray("RIFF another ouch"));
    // Only the top level is listed: the two sprite copies and the list file, while the sound and
    // mugshot copies sit in subfolders.
    QStringList written = QDir(files).entryList(QDir::Files | QDir::Hidden);
    written.sort();
    QCOMPARE(written, (QStringList{".morvadel-written", "A0-standing.png", "^7-crouching.png"}));

    const skinjson::Reading reading = readBack("proj/blues.json");
    QVERIFY2(reading.ok, qPrintable(reading.error));
    // The JSON on disk names the copies, not the originals, so reading it gives back the input
    // that save returned.
    QVERIFY(reading.input == saved.input);
    const QByteArray json = WorkDir::readFile("proj/blues.json");
    // Paths are written relative to the JSON's folder: the copy as "blues-files/...", a file
    // outside proj as "../audio/boots.wav".
    QVERIFY(json.contains("\"blues-files/A0-standing.png\""));
    QVERIFY(json.contains("\"../audio/boots.wav\""));
}

void TestProjectFiles::laterSaves()
{
    WorkDir dir;
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 20, 30, 0x102030ffu));
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_1.png", 5, 6));
    QVERIFY(WorkDir::writeFile("scratch/ouch.wav", "RIFF ouch"));
    QVERIFY(QDir().mkdir("proj"));
    const QString files = abs("proj/blues-files");

    SkinInput in;
    in.grid["A0"].first = ".tempassets/spritesheet_piece_0.png";
    in.sounds[4] = QStringList{abs("scratch/ouch.wav")};
    ProjectFiles::Saved saved = ProjectFiles::save(in, "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    // A file the save did not write; it must survive every later save.
    QVERIFY(WorkDir::writeFile(files + "/notes.txt", "mine"));

    // Saved again as it is: nothing is copied twice.
    const QStringList before = contents("proj/blues-files");
    // The snapshot holds modification times, so a copy rewritten on this second save would make
    // the comparison fail.
    saved = ProjectFiles::save(saved.input, "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(contents("proj/blues-files"), before);

    // A new pick for A0: the old copy stays while a project file on disk
    // names it (another window may have opened that one), then goes; a
    // file someone else put there stays.
    in = saved.input;
    in.grid["A0"].first = ".tempassets/spritesheet_piece_1.png";
    // "A0-standing.png" is still taken by the old copy, so the new copy gets the "-2" suffix.
    saved = ProjectFiles::save(in, "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(saved.input.grid["A0"].first, files + "/A0-standing-2.png");
    // QDir lists by name by default; "A0-standing-2.png" sorts first because '-' comes before '.'.
    QCOMPARE(QDir(files).entryList(QDir::Files),
             (QStringList{"A0-standing-2.png", "A0-standing.png", "notes.txt"}));
    // The JSON on disk now names only the -2 copy, so this save removes A0-standing.png.
    saved = ProjectFiles::save(saved.input, "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(QDir(files).entryList(QDir::Files), (QStringList{"A0-standing-2.png", "notes.txt"}));
    QCOMPARE(WorkDir::readFile(files + "/A0-standing-2.png"),
             WorkDir::readFile(".tempassets/spritesheet_piece_1.png"));
    // The sound is still named by the input, so its copy stays.
    QVERIFY(QFileInfo::exists(files + "/sounds/ouch.wav"));

    // Back to the placeholders and no sounds: what the program wrote goes,
    // with the folders it made, once no project file names it.
    saved = ProjectFiles::save(SkinInput(), "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QVERIFY(QFileInfo::exists(files + "/sounds/ouch.wav"));
    saved = ProjectFiles::save(SkinInput(), "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"notes.txt"});
    QVERIFY(QFile::remove(files + "/notes.txt"));
    saved = ProjectFiles::save(SkinInput(), "proj/blues.json", base, owned());
    QVERIFY(saved.ok);
    QVERIFY(QFileInfo(files).isDir());  // not made by this program's save: left alone

    // Saved under a new name with the old project's files owned: the new
    // project gets copies of its own.
    in = SkinInput();
    in.grid["C3"].second = ".tempassets/spritesheet_piece_0.png";
    // A crouching pick copied into blues-files as C3-crouching.png.
    saved = ProjectFiles::save(in, "proj/blues.json", base, owned());
    QVERIFY(saved.ok);
    // With blues-files among the owned folders, its files count as picks to copy: the new project
    // gets proj/copy-files/C3-crouching.png, and the old copy stays for blues.json.
    saved = ProjectFiles::save(saved.input, "proj/copy.json", base,
                               owned() << ProjectFiles::filesFolder("proj/blues.json"));
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(saved.input.grid["C3"].second, abs("proj/copy-files/C3-crouching.png"));
    QVERIFY(QFileInfo::exists(files + "/C3-crouching.png"));
}

// clang-format off
void TestProjectFiles::failedSave_data()
{
    // Fault 0 passes a file-size limit while a piece is copied, 1 while the JSON is written; 2
    // makes proj read-only and 3 also blues-files.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("reason");
    // The reasons are the system's texts for a file over the size limit and for a refused
    // permission.
    QTest::newRow("disk full while copying") << 0 << "File too large";
    QTest::newRow("disk full writing the JSON") << 1 << "File too large";
    QTest::newRow("read-only project folder") << 2 << "Permission denied";
    QTest::newRow("read-only project and files folders") << 3 << "Permission denied";
}
// clang-format on

void TestProjectFiles::failedSave()
{
#ifndef Q_OS_UNIX
    QSKIP("File-size limits and permission bits are POSIX matters");
#else
    QFETCH(int, fault);
    QFETCH(QString, reason);
    WorkDir dir;
    // Each row starts from a project that already names A0-standing.png, so a failure has an old
    // save to damage.
    const ProjectFiles::Saved first = savedOnce();
    QVERIFY2(first.ok, qPrintable(first.error));
    const QByteArray oldJson = WorkDir::readFile("proj/blues.json");
    // Taken with file times, so even a file rewritten with its old bytes would fail the check
    // below.
    const QStringList before = contents("proj");

    SkinInput changed = first.input;
    changed.displayName = "Changed";
    // A new A0 pick needs a new copy; the 1×1 piece stays small enough to copy under the limit.
    changed.grid["A0"].first = ".tempassets/spritesheet_piece_2.png";
    if (fault == 0)
        changed.grid["B0"].first = ".tempassets/spritesheet_piece_1.png";
    if (fault == 1) {
        // A JSON longer than the limit, the copies shorter.
        for (int i = 0; i < 40; ++i)
            changed.sounds[7] << abs(
                QStringLiteral("audio/a rather long sound name %1.wav").arg(i));
    }
    // The limit object exists only inside this call, so the checks and snapshots below run without
    // it.
    const auto save = [&] {
        std::unique_ptr<FileSizeLimit> limit;
        if (fault <= 1)
            limit = std::make_unique<FileSizeLimit>(1500);
        const ProjectFiles::Saved saved =
            ProjectFiles::save(changed, "proj/blues.json", base, owned());
        return saved.ok ? QStringLiteral("saved") : saved.error;
    };
    QString error;
    if (fault <= 1) {
        error = save();
    } else {
        // Each folder on the way to the files is opened up first, so the save below can reach them
        // before the permission bits are tightened.
        for (const QString& path : {dir.path(), dir.filePath(".tempassets"), dir.filePath("proj"),
                                    dir.filePath("proj/blues-files")})
            QVERIFY(Unprivileged::openToAll(path));
        ::chmod("proj", 0555);
        if (fault == 3)
            ::chmod("proj/blues-files", 0555);
        error = Unprivileged::run(save);
        ::chmod("proj", 0755);
        ::chmod("proj/blues-files", 0755);
    }
    // The reason may end the message with or without a full stop; both are accepted.
    QVERIFY2(error.endsWith(reason + '.') || error.endsWith(reason), qPrintable(error));
    // The message names the file under proj that failed.
    QVERIFY2(error.contains(dir.path() + "/proj/"), qPrintable(error));
    QCOMPARE(WorkDir::readFile("proj/blues.json"), oldJson);
    QCOMPARE(contents("proj"), before);
#endif
}

// A save killed while it copies: the copies it made are on the folder's
// list already, and the next save removes them.
void TestProjectFiles::killedSave()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs fork() and file-size limits");
#else
    WorkDir dir;
    const ProjectFiles::Saved first = savedOnce();
    QVERIFY2(first.ok, qPrintable(first.error));
    const QByteArray oldJson = WorkDir::readFile("proj/blues.json");

    SkinInput changed = first.input;
    changed.grid["A0"].first = ".tempassets/spritesheet_piece_2.png";
    changed.grid["B0"].first = ".tempassets/spritesheet_piece_1.png";
    // The save runs in a child so that the kill ends only the child while this process checks what
    // it left.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The kernel kills the process where the large copy passes the limit.
        std::signal(SIGXFSZ, SIG_DFL);
        // Soft and hard limits are both 1500 bytes, so the child cannot raise its soft limit past
        // it.
        rlimit limit{1500, 1500};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // _exit is reached only if the save returns, which the WIFSIGNALED check then rejects; it
        // also skips the exit-time clean-up that the child copied from this process.
        ProjectFiles::save(changed, "proj/blues.json", base, owned());
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    // The child died on the signal, not by returning from save.
    QCOMPARE(WTERMSIG(status), SIGXFSZ);
    QCOMPARE(WorkDir::readFile("proj/blues.json"), oldJson);
    const QStringList left = QDir("proj/blues-files").entryList(QDir::Files);
    // The dead save made the new A0 copy and the part-copied B0 piece; both remain in the folder.
    QVERIFY2(left.contains("A0-standing-2.png") && left.contains("B0-standing.png"),
             qPrintable(left.join(' ')));

    // These leftovers are on the list and no JSON names them, so this save removes them; the list
    // then holds just the one copy, one name per line.
    QVERIFY(ProjectFiles::save(first.input, "proj/blues.json", base, owned()).ok);
    QCOMPARE(QDir("proj/blues-files").entryList(QDir::Files | QDir::Hidden),
             (QStringList{".morvadel-written", "A0-standing.png"}));
    QCOMPARE(WorkDir::readFile("proj/blues-files/.morvadel-written"),
             QByteArray("A0-standing.png\n"));
#endif
}

// Two windows opened one project; the first saved twice, and its second save
// removed a copy the second window still names. The second window's save
// would name a missing file: refused, nothing written.
void TestProjectFiles::copiesRemovedByAnotherSave()
{
    WorkDir dir;
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 20, 30));
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_1.png", 5, 6));
    QVERIFY(QDir().mkdir("proj"));
    SkinInput in;
    in.grid["A0"].first = ".tempassets/spritesheet_piece_0.png";
    // The state both windows opened; the later saves start from it.
    const ProjectFiles::Saved opened = ProjectFiles::save(in, "proj/blues.json", base, owned());
    QVERIFY2(opened.ok, qPrintable(opened.error));

    SkinInput first = opened.input;
    first.grid["A0"].first = ".tempassets/spritesheet_piece_1.png";
    // A new A0 pick: the copy goes to A0-standing-2.png while the old one is kept.
    ProjectFiles::Saved saved = ProjectFiles::save(first, "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QVERIFY(QFileInfo::exists("proj/blues-files/A0-standing.png"));  // the file on disk named it
    saved = ProjectFiles::save(saved.input, "proj/blues.json", base, owned());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QVERIFY(!QFileInfo::exists("proj/blues-files/A0-standing.png"));

    const QStringList before = contents("proj");
    // The second window still holds the first state, naming the removed A0-standing.png; the
    // display name makes its save differ from what is on disk.
    SkinInput second = opened.input;
    second.displayName = "Blues";
    saved = ProjectFiles::save(second, "proj/blues.json", base, owned());
    QVERIFY(!saved.ok);
    // Each missing path is listed quoted, one per line, between the reason and the advice.
    QCOMPARE(saved.error, "Cannot save the project as '" + abs("proj/blues.json")
                              + "': another save has removed files of its folder that this "
                                "project names:\n'"
                              + abs("proj/blues-files/A0-standing.png")
                              + "'\nPlease choose other files for them, or open the project "
                                "again.");
    QCOMPARE(contents("proj"), before);
}

// clang-format off
void TestProjectFiles::intoFilesFolder_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("folder");  // refused for lying in it; empty: saved
    // The target is an existing copy inside blues-files: the save must leave it untouched.
    QTest::newRow("a file the project names") << "proj/blues-files/A0-standing.png" << "proj/blues-files";
    QTest::newRow("a new name in a sub-folder") << "proj/blues-files/sounds/new.json" << "proj/blues-files";
    // "link" is a symbolic link to blues-files, so the path resolves into that folder.
    QTest::newRow("through a link") << "link/new.json" << "proj/blues-files";
    // proj/other.json exists, so proj/other-files counts as its files folder although no save made
    // it.
    QTest::newRow("beside the project file, without a list") << "proj/other-files/x.json" << "proj/other-files";
    // No loose.json exists beside this folder, so its name alone does not make it a files folder.
    QTest::newRow("a folder merely named so") << "loose-files/x.json" << QString();
}
// clang-format on

void TestProjectFiles::intoFilesFolder()
{
    QFETCH(QString, target);
    QFETCH(QString, folder);
    WorkDir dir;
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 20, 30));
    QVERIFY(QDir().mkpath("proj/blues-files/sounds"));
    QVERIFY(QDir().mkpath("proj/other-files"));
    QVERIFY(WorkDir::writeFile("proj/other.json", "{}"));
    QVERIFY(QDir().mkpath("loose-files"));
    // Made with the absolute path, so the link resolves whatever the current directory is.
    QVERIFY(QFile::link(abs("proj/blues-files"), "link"));
    SkinInput in;
    in.grid["A0"].first = ".tempassets/spritesheet_piece_0.png";
    const ProjectFiles::Saved first = ProjectFiles::save(in, "proj/blues.json", base, owned());
    QVERIFY2(first.ok, qPrintable(first.error));
    const QStringList before = contents("proj");

    const ProjectFiles::Saved saved = ProjectFiles::save(first.input, target, base, owned());
    if (folder.isEmpty()) {
        QVERIFY2(saved.ok, qPrintable(saved.error));
        // The saving row makes no further checks.
        return;
    }
    QVERIFY(!saved.ok);
    QCOMPARE(saved.error,
             QStringLiteral("Cannot save the project as '%1': the folder '%2' holds the files of "
                            "a skin project, which saving there would replace or leave behind. "
                            "Please choose a place outside it.")
                 .arg(abs(target), abs(folder)));
    QCOMPARE(contents("proj"), before);
    // Nothing was created at the target; the png row's target existed before, and the snapshot
    // above shows it unchanged.
    QVERIFY(!QFileInfo::exists(target) || target.endsWith(".png"));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestProjectFiles)
#include "tst_projectfiles.moc"
