// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "packager/skinpackager.h"
#include "tests/support/processskinform.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/unprivileged.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <functional>

#ifdef Q_OS_UNIX
#include "tests/support/filesizelimit.h"

#include <sys/stat.h>
#endif

// "Process Skin" through the button under faults and odd input: nothing the
// user keeps is lost, nothing outside the working folder is deleted, and a
// broken skin is never reported as made. Each error names the path and the
// real cause.

using Setup = std::function<void(MainWindow&, const QString& workPath)>;
// Registers the setup callback type with Qt's meta-type system so QTest data columns can carry it;
// rows that need no preparation hold an empty function, which the test body checks before calling
// it.
Q_DECLARE_METATYPE(Setup)

class TestSkinFaults : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each data row of every test function, so a replace probe installed
    // by waitCursor never reaches the rows that follow.
    void cleanup();
    void destinationInWorkingFolders_data();
    void destinationInWorkingFolders();
    void stagingLinkNotFollowed_data();
    void stagingLinkNotFollowed();
    void soundOver2GiB();
    void undecodableImages_data();
    void undecodableImages();
    void messages_data();
    void messages();
    void waitCursor_data();
    void waitCursor();
};

namespace {

using processskinform::press;

// Builds the exact text ScriptedDialogs reports for the success box: the box kind, a colon, then
// the message with the archive path in single quotes; rows may pass "%W/..." and have %W replaced
// later.
QString success(const QString& archive)
{
    return "information: Skin generated successfully at '" + archive + "'.";
}

// Expected text of the box shown when the chosen folder already holds an archive of the same name;
// rows that reach it queue an Ignore answer so the run goes on to overwrite.
const QString overwriteWarning = QStringLiteral(
    "warning: Destination skin already exists. Ignore to overwrite previous skin of same name.");

// Lists every name directly in the folder, sorted by name and including hidden and system entries,
// so a leftover temporary file or dot file makes a comparison fail.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Creates a symbolic link named link that points at target; it returns false when the link cannot
// be made, and the rows turn that into a failure through QVERIFY.
bool makeLink(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}

// Returns size bytes of noise seeded with the size itself, so each run produces the same content;
// noise barely compresses, so an archive of such sounds stays about as large as the sounds, which
// the file-size-limit rows rely on.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(size);
    // Fills size / 4 whole 32-bit words, so for a size not divisible by four the last one to three
    // bytes stay zero; 300 * 1024 + 4, for example, gives 76801 full words.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

}  // namespace

void TestSkinFaults::cleanup()
{
    // An empty function removes the probe.
    SkinPackager::installReplaceProbe({});
}

// The staging folder is rebuilt and removed by every run and the scratch
// folder is emptied on close: an archive in either would be gone right after
// "Success!". The refusal comes before any question and any change on disk.
// clang-format off
void TestSkinFaults::destinationInWorkingFolders_data()
{
    QTest::addColumn<QString>("chosen");  // relative to the working folder
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("folder");  // the folder the message names as the reason

    // %W stands for the working folder and is replaced in the test body once that folder's path is
    // known.
    const QString staging = "staging folder '%W/library', which is removed at the end of every run";
    const QString scratch =
        "scratch folder '%W/.tempassets', which is emptied when the program closes";
    // Builds one row; setup defaults to an empty function for rows that need nothing prepared.
    const auto row = [](const char* name, const char* chosen, const QString& folder,
                        Setup setup = Setup()) {
        QTest::newRow(name) << QString(chosen) << setup << folder;
    };
    // Puts a file into the staging folder beforehand, so the refusal must also leave that leftover
    // untouched.
    const auto leftover = [](MainWindow&, const QString&) {
        QVERIFY(WorkDir::writeFile("library/sprites/standing/BLS7A0.png", "left over"));
    };
    row("the staging folder", "library", staging, leftover);
    row("below the staging folder", "library/sprites/standing", staging, leftover);
    row("an old archive in the staging folder", "library", staging,
        [](MainWindow&, const QString&) {
            QVERIFY(WorkDir::writeFile("library/blues-skin.pk3", "old archive"));
        });
    // "elsewhere" is made a link to the staging folder: the refusal must resolve links instead of
    // comparing the chosen path as text.
    row("a link to the staging folder", "elsewhere", staging, [](MainWindow&, const QString& wd) {
        QVERIFY(QDir().mkdir("library"));
        QVERIFY(makeLink(wd + "/library", "elsewhere"));
    });
    row("the scratch folder", ".tempassets", scratch);
    row("below the scratch folder", ".tempassets/mine", scratch, [](MainWindow&, const QString&) {
        QVERIFY(QDir().mkdir(".tempassets/mine"));
    });
    row("a link to the scratch folder", "scratchlink", scratch, [](MainWindow&, const QString& wd) {
        QVERIFY(makeLink(wd + "/.tempassets", "scratchlink"));
    });
}
// clang-format on

void TestSkinFaults::destinationInWorkingFolders()
{
    QFETCH(QString, chosen);
    QFETCH(Setup, setup);
    QFETCH(QString, folder);
    WorkDir dir;
    MainWindow w;
    processskinform::fillValid(w);
    if (setup)
        setup(w, dir.path());
    ScriptedDialogs dialogs;
    // The chosen folder is answered as an absolute path. The queued Ignore would only serve an
    // overwrite warning, and the expected list holds just the critical box, so the run must stop
    // before any question.
    dialogs.directoryAnswers << dir.filePath(chosen);
    dialogs.warningAnswers << QMessageBox::Ignore;
    // Taken after setup and before the press, so any file the run creates, removes or changes
    // breaks the final comparison.
    const QStringList before = WorkDir::snapshot();

    press(w);

    // With the working folder /tmp/w, the staging reason becomes "staging folder '/tmp/w/library',
    // which is removed at the end of every run".
    const QString why = QString(folder).replace("%W", dir.path());
    QCOMPARE(dialogs.boxes(), QStringList{"critical: Cannot save the skin in '"
                                          + dir.filePath(chosen) + "': that folder is part of the "
                                          + why + ". Please choose another folder."});
    QCOMPARE(dialogs.shown.last().title, QString("Error!"));
    QCOMPARE(WorkDir::snapshot(), before);
}

// A link in place of the staging folder, or inside it, goes as a link: the
// folder it points to, outside the working folder, keeps its files.
// clang-format off
void TestSkinFaults::stagingLinkNotFollowed_data()
{
    QTest::addColumn<QString>("link");    // made in the working folder
    QTest::addColumn<bool>("toFolder");   // false: to a file
    QTest::newRow("the staging folder is a link") << "library" << true;
    QTest::newRow("a link inside the staging folder") << "library/sprites" << true;
    QTest::newRow("a link deep inside") << "library/a/b/c" << true;
    QTest::newRow("the staging folder is a link to a file") << "library" << false;
    QTest::newRow("the staging folder is a dangling link") << "library" << false;
}
// clang-format on

void TestSkinFaults::stagingLinkNotFollowed()
{
    QFETCH(QString, link);
    QFETCH(bool, toFolder);
    QTemporaryDir outside;
    QVERIFY(WorkDir::writeFile(outside.filePath("keep/precious.txt"), "must survive"));
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    // Makes the link's parent folders, e.g. library/a/b for "library/a/b/c"; for "library" the
    // parent is the working folder itself.
    QVERIFY(QDir().mkpath(QFileInfo(link).path()));
    // The file-link row and the dangling row both have toFolder false, so the data tag tells them
    // apart.
    const bool dangling = QByteArray(QTest::currentDataTag()).contains("dangling");
    // The dangling link points at a name that is never created inside the outside folder.
    const QString target = dangling   ? outside.filePath("gone")
                           : toFolder ? outside.filePath("keep")
                                      : outside.filePath("keep/precious.txt");
    QVERIFY(makeLink(target, link));
    MainWindow w;
    processskinform::fillValid(w);
    ScriptedDialogs dialogs;
    dialogs.directoryAnswers << dir.filePath("out");

    press(w);

    const QString archive = dir.filePath("out/blues-skin.pk3");
    QCOMPARE(dialogs.boxes(), QStringList{success(archive)});
    // The folder the link reached, directly or through its file, keeps exactly its one file with
    // its content.
    QCOMPARE(entriesOf(outside.filePath("keep")), QStringList{"precious.txt"});
    QCOMPARE(WorkDir::readFile(outside.filePath("keep/precious.txt")), QByteArray("must survive"));
    // QFileInfo::exists follows links and reports false for a dangling one, so isSymLink is
    // checked as well: the staging name must be gone even as a link.
    QVERIFY(!QFileInfo::exists("library") && !QFileInfo("library").isSymLink());
    // The lambda is called at once; a read error leaves the list empty, and the sprite check below
    // then fails.
    const QStringList names = ZipContents::names([&] {
        QList<ZipContents::Entry> entries;
        QString error;
        ZipContents::read(archive, &entries, &error);
        return entries;
    }());
    QVERIFY(names.contains("sprites/standing/BLS7A0.png"));
    // Joining the names catches the file under any folder prefix in the archive.
    QVERIFY(!names.join(' ').contains("precious"));
}

// A sound past 2 GiB once came out as an empty copy with "Success!". A
// sparse file (zeros but for a few marked bytes) keeps the run short: the
// copy and the archive stream through it, and the archive's entry must have
// the source's size and CRC, as libzip computed them from the copy.
void TestSkinFaults::soundOver2GiB()
{
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    const QString sound = dir.filePath("audio/huge.wav");
    // 2 GiB + 1 MiB + 3 bytes = 2148532227: beyond the largest signed 32-bit size, and not a whole
    // number of the 1 MiB pieces read below.
    const qint64 size = (qint64(2) << 30) + (1 << 20) + 3;
    {
        // The file starts with "RIFF"; resize fills the rest with zeros, which the file system may
        // keep as holes, so the file takes little real space.
        QVERIFY(WorkDir::writeFile(sound, "RIFF"));
        QFile file(sound);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(size));
        // Marks the last byte below 2^31, the byte at 2^31 and the final byte, so a copy that
        // wraps at the 32-bit boundary or stops short gives a different CRC.
        for (const qint64 at : {(qint64(1) << 31) - 1, qint64(1) << 31, size - 1}) {
            QVERIFY(file.seek(at));
            QVERIFY(file.write("m", 1) == 1);
        }
    }
    // The expected CRC-32 is computed here from the source, apart from the packager; zlib's crc32
    // with a null buffer returns the starting value that later calls extend.
    uLong crc = crc32(0L, Z_NULL, 0);
    {
        QFile file(sound);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray piece(1 << 20, Qt::Uninitialized);
        for (qint64 got; (got = file.read(piece.data(), piece.size())) > 0;)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.constData()), uInt(got));
    }
    MainWindow w;
    processskinform::fillValid(w);
    // The huge file is the only land sound, so the archive must hold it as sounds/huge.wav.
    w.skinLandTrueName = QStringList{sound};
    ScriptedDialogs dialogs;
    dialogs.directoryAnswers << dir.filePath("out");

    press(w);

    const QString archive = dir.filePath("out/blues-skin.pk3");
    QCOMPARE(dialogs.boxes(), QStringList{success(archive)});
    QList<ZipContents::Stat> stats;
    QString error;
    QVERIFY2(ZipContents::stat(archive, &stats, &error), qPrintable(error));
    const auto entry = std::find_if(stats.cbegin(), stats.cend(), [](const ZipContents::Stat& s) {
        return s.name == "sounds/huge.wav";
    });
    QVERIFY(entry != stats.cend());
    QCOMPARE(entry->size, quint64(size));
    QCOMPARE(entry->crc, quint32(crc));
    // Method 8 is Deflate in the ZIP format, so the entry must be compressed, not stored.
    QCOMPARE(entry->method, 8);
    QVERIFY(!QFileInfo::exists("library"));
    // Only the archive is in the output folder: no temporary file stays beside it.
    QCOMPARE(entriesOf("out"), QStringList{"blues-skin.pk3"});
}

// A header that reads well is no promise: the mugshot check and the sprite
// step decode every row.
// clang-format off
void TestSkinFaults::undecodableImages_data()
{
    QTest::addColumn<QString>("image");  // relative to the working folder
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("slot");   // "mugshot", "standing" or "crouching"
    QTest::addColumn<QString>("box");    // %W: the working folder

    // The damage kinds go into an int column and are cast back to WorkDir::PngDamage in the test
    // body.
    const int cut = int(WorkDir::PngDamage::CutOff);
    const int corrupt = int(WorkDir::PngDamage::CorruptData);
    // The decoder's own words in parentheses.
    const QString cutOff = "the image data is damaged or cut off (the file ends too early).";
    const QString damaged = "the image data is damaged or cut off (IDAT: incorrect data check).";
    // Mugshot errors quote the absolute path the form holds; sprite errors quote the relative path
    // as the skin dictionary holds it.
    QTest::newRow("mugshot cut off") << "faces/MUGSHOT1.png" << cut << "mugshot"
                                     << "Cannot open '%W/faces/MUGSHOT1.png': " + cutOff;
    QTest::newRow("mugshot corrupt") << "faces/MUGSHOT1.png" << corrupt << "mugshot"
                                     << "Cannot open '%W/faces/MUGSHOT1.png': " + damaged;
    QTest::newRow("base asset cut off") << ".baseassets/BLS7B1.png" << cut << "standing"
                                        << "Cannot read '.baseassets/BLS7B1.png': " + cutOff;
    QTest::newRow("picked sprite corrupt")
        << ".tempassets/spritesheet_piece_0.png" << corrupt << "standing"
        << "Cannot read '.tempassets/spritesheet_piece_0.png': " + damaged;
    QTest::newRow("picked crouching sprite cut off")
        << ".tempassets/spritesheet_piece_1.png" << cut << "crouching"
        << "Cannot read '.tempassets/spritesheet_piece_1.png': " + cutOff;
}
// clang-format on

void TestSkinFaults::undecodableImages()
{
    QFETCH(QString, image);
    QFETCH(int, damage);
    QFETCH(QString, slot);
    QFETCH(QString, box);
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    // Writes a 32 by 32 PNG whose header reads well but whose image data is cut off or corrupted,
    // as the row asks.
    QVERIFY(WorkDir::writeDamagedPng(image, 32, 32, WorkDir::PngDamage(damage)));
    MainWindow w;
    processskinform::fillValid(w);
    // Points the row's slot at the damaged file: the mugshot by absolute path, crouching frame B0
    // through its second element, a picked standing frame A0 through its first; the base-asset row
    // changes nothing here.
    if (slot == "mugshot") {
        w.skinMugshotSpriteName->setText("FCE");
        w.skinMugshotTrueName = dir.filePath(image);
    } else if (slot == "crouching") {
        w.skinCrouchSpriteName->setText("BLSC");
        w.skinDictionary["B0"].second = image;
    } else if (image.startsWith(".tempassets")) {
        w.skinDictionary["A0"].first = image;
    }
    ScriptedDialogs dialogs;
    dialogs.directoryAnswers << dir.filePath("out");

    press(w);

    QCOMPARE(dialogs.boxes(), QStringList{"critical: " + box.replace("%W", dir.path())});
    // The mugshot is a check: it stops the run before the destination dialog.
    QCOMPARE(dialogs.shown.first().kind, QString(slot == "mugshot" ? "critical" : "directory"));
    // Neither an archive nor a temporary file is left in the output folder.
    QCOMPARE(entriesOf("out"), QStringList{});
}

// Each error box names the path and the real cause. Rows marked
// unprivileged run in a child process as an ordinary user, since permission
// bits mean nothing to root.
// clang-format off
void TestSkinFaults::messages_data()
{
#ifdef Q_OS_UNIX
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<QStringList>("boxes");  // %W: the working folder
    QTest::addColumn<QString>("archive");    // afterwards: "none", "old" or "new"

    // Points the form's mugshot at faces/MUGSHOT1.png in the working folder; each row then writes
    // that file its own way.
    const auto mugshot = [](MainWindow& w, const QString& wd) {
        w.skinMugshotSpriteName->setText("FCE");
        w.skinMugshotTrueName = wd + "/faces/MUGSHOT1.png";
    };
    const auto landSound = [](MainWindow& w, const QString& wd, const QString& name) {
        w.skinLandTrueName << wd + "/audio/" + name;
    };
    // Writes an old archive with the given permission bits, 0644 for an ordinary file or 0444 for
    // a read-only one.
    const auto oldArchive = [](mode_t mode) {
        QVERIFY(WorkDir::writeFile("out/blues-skin.pk3", "old archive"));
        QCOMPARE(::chmod("out/blues-skin.pk3", mode), 0);
    };

    const auto row = [](const char* name, bool unprivileged, QStringList boxes,
                        const char* archive, Setup setup) {
        QTest::newRow(name) << setup << unprivileged << boxes << QString(archive);
    };
    const QString notPng =
        "critical: Cannot open '%W/faces/MUGSHOT1.png': the file is not a PNG image.";

    // A JPEG under a .png name must be refused, so the check looks at the content and not at the
    // name.
    row("mugshot: a JPEG under a .png name", false, {notPng}, "none",
        [=](MainWindow& w, const QString& wd) {
            mugshot(w, wd);
            QVERIFY(QImage(32, 32, QImage::Format_RGB32).save("faces/MUGSHOT1.png", "JPG"));
        });
    row("mugshot: a GIF under a .png name", false, {notPng}, "none",
        [=](MainWindow& w, const QString& wd) {
            mugshot(w, wd);
            QVERIFY(WorkDir::writeFile(
                "faces/MUGSHOT1.png",
                QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04"
                           "\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                           "\x44\x01\x00;",
                           43)));
        });
    // Mode 0200 takes read permission from everyone, so the unprivileged child fails to open the
    // file and the system's reason is shown.
    row("mugshot: no read permission", true,
        {"critical: Cannot open '%W/faces/MUGSHOT1.png': Permission denied."}, "none",
        [=](MainWindow& w, const QString& wd) {
            mugshot(w, wd);
            QVERIFY(WorkDir::writePng("faces/MUGSHOT1.png", 32, 32));
            QCOMPARE(::chmod("faces/MUGSHOT1.png", 0200), 0);
        });
    row("sound: no read permission", true,
        {"critical: Cannot read '%W/audio/boots.wav': Permission denied."}, "none",
        [=](MainWindow& w, const QString& wd) {
            landSound(w, wd, "boots.wav");
            QVERIFY(WorkDir::writeFile("audio/boots.wav", "RIFF"));
            QCOMPARE(::chmod("audio/boots.wav", 0200), 0);
        });
    // The picked sprite is named by its relative path in frame B0, so the error quotes it in that
    // form.
    row("picked sprite: no read permission", true,
        {"critical: Cannot read '.tempassets/spritesheet_piece_0.png': Permission denied."},
        "none", [](MainWindow& w, const QString&) {
            QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 8, 8));
            QCOMPARE(::chmod(".tempassets/spritesheet_piece_0.png", 0200), 0);
            w.skinDictionary["B0"].first = ".tempassets/spritesheet_piece_0.png";
        });
    // A file-size limit fails writes the way a full disk does: part of a
    // write goes through, the rest fails with the system's reason.
    row("disk full while a sound is copied", false,
        {"critical: Cannot write '%W/library/sounds/big.wav': File too large."}, "none",
        [=](MainWindow& w, const QString& wd) {
            landSound(w, wd, "big.wav");
            QVERIFY(WorkDir::writeFile("audio/big.wav", randomBytes(600 * 1024)));
        });
    // The sounds are 300 KiB and 300 KiB + 4 bytes, each under the limit; being noise, together
    // they push the archive past 512 KiB. The old archive must be kept as it was.
    row("disk full while the archive is written", false,
        {overwriteWarning, "critical: Cannot write the skin archive '%W/out/blues-skin.pk3': "
                           "Write error: File too large"},
        "old", [=](MainWindow& w, const QString& wd) {
            landSound(w, wd, "one.wav");
            landSound(w, wd, "two.wav");
            QVERIFY(WorkDir::writeFile("audio/one.wav", randomBytes(300 * 1024)));
            QVERIFY(WorkDir::writeFile("audio/two.wav", randomBytes(300 * 1024 + 4)));
            oldArchive(0644);
        });
    // Mode 0755 takes write permission on the working folder from others, so the unprivileged
    // child cannot create the staging folder there.
    row("staging folder cannot be made", true,
        {"critical: Please try processing skin again.\n"
         "Cannot create the folder '%W/library': Permission denied."},
        "none", [](MainWindow&, const QString& wd) {
            QCOMPARE(::chmod(QFile::encodeName(wd).constData(), 0755), 0);
        });
    // The file and its folder belong to the test process; with mode 0755 the child can read them
    // but cannot delete the file, so clearing fails.
    row("staging folder cannot be cleared", true,
        {"critical: Cannot clear the staging folder '%W/library': Permission denied."}, "none",
        [](MainWindow&, const QString&) {
            QVERIFY(WorkDir::writeFile("library/sprites/standing/BLS7A0.png", "another user's"));
            QCOMPARE(::chmod("library/sprites/standing", 0755), 0);
        });
    // In a 0555 output folder the old archive cannot be removed, so after the warning the run
    // stops and the old archive stays.
    row("destination folder not writable", true,
        {overwriteWarning, "critical: Unable to remove old skin file. File is in use.\n"
                           "The folder '%W/out' is not writable."},
        "old", [=](MainWindow&, const QString&) {
            oldArchive(0644);
            QCOMPARE(::chmod("out", 0555), 0);
        });
    // A read-only file in a writable folder can still be replaced, since removing or renaming a
    // file depends on the folder's permission.
    row("read-only old archive in a writable folder", true,
        {overwriteWarning, success("%W/out/blues-skin.pk3")}, "new",
        [=](MainWindow&, const QString&) { oldArchive(0444); });
#endif
}
// clang-format on

void TestSkinFaults::messages()
{
#ifndef Q_OS_UNIX
    QSKIP("Permission bits and file-size limits are POSIX matters");
#else
    QFETCH(Setup, setup);
    QFETCH(bool, unprivileged);
    QFETCH(QStringList, boxes);
    QFETCH(QString, archive);
    WorkDir dir;
    QVERIFY(QDir().mkdir("out"));
    QVERIFY(QDir().mkdir("faces"));
    QVERIFY(QDir().mkdir("audio"));
    // Opens the working folder and its subfolders to every user so that an unprivileged child can
    // work in them.
    for (const QString& folder : {dir.path(), dir.filePath("out"), dir.filePath("faces"),
                                  dir.filePath("audio"), dir.filePath(".tempassets")})
        QVERIFY(Unprivileged::openToAll(folder));
    MainWindow w;
    processskinform::fillValid(w);
    setup(w, dir.path());

    // The run is wrapped so it can happen here or in a child process; the dialog script and the
    // size limit live inside it, and the boxes come back as one string whose separator the split
    // below undoes.
    const auto run = [&] {
        ScriptedDialogs dialogs;
        dialogs.directoryAnswers << dir.filePath("out");
        dialogs.warningAnswers << QMessageBox::Ignore;
        // Held by a unique_ptr so the limit exists only around the press and is lifted when run
        // returns.
        std::unique_ptr<FileSizeLimit> limit;
        if (QByteArray(QTest::currentDataTag()).startsWith("disk full"))
            limit = std::make_unique<FileSizeLimit>(512 * 1024);
        press(w);
        return dialogs.boxes().join("\n--\n");
    };
    const QString shown = unprivileged ? Unprivileged::run(run) : run();

    for (QString& box : boxes)
        box.replace("%W", dir.path());
    QCOMPARE(shown.split("\n--\n"), boxes);
    ::chmod("out", 0755);
    QStringList left = entriesOf("out");
    // "none" expects an empty output folder; "old" and "new" both expect exactly the archive and
    // are told apart by its content.
    QCOMPARE(left, archive == "none" ? QStringList{} : QStringList{"blues-skin.pk3"});
    if (archive == "old")
        QCOMPARE(WorkDir::readFile("out/blues-skin.pk3"), QByteArray("old archive"));
    if (archive == "new")
        QVERIFY(ZipContents::dataByName("out/blues-skin.pk3").contains("SKININFO.txt"));
#endif
}

// The wait cursor stands while the packager works and is gone before any
// box opens, on every way out.
// clang-format off
void TestSkinFaults::waitCursor_data()
{
    // Empty for the success row; otherwise names the fault the test body sets up.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("lastBox");  // its kind
    QTest::newRow("success") << "" << "information";
    QTest::newRow("a check fails") << "check" << "critical";
    QTest::newRow("the packager fails") << "package" << "critical";
    QTest::newRow("the old archive cannot be replaced") << "in use" << "critical";
}
// clang-format on

void TestSkinFaults::waitCursor()
{
    QFETCH(QString, fault);
    QFETCH(QString, lastBox);
    WorkDir dir;
    // An old archive makes the run ask about overwriting, and later calls the replace probe with
    // the archive's path.
    QVERIFY(WorkDir::writeFile("out/blues-skin.pk3", "old archive"));
    QList<int> cursorsSeen;
    // The probe runs at replace time: it records the override cursor's shape, -1 when none is set,
    // and for "in use" returns a reason, which makes the replace fail.
    SkinPackager::installReplaceProbe([&](const QString&) {
        const QCursor* cursor = QApplication::overrideCursor();
        cursorsSeen << (cursor ? int(cursor->shape()) : -1);
        return fault == "in use" ? QStringLiteral("The file is held open.") : QString();
    });
    MainWindow w;
    processskinform::fillValid(w);
    // A sprite name that the form's checks refuse, so the run ends with a critical box before any
    // packaging.
    if (fault == "check")
        w.skinSpriteName->setText("BLS");
    if (fault == "package") {
        // Passes the checks, fails the sprite step.
        QVERIFY(WorkDir::writeDamagedPng(".tempassets/spritesheet_piece_0.png", 8, 8,
                                         WorkDir::PngDamage::CutOff));
        w.skinDictionary["A0"].first = ".tempassets/spritesheet_piece_0.png";
    }
    ScriptedDialogs dialogs;
    dialogs.directoryAnswers << dir.filePath("out");
    dialogs.warningAnswers << QMessageBox::Ignore;

    press(w);

    QCOMPARE(dialogs.shown.last().kind, lastBox);
    // Each shown box records whether the wait cursor was up when it opened; none may have it.
    for (const ScriptedDialogs::Shown& shown : dialogs.shown)
        QVERIFY2(!shown.waitCursor, qPrintable(shown.kind + ": " + shown.text));
    // A failed check stops the run before the replace step, so the probe is never called; every
    // other row calls it exactly once, under the wait cursor.
    QCOMPARE(cursorsSeen, fault == "check" ? QList<int>{} : QList<int>{int(Qt::WaitCursor)});
    // No override cursor is left on Qt's cursor stack after press returns.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// QTEST_MAIN creates a QApplication, which the main window, the dialogs and the override cursor
// need.
QTEST_MAIN(TestSkinFaults)
#include "tst_skinfaults.moc"
