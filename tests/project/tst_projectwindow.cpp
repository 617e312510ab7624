// SPDX-License-Identifier: GPL-3.0-or-later
// The window's project commands through the File menu and the dialog seam:
// a project saved and opened again packs the same archive, also with
// morvadel-pack; unsaved changes are asked about; opening a bad file
// changes nothing; the recent projects.
#include "app/mainwindow.h"
#include "app/spritesheetwindow.h"
#include "project/projectfiles.h"
#include "skin/skinjson.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/processskinform.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/toolrun.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"
#include "tests/support/zipedit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QtTest>

#include <sys/stat.h>

// Qt Test runs initTestCase once before all tests and init before each test function and each of
// its data rows.
class TestProjectWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saveOpenProcessPack();
    void unsavedChanges_data();
    void unsavedChanges();
    void openErrors_data();
    void openErrors();
    void missingFiles();
    void recentProjects();
    void failedSave();
    void openSkinArchive();
    void shortcuts();
    void savedCrouchingPickStillWarns();
    void twoWindowsOneProject_data();
    void twoWindowsOneProject();
    void saveAsIntoFilesFolder();
    void openNotRegularFile_data();
    void openNotRegularFile();
    void textFieldsTakeNoControlCharacters();
    void archiveReadAsTheGameSavesWhole();
    void processSkinWithAFifo();

private:
    // Deleted with the test object; the settings written during the tests go into it rather than
    // into the user's.
    QTemporaryDir settingsDir_;
};

namespace {

QString abs(const QString& path)
{
    return QDir::current().absoluteFilePath(path);
}

// The && chain stops at the first step that fails; the 48×64 sprite has a space in its name.
bool writeInputs()
{
    return WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 31, 40, 0x10ff20ffu)
           && WorkDir::writePng(".tempassets/spritesheet_piece_1.png", 1, 1, 0xff0010ffu)
           && WorkDir::writePng("art/wide sprite.png", 48, 64, 0x2020ffffu)
           && WorkDir::writePng("faces/MUGSHOT1.png", 32, 32)
           && WorkDir::writeFile("audio/boots.wav", "RIFF boots")
           && WorkDir::writeFile("audio/ouch.ogg", "OggS ouch") && QDir().mkpath("proj");
}

// A project that uses every part of the window.
void fillFull(MainWindow& w)
{
    w.skinAuthorName->setText("Grimblewick");
    w.skinDisplayName->setText("Steel Fox");
    w.skinSpriteName->setText("STFX");
    w.skinCrouchSpriteName->setText("STFC");
    w.skinClassName->setText("Protoman");
    w.genderOther->setChecked(true);
    w.skinMugshotSpriteName->setText("FCE");
    w.skinMugshotTrueName = abs("faces/MUGSHOT1.png");
    w.skinRotations8->setChecked(true);
    w.skinInvert->setChecked(true);
    // Three frames, A, C and "["; the later checks expect exactly three frame buttons shown.
    w.skinFrameButton = QStringList{"A", "C", "["};
    w.skinDictionary["A4"].first = ".tempassets/spritesheet_piece_0.png";
    w.skinDictionary["C0"].second = ".tempassets/spritesheet_piece_1.png";
    w.skinDictionary["[6"].first = abs("art/wide sprite.png");
    w.skinOffsets["A4"][0] = SpriteOffset{3, 7};
    w.skinLandTrueName = QStringList{abs("audio/boots.wav")};
    // boots.wav is named in two places, as landing and as second pain sound.
    w.skinPainTrueName = QStringList{abs("audio/ouch.ogg"), abs("audio/boots.wav")};
}

QMap<QString, QByteArray> processSkin(MainWindow& w, ScriptedDialogs& dialogs,
                                      const QString& folder)
{
    QDir().mkpath(folder);
    dialogs.clear();
    // The directory dialog is answered with the output folder, which must exist before the press.
    dialogs.directoryAnswers << abs(folder);
    processskinform::press(w);
    const QString archive = abs(folder + "/steelfox-skin.pk3");
    // An unexpected set of boxes is only printed here; the callers fail on the archive contents
    // they compare.
    if (dialogs.boxes()
        != QStringList{"information: Skin generated successfully at '" + archive + "'."})
        qWarning() << dialogs.boxes();
    return ZipContents::dataByName(archive);
}

// The files a project file names that are not there.
QStringList missingNamedBy(const QString& json)
{
    // Relative paths resolve against the JSON's own folder, as in a save.
    const skinjson::Reading reading =
        skinjson::read(WorkDir::readFile(json), QFileInfo(json).absolutePath(), ".baseassets");
    if (!reading.ok)
        return {reading.error};
    QStringList missing;
    for (const skinjson::PathPlace& given : reading.paths)
        if (!QFileInfo(given.path).isFile())
            missing << given.path;
    return missing;
}

}  // namespace

void TestProjectWindow::initTestCase()
{
    QVERIFY(settingsDir_.isValid());
    // Native user-scope settings now live in the temporary folder for the whole run.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void TestProjectWindow::init()
{
    // Cleared before each test so that the recent-projects list of one test does not leak into the
    // next.
    QSettings(QStringLiteral("Morvadel"), QStringLiteral("Morvadel")).clear();
}

void TestProjectWindow::saveOpenProcessPack()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    QMap<QString, QByteArray> before;
    {
        MainWindow w;
        ScriptedDialogs dialogs;
        // A fresh window has no project file, so the title is only the program name.
        QCOMPARE(w.windowTitle(), QStringLiteral("Morvadel"));
        fillFull(w);
        before = processSkin(w, dialogs, "before");
        QVERIFY(before.contains("sprites/standing/STFXA5.png"));
        QVERIFY(before.contains("sprites/crouching/STFCC1.png"));

        dialogs.clear();
        // The dialog answer has no extension; the window adds ".json", giving proj/steel.json.
        dialogs.saveFileAnswers << abs("proj/steel");  // ".json" is added
        w.saveProjectAsAction->trigger();
        // No box, and the save dialog is the only dialog shown.
        QCOMPARE(dialogs.boxes(), QStringList());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("save"));
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Skin projects (*.json)"));
        QCOMPARE(w.windowFilePath(), abs("proj/steel.json"));
        // "[*]" is Qt's mark for unsaved changes, shown only while the window is modified.
        QCOMPARE(w.windowTitle(), QStringLiteral("steel.json[*]"));
        QVERIFY(!w.isWindowModified());
        // The picks now live in the project's folder.
        QCOMPARE(w.skinDictionary["A4"].first, abs("proj/steel-files/A4-standing.png"));
        QVERIFY(QFileInfo::exists("proj/steel-files/C0-crouching.png"));

        dialogs.clear();
        // close() returns true and shows nothing, since the project is saved.
        QVERIFY(w.close());  // saved: no question
        QCOMPARE(dialogs.shown.size(), 0);
    }
    // Once the first window is gone, no temporary piece is left.
    QCOMPARE(QDir(".tempassets").entryList(QDir::Files), QStringList());

    {
        MainWindow w;
        ScriptedDialogs dialogs;
        // Another sheet's selector is open and goes with the old project.
        w.w = new SpritesheetWindow(&w, QPixmap(8, 8));
        w.w->show();
        dialogs.openFileAnswers << abs("proj/steel.json");
        w.openProjectAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList());
        QVERIFY(!w.w);
        QCOMPARE(w.windowFilePath(), abs("proj/steel.json"));
        QVERIFY(!w.isWindowModified());
        QCOMPARE(w.skinDisplayName->text(), QStringLiteral("Steel Fox"));
        QCOMPARE(w.skinCrouchSpriteName->text(), QStringLiteral("STFC"));
        QVERIFY(w.genderOther->isChecked());
        QCOMPARE(w.genderChoice, QStringLiteral("Other"));
        QVERIFY(w.skinRotations8->isChecked());
        QCOMPARE(w.skinRotationChoice, 8);
        QVERIFY(w.skinInvert->isChecked());
        // Eight rotations give angles 0 to 7.
        QCOMPARE(w.skinAngle->maximum(), 7);
        QCOMPARE(w.skinFrameButton, (QStringList{"A", "C", "["}));
        QVERIFY(w.skinFrameButtonList[2]->isVisibleTo(&w));
        QVERIFY(!w.skinFrameButtonList[3]->isVisibleTo(&w));
        QCOMPARE(w.skinFrameButtonList[2]->text(), QStringLiteral("["));
        // Three frames give frame indexes 0 to 2.
        QCOMPARE(w.skinFrame->maximum(), 2);
        QCOMPARE(w.skinFrameLabel->text(), QStringLiteral("Frame A"));
        QCOMPARE(w.skinLandName->text(), QStringLiteral("[boots.wav]"));
        QCOMPARE(w.skinPainName->text(), QStringLiteral("[ouch.ogg]\n[boots.wav]"));
        // Taunt was never set, so its label shows "[dsnone.wav]".
        QCOMPARE(w.skinTauntName->text(), QStringLiteral("[dsnone.wav]"));
        QCOMPARE(w.skinMugshotName->text(), QStringLiteral("[MUGSHOT1.png]"));
        QCOMPARE(w.skinOffsets.value("A4")[0], std::optional<SpriteOffset>(SpriteOffset{3, 7}));
        // The preview shows frame A at the front view of the file.
        QCOMPARE(w.skinImgTrue.size(), QImage(".baseassets/BLS7A1.png").size());

        // The reopened project must pack the same entries with the same bytes as the form did
        // before saving.
        QCOMPARE(processSkin(w, dialogs, "after"), before);
    }

    const ToolRun run =
        runTool(QStringLiteral(MORVADEL_PACK), {abs("proj/steel.json"), "--out", abs("packed"),
                                                "--base-assets", abs(".baseassets")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QCOMPARE(ZipContents::dataByName("packed/steelfox-skin.pk3"), before);
}

// clang-format off
void TestProjectWindow::unsavedChanges_data()
{
    QTest::addColumn<QString>("command");  // "close" or "open"
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer");       // to the question; 0: none asked
    QTest::addColumn<QString>("saveAs");   // answer of the save dialog
    QTest::addColumn<bool>("goesOn");      // the window closed / the open dialog came
    QTest::addColumn<bool>("saved");

    QTest::newRow("close unchanged") << "close" << false << 0 << "" << true << false;
    // Cancel stops the close; Discard closes without saving.
    QTest::newRow("close, cancel") << "close" << true << int(QMessageBox::Cancel) << "" << false << false;
    QTest::newRow("close, discard") << "close" << true << int(QMessageBox::Discard) << "" << true << false;
    QTest::newRow("close, save") << "close" << true << int(QMessageBox::Save) << "proj/a.json" << true << true;
    // Save is answered but the save dialog gets no answer, so nothing is saved and the close
    // stops.
    QTest::newRow("close, save cancelled") << "close" << true << int(QMessageBox::Save) << "" << false << false;
    QTest::newRow("open unchanged") << "open" << false << 0 << "" << true << false;
    QTest::newRow("open, cancel") << "open" << true << int(QMessageBox::Cancel) << "" << false << false;
    QTest::newRow("open, discard") << "open" << true << int(QMessageBox::Discard) << "" << true << false;
    QTest::newRow("open, save") << "open" << true << int(QMessageBox::Save) << "proj/a.json" << true << true;
    // Opening an archive asks the same question; Cancel stops before the open dialog.
    QTest::newRow("archive, cancel") << "archive" << true << int(QMessageBox::Cancel) << "" << false << false;
}
// clang-format on

void TestProjectWindow::unsavedChanges()
{
    QFETCH(QString, command);
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    WorkDir dir;
    QVERIFY(writeInputs());
    QVERIFY(WorkDir::writeFile("other.json", R"({"displayName": "Other"})"));

    MainWindow w;
    ScriptedDialogs dialogs;
    if (change) {
        // Typing marks the project changed, so the question comes.
        QTest::keyClicks(w.skinAuthorName, "Grimble");
        QVERIFY(w.projectModified());
    }
    // Answer 0 queues no answer, since no question should be asked.
    if (answer)
        dialogs.questionAnswers << QMessageBox::StandardButton(answer);
    if (!saveAs.isEmpty())
        dialogs.saveFileAnswers << abs(saveAs);
    // Queued in every row, but taken only when an open dialog is shown.
    dialogs.openFileAnswers << abs("other.json");

    if (command == "close")
        QCOMPARE(w.close(), goesOn);
    else if (command == "archive")
        w.openSkinArchiveAction->trigger();
    else
        w.openProjectAction->trigger();

    QStringList kinds;
    for (const ScriptedDialogs::Shown& shown : dialogs.shown)
        kinds << shown.kind;
    // The dialogs expected in order: the question, the save dialog if Save was answered, then the
    // open dialog if the open goes on.
    QStringList expected;
    if (answer)
        expected << "question";
    if (answer == QMessageBox::Save)
        expected << "save";
    if (command == "open" && goesOn)
        expected << "open";
    QCOMPARE(kinds, expected);
    if (answer) {
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Save changes to the skin project?"));
        QCOMPARE(dialogs.shown[0].buttons,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    QCOMPARE(QFileInfo::exists("proj/a.json"), saved);
    if (command == "close")
        QCOMPARE(w.isVisible(), !goesOn);
    else
        QCOMPARE(w.skinDisplayName->text(), goesOn ? QStringLiteral("Other") : QString());
    if (command == "open" && !goesOn)
        QCOMPARE(w.skinAuthorName->text(), QStringLiteral("Grimble"));

    // Changed back by hand, the project is the saved one again.
    if (command == "close" && change && !goesOn) {
        w.skinAuthorName->clear();
        // The flag compares the form with the saved state: undoing the typing by hand clears it.
        QVERIFY(!w.projectModified());
        dialogs.clear();
        QVERIFY(w.close());
        QCOMPARE(dialogs.shown.size(), 0);
    }
}

// clang-format off
void TestProjectWindow::openErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("frame twice") << QByteArray(R"({"frames": "ABA"})")
                                 << "frames: 'A' is listed twice";
    QTest::newRow("not JSON") << QByteArray("{\n\"displayName\": \"Blues\"\n\"x\": 1}")
                              << "line 3, column 1: unterminated object";
    QTest::newRow("bad sprite") << QByteArray(R"({"sprites": {"A0": {"standing": 3}}})")
                                << "sprites.A0.standing: expected a string";
    // A null array writes no file, so the open fails because the file is missing.
    QTest::newRow("missing file") << QByteArray() << "No such file or directory";
    // The form would cut it and show the project changed at once.
    QTest::newRow("sprite name longer than its field") << QByteArray(R"({"spriteName": "BLS7X"})")
                                                       << "spriteName: longer than 4 characters";
    QTest::newRow("author name longer than its field")
        << "{\"authorName\": \"" + QByteArray(1 << 20, 'a') + "\"}"
        << "authorName: longer than 32767 characters";
}
// clang-format on

void TestProjectWindow::openErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    WorkDir dir;
    // isNull tells the missing-file row apart from a file with empty content.
    if (!json.isNull())
        QVERIFY(WorkDir::writeFile("bad.json", json));
    MainWindow w;
    ScriptedDialogs dialogs;
    w.skinDisplayName->setText("Kept");
    const SkinInput before = w.skinInput();
    // setText made the form changed, so the open asks first; Discard lets it go on.
    dialogs.questionAnswers << QMessageBox::Discard;
    dialogs.openFileAnswers << abs("bad.json");
    w.openProjectAction->trigger();
    // The last box is the error; before it comes the question.
    QCOMPARE(dialogs.boxes().last(),
             "critical: Cannot open the project '" + abs("bad.json") + "': " + error);
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Error!"));
    QVERIFY(w.skinInput() == before);
    // Still the changed skin, never saved.
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - Morvadel"));
    QVERIFY(w.isWindowModified());
    QCOMPARE(w.windowFilePath(), QString());
}

void TestProjectWindow::missingFiles()
{
    WorkDir dir;
    QVERIFY(WorkDir::writePng("here.png", 4, 4));
    QVERIFY(WorkDir::writeFile("p.json", R"({"frames": "AB", "mugshot": "gone/FACE0001.png",
        "sprites": {"A0": {"standing": "here.png", "crouching": "gone/a.png"}},
        "sounds": {"pain": ["gone/ouch.wav", "gone/ouch.wav"]}})"));
    MainWindow w;
    ScriptedDialogs dialogs;
    dialogs.openFileAnswers << abs("p.json");
    w.openProjectAction->trigger();
    // The box lists the mugshot, the crouching pick and the sound, each once, although ouch.wav is
    // named twice; relative paths are shown resolved from p.json's folder.
    QCOMPARE(dialogs.boxes(), QStringList{"warning: The project names files that are missing:\n'"
                                          + abs("gone/FACE0001.png") + "'\n'" + abs("gone/a.png")
                                          + "'\n'" + abs("gone/ouch.wav") + "'"});
    // shown[0] is the open dialog; the warning offers only OK.
    QCOMPARE(dialogs.shown[1].buttons, QMessageBox::Ok);
    QCOMPARE(w.windowFilePath(), abs("p.json"));
    // Missing paths stay in the form rather than being dropped.
    QCOMPARE(w.skinDictionary["A0"], SpritePaths(abs("here.png"), abs("gone/a.png")));
    QCOMPARE(w.skinFrameButton, (QStringList{"A", "B"}));
}

void TestProjectWindow::recentProjects()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    const auto entries = [](MainWindow& w) {
        // The menu is rebuilt before it is read, as when it is shown; a disabled entry gets "
        // (off)".
        w.updateRecentProjectsMenu();
        QStringList texts;
        for (QAction* action : w.recentProjectsMenu->actions())
            texts << action->text() + (action->isEnabled() ? "" : " (off)");
        return texts;
    };
    MainWindow w;
    ScriptedDialogs dialogs;
    QCOMPARE(entries(w), QStringList{"No Recent Projects (off)"});
    for (int i = 0; i < 10; ++i) {
        // Each Save As changes the author first, so every save writes a different project.
        w.skinAuthorName->setText(QString::number(i));
        dialogs.saveFileAnswers << abs(QStringLiteral("proj/p%1.json").arg(i));
        QVERIFY(w.saveProjectAsAction->isEnabled());
        w.saveProjectAsAction->trigger();
    }
    QStringList expected;
    // Eight entries are kept, newest first: p9 gets "&1" and p2 "&8" (10 − 2), while p0 and p1
    // fall off.
    for (int i = 9; i >= 2; --i)
        expected << QStringLiteral("&%1 %2").arg(10 - i).arg(
            abs(QStringLiteral("proj/p%1.json").arg(i)));
    QCOMPARE(entries(w), expected);

    // A project gone from disk is dropped when the menu is shown.
    QVERIFY(QFile::remove("proj/p8.json"));
    const QStringList shown = entries(w);
    // p8 is gone, so seven entries are left and p7 moves up to second place; the stored list
    // shrinks too.
    QCOMPARE(shown.size(), 7);
    QVERIFY(shown[1].endsWith("p7.json"));
    QCOMPARE(QSettings("Morvadel", "Morvadel").value("recentProjects").toStringList().size(), 7);

    // Choosing one opens it.
    w.recentProjectsMenu->actions().at(2)->trigger();  // p6
    QCOMPARE(w.skinAuthorName->text(), QStringLiteral("6"));
    QCOMPARE(w.windowFilePath(), abs("proj/p6.json"));
    // The opened project moves to the top of the list.
    QVERIFY(entries(w).first().endsWith("p6.json"));
}

void TestProjectWindow::failedSave()
{
#ifndef Q_OS_UNIX
    QSKIP("File-size limits are POSIX matters");
#else
    WorkDir dir;
    // 64 KB of random bytes against a 16 KB limit, so copying this piece into the files folder
    // passes the limit.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (char& byte : noise)
        byte = char(QRandomGenerator::global()->generate());
    QVERIFY(WorkDir::writeFile(".tempassets/spritesheet_piece_0.png", noise));
    QVERIFY(QDir().mkdir("proj"));
    MainWindow w;
    ScriptedDialogs dialogs;
    w.skinDictionary["B2"].first = ".tempassets/spritesheet_piece_0.png";
    w.skinDisplayName->setText("Blues");
    dialogs.saveFileAnswers << abs("proj/blues.json");
    {
        // The limit holds only for this block, so the checks below run without it.
        const FileSizeLimit limit(16 * 1024);
        w.saveProjectAction->trigger();
    }
    // The box names the copy that failed and the system's reason.
    QCOMPARE(dialogs.boxes(),
             QStringList{"critical: Cannot write '" + abs("proj/blues-files/B2-standing.png")
                         + "': File too large."});
    // Save on an untitled window asks for a file name first.
    QCOMPARE(dialogs.shown.first().text, QStringLiteral("Skin projects (*.json)"));
    QVERIFY(!QFileInfo::exists("proj/blues.json"));
    // Neither the JSON nor the files folder is left behind.
    QVERIFY(!QFileInfo::exists("proj/blues-files"));
    QCOMPARE(w.windowFilePath(), QString());
    // The pick still names the temporary piece and the project still counts as changed.
    QCOMPARE(w.skinDictionary["B2"].first, QStringLiteral(".tempassets/spritesheet_piece_0.png"));
    QVERIFY(w.projectModified());
#endif
}

void TestProjectWindow::openSkinArchive()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    QMap<QString, QByteArray> before;
    {
        MainWindow w;
        ScriptedDialogs dialogs;
        fillFull(w);
        before = processSkin(w, dialogs, "before");
    }
    QVERIFY(WorkDir::writeFile("bad.pk3", "not an archive"));
    {
        MainWindow w;
        ScriptedDialogs dialogs;
        // A damaged archive changes nothing.
        w.skinDisplayName->setText("Kept");
        const SkinInput kept = w.skinInput();
        dialogs.questionAnswers << QMessageBox::Discard;
        dialogs.openFileAnswers << abs("bad.pk3");
        w.openSkinArchiveAction->trigger();
        // The question comes first, then the error for the file that is not a zip archive.
        QCOMPARE(dialogs.boxes(), (QStringList{"question: Save changes to the skin project?",
                                               "critical: Cannot open '" + abs("bad.pk3")
                                                   + "': Not a zip archive"}));
        QVERIFY(w.skinInput() == kept);

        dialogs.clear();
        dialogs.questionAnswers << QMessageBox::Discard;
        dialogs.openFileAnswers << abs("before/steelfox-skin.pk3");
        w.openSkinArchiveAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList{"question: Save changes to the skin project?"});
        // shown[0] is the question; shown[1] is the open dialog, filtered to archives.
        QCOMPARE(dialogs.shown[1].text, QStringLiteral("Skin archives (*.pk3 *.zip)"));
        QCOMPARE(w.skinDisplayName->text(), QStringLiteral("Steel Fox"));
        QCOMPARE(w.skinAuthorName->text(), QStringLiteral("Grimblewick"));
        QVERIFY(w.genderOther->isChecked());
        QVERIFY(w.skinRotations8->isChecked());
        QCOMPARE(w.skinFrameButton, (QStringList{"A", "C", "["}));
        QCOMPARE(w.skinPainName->text(), QStringLiteral("[ouch.ogg]\n[boots.wav]"));
        QCOMPARE(w.skinMugshotName->text(), QStringLiteral("[MUGSHOT1.png]"));
        // The archive becomes an untitled project with no changes, so the title is a fresh
        // window's.
        QCOMPARE(w.windowTitle(), QStringLiteral("Morvadel"));
        QVERIFY(!w.projectModified());
        QCOMPARE(processSkin(w, dialogs, "again"), before);

        // Saved, the archive's files move into the project.
        dialogs.clear();
        dialogs.saveFileAnswers << abs("proj/fox.json");
        w.saveProjectAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList());
        // Saving copies the archive's files into the project's files folder; the mugshot is one of
        // them.
        QVERIFY(w.skinMugshotTrueName.startsWith(abs("proj/fox-files/")));
    }
    {
        MainWindow w;
        ScriptedDialogs dialogs;
        dialogs.openFileAnswers << abs("proj/fox.json");
        w.openProjectAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList());
        // A new window opening the saved project packs the same archive again.
        QCOMPARE(processSkin(w, dialogs, "saved"), before);
    }
}

void TestProjectWindow::shortcuts()
{
    WorkDir dir;
    MainWindow w;
    // Key sequences given as portable text, which Qt maps to each platform's own keys.
    QCOMPARE(w.openProjectAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(w.saveProjectAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(w.saveProjectAsAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(w.quitAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

// A crouching pick lives in the project's folder once saved; without a
// crouching sprite name, "Process Skin" still says it would be left out.
void TestProjectWindow::savedCrouchingPickStillWarns()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    MainWindow w;
    ScriptedDialogs dialogs;
    fillFull(w);
    // Without a crouching sprite name, the crouching pick C0 is one Process Skin would leave out.
    w.skinCrouchSpriteName->clear();
    dialogs.saveFileAnswers << abs("proj/steel.json");
    w.saveProjectAsAction->trigger();
    // The save moved the crouching pick out of the temporary pieces.
    QVERIFY(!w.skinDictionary["C0"].second.contains(".tempassets"));

    const QString warning = "warning: Please enter a 4 digit crouching sprite name.\n"
                            "Ignore to skip crouching sprites.";
    dialogs.clear();
    processskinform::press(w);  // Ok: the run stops there
    QCOMPARE(dialogs.boxes(), QStringList{warning});

    // Ignored, the skin is written without crouching sprites.
    dialogs.clear();
    QDir().mkpath("out");
    // Ignore answers the warning, so the run goes on to the directory dialog.
    dialogs.warningAnswers << QMessageBox::Ignore;
    dialogs.directoryAnswers << abs("out");
    processskinform::press(w);
    QCOMPARE(dialogs.boxes().first(), warning);
    QCOMPARE(dialogs.boxes().last(),
             "information: Skin generated successfully at '" + abs("out/steelfox-skin.pk3") + "'.");
    const QMap<QString, QByteArray> entries = ZipContents::dataByName(abs("out/steelfox-skin.pk3"));
    QVERIFY(entries.contains("sprites/standing/STFXA5.png"));
    // Standing sprites are packed; the crouching one is left out.
    QVERIFY(!entries.contains("sprites/crouching/STFCC1.png"));
}

// clang-format off
void TestProjectWindow::twoWindowsOneProject_data()
{
    QTest::addColumn<int>("answer");  // to the question of the second window's save
    // Cancel keeps the second window's project unsaved; No saves it under a new name.
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
    QTest::newRow("overwrite") << int(QMessageBox::Yes);
    QTest::newRow("save as a new project") << int(QMessageBox::No);
}
// clang-format on

// Two windows, each in a working folder of its own, open one project and
// save it in turn: the second is asked, and no save leaves a project file
// on disk that names a missing file.
void TestProjectWindow::twoWindowsOneProject()
{
    QFETCH(int, answer);
    WorkDir dir;
    const QString json = abs("p/blues.json");
    // Each folder gets its own piece: height 5 in "." (1 + 4) and 7 in "one" and "two" (3 + 4).
    for (const QString& folder :
         {QStringLiteral("."), QStringLiteral("one"), QStringLiteral("two")})
        QVERIFY(WorkDir::writePng(folder + "/.tempassets/spritesheet_piece_0.png", 4,
                                  folder.size() + 4));
    QVERIFY(QDir().mkdir("p"));
    {
        MainWindow w;
        ScriptedDialogs dialogs;
        w.skinDictionary["A0"].first = ".tempassets/spritesheet_piece_0.png";
        dialogs.saveFileAnswers << json;
        // The starting project: p/blues.json with its A0 copy.
        w.saveProjectAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList());
    }
    // Kept so the test can return after each window saves from its own folder.
    const QString top = QDir::currentPath();
    MainWindow one;
    MainWindow two;
    ScriptedDialogs dialogs;
    // Both windows open the same file with one set of scripted answers.
    for (MainWindow* w : {&one, &two}) {
        dialogs.openFileAnswers << json;
        w->openProjectAction->trigger();
    }
    QCOMPARE(dialogs.boxes(), QStringList());

    // The first replaces A0 with a pick of its own and saves: nothing to ask.
    QVERIFY(QDir::setCurrent(top + "/one"));
    one.skinDictionary["A0"].first = ".tempassets/spritesheet_piece_0.png";
    one.saveProjectAction->trigger();
    QCOMPARE(dialogs.boxes(), QStringList());
    const QByteArray firstSave = WorkDir::readFile(json);
    // The copy the second window still names stays.
    QVERIFY(QFileInfo(two.skinDictionary["A0"].first).isFile());

    // The second picks for B0 and saves: asked.
    QVERIFY(QDir::setCurrent(top + "/two"));
    two.skinDictionary["B0"].first = ".tempassets/spritesheet_piece_0.png";
    dialogs.clear();
    // The answer to the question, and a file name used only when No leads to a save dialog.
    dialogs.questionAnswers << QMessageBox::StandardButton(answer);
    dialogs.saveFileAnswers << top + "/p/blues-two.json";
    two.saveProjectAction->trigger();
    QVERIFY(QDir::setCurrent(top));
    QCOMPARE(dialogs.boxes(),
             QStringList{"question: '" + json
                         + "' was changed by another program since this window opened or saved "
                           "it.\nOverwrite it with this window's project? No saves this "
                           "window's project as a new project instead."});
    QCOMPARE(dialogs.shown.first().buttons,
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        QVERIFY(WorkDir::readFile(json) != firstSave);
    else
        QCOMPARE(WorkDir::readFile(json), firstSave);
    QCOMPARE(two.windowFilePath(), answer == QMessageBox::No ? abs("p/blues-two.json") : json);
    // Only Cancel leaves the second window's changes unsaved.
    QCOMPARE(two.projectModified(), answer == QMessageBox::Cancel);
    // Whatever the answer, no project file names a missing file.
    QCOMPARE(missingNamedBy(json), QStringList());
    if (answer == QMessageBox::No)
        QCOMPARE(missingNamedBy("p/blues-two.json"), QStringList());
    // What the first window names is still there, whatever the second did.
    QVERIFY(QFileInfo(one.skinDictionary["A0"].first).isFile());

    // The first saves again: asked only if the second overwrote the file.
    dialogs.clear();
    dialogs.questionAnswers << QMessageBox::Yes;
    QVERIFY(QDir::setCurrent(top + "/one"));
    one.skinDisplayName->setText("Blues");
    one.saveProjectAction->trigger();
    QVERIFY(QDir::setCurrent(top));
    // After Yes, the file changed since the first window saved, so it asks; otherwise it does not.
    QCOMPARE(dialogs.boxes().size(), answer == QMessageBox::Yes ? 1 : 0);
    QCOMPARE(missingNamedBy(json), QStringList());
    if (answer == QMessageBox::No)
        QCOMPARE(missingNamedBy("p/blues-two.json"), QStringList());
}

// A Save As onto a file of a project's own files folder is refused, saying
// why, and changes nothing.
void TestProjectWindow::saveAsIntoFilesFolder()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    MainWindow w;
    ScriptedDialogs dialogs;
    w.skinDictionary["A0"].first = ".tempassets/spritesheet_piece_0.png";
    dialogs.saveFileAnswers << abs("proj/blues.json");
    w.saveProjectAction->trigger();
    QCOMPARE(dialogs.boxes(), QStringList());
    const QString sprite = abs("proj/blues-files/A0-standing.png");
    const QByteArray bytes = WorkDir::readFile(sprite);

    // The target is a copy inside the files folder of the open project.
    dialogs.saveFileAnswers << sprite;
    w.saveProjectAsAction->trigger();
    QCOMPARE(dialogs.boxes(),
             QStringList{"critical: Cannot save the project as '" + sprite + "': the folder '"
                         + abs("proj/blues-files")
                         + "' holds the files of a skin project, which saving there would "
                           "replace or leave behind. Please choose a place outside it."});
    QCOMPARE(WorkDir::readFile(sprite), bytes);
    // No files folder for the refused target is made beside the sprite.
    QVERIFY(!QFileInfo::exists("proj/blues-files/A0-standing-files"));
    // The window stays on its own project, which still names only files that exist.
    QCOMPARE(w.windowFilePath(), abs("proj/blues.json"));
    QCOMPARE(missingNamedBy("proj/blues.json"), QStringList());
}

// clang-format off
void TestProjectWindow::openNotRegularFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Open Project") << "project";
    QTest::newRow("Open Skin Archive") << "archive";
}
// clang-format on

// A FIFO opened for reading waits for a writer: the window would stop
// answering for good. It is refused with the reason before any open; a
// child process fails the test instead of hanging it.
void TestProjectWindow::openNotRegularFile()
{
    QFETCH(QString, command);
    WorkDir dir;
    // The FIFO has an archive's extension, so it passes the file filter.
    QCOMPARE(::mkfifo("pipe.pk3", 0644), 0);
    MainWindow w;
    ScriptedDialogs dialogs;
    dialogs.openFileAnswers << abs("pipe.pk3");
    // Should the window open the FIFO, this writer, a process of its own,
    // lets it go on after a while, and the test fails on the box it shows.
    QProcess writer;
    writer.setWorkingDirectory(QDir::currentPath());
    // One process, no child: it waits on its empty input.
    writer.start("bash", {"-c", "read -t 20 line; exec 3>pipe.pk3"});
    QVERIFY(writer.waitForStarted());
    (command == "project" ? w.openProjectAction : w.openSkinArchiveAction)->trigger();
    const QString expected =
        command == "project"
            ? "critical: Cannot open the project '" + abs("pipe.pk3")
                  + "': it is not a regular file"
            : "critical: Cannot open '" + abs("pipe.pk3") + "': it is not a regular file.";
    // Stopped at once, so a refused open leaves no writer waiting.
    writer.kill();
    writer.waitForFinished();
    QCOMPARE(dialogs.boxes(), QStringList{expected});
    QCOMPARE(w.windowFilePath(), QString());
}

// What the form holds is saved as a project that opens again: a control
// character pasted into a text field is not taken.
void TestProjectWindow::textFieldsTakeNoControlCharacters()
{
    WorkDir dir;
    MainWindow w;
    ScriptedDialogs dialogs;
    for (QLineEdit* field : {w.skinAuthorName, w.skinDisplayName, w.skinSpriteName,
                             w.skinCrouchSpriteName, w.skinClassName, w.skinMugshotSpriteName}) {
        field->clear();
        // Each insert holding a tab, \x01 or DEL is turned away whole, so the field stays empty.
        field->insert("AB\tC");
        field->insert("D\x01");
        field->insert("E\x7f");
        QCOMPARE(field->text(), QString());
        field->insert("FCE");
        // Plain text is taken; "FCE" fits even the shortest fields.
        QCOMPARE(field->text(), QStringLiteral("FCE"));
    }
    dialogs.saveFileAnswers << abs("p.json");
    w.saveProjectAction->trigger();
    QCOMPARE(dialogs.boxes(), QStringList());
    MainWindow again;
    dialogs.openFileAnswers << abs("p.json");
    again.openProjectAction->trigger();
    QCOMPARE(dialogs.boxes(), QStringList());
    // The project with the filtered fields saves and opens again unchanged.
    QCOMPARE(again.skinDisplayName->text(), QStringLiteral("FCE"));
}

// An archive of the older S_SKIN form, a tab in its name and names longer
// than the game uses: the window opens it as the game reads it, says so in
// one box, and the project saved from it opens again as it was.
void TestProjectWindow::archiveReadAsTheGameSavesWhole()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    {
        MainWindow w;
        ScriptedDialogs dialogs;
        fillFull(w);
        processSkin(w, dialogs, "out");
    }
    const QString archive = abs("out/steelfox-skin.pk3");
    // The new form's file is taken out and the older S_SKIN form put in.
    QVERIFY(zipedit::remove(archive, "SKININFO.txt"));
    QVERIFY(zipedit::put(archive, "S_SKIN",
                         "name = \"Steel\tFox\"\nsprite = STFXQ\ncrouchsprite = STFC\n"
                         "class = Protoman\nface = FCEX\ngender = other\n"));
    MainWindow w;
    ScriptedDialogs dialogs;
    dialogs.openFileAnswers << archive;
    w.openSkinArchiveAction->trigger();
    // All notes come in one box.
    QCOMPARE(dialogs.boxes().size(), 1);
    const QString box = dialogs.boxes().first();
    for (const QString& line :
         {QStringLiteral("S_SKIN: the older form of SKININFO, packed again as one"),
          QStringLiteral("S_SKIN: name: control characters, each kept as a space"),
          QStringLiteral("S_SKIN: sprite = STFXQ: the game uses its first 4 characters"),
          QStringLiteral("S_SKIN: face = FCEX: the game uses its first 3 characters")})
        QVERIFY2(box.contains('\n' + line), qPrintable(box));
    QCOMPARE(w.skinDisplayName->text(), QStringLiteral("Steel Fox"));
    // The name keeps the tab as a space; "STFXQ" is cut to "STFX" and "FCEX" to "FCE".
    QCOMPARE(w.skinSpriteName->text(), QStringLiteral("STFX"));
    QCOMPARE(w.skinMugshotSpriteName->text(), QStringLiteral("FCE"));
    QCOMPARE(w.skinMugshotName->text(), QStringLiteral("[MUGSHOT1.png]"));
    // A5 comes from the archive, not the base assets.
    QVERIFY(!w.skinDictionary.value("A5").first.startsWith(".baseassets"));
    QVERIFY(!w.projectModified());

    dialogs.clear();
    dialogs.saveFileAnswers << abs("proj/fox.json");
    w.saveProjectAction->trigger();
    MainWindow again;
    dialogs.openFileAnswers << abs("proj/fox.json");
    again.openProjectAction->trigger();
    QCOMPARE(dialogs.boxes(), QStringList());
    // The project saved from the archive opens again with the same input and no changes.
    QVERIFY(again.skinInput() == w.skinInput());
    QVERIFY(!again.projectModified());
}

// A project may name a FIFO as a sound or a sprite: "Process Skin" says
// what it is instead of waiting at its open for good, and the preview shows
// nothing for it.
void TestProjectWindow::processSkinWithAFifo()
{
    WorkDir dir;
    QCOMPARE(::mkfifo("pipe.wav", 0644), 0);
    QCOMPARE(::mkfifo("pipe.png", 0644), 0);
    for (const char* place : {"sound", "sprite"}) {
        MainWindow w;
        ScriptedDialogs dialogs;
        processskinform::fillValid(w);
        const QString pipe = abs(QString(place) == "sound" ? "pipe.wav" : "pipe.png");
        if (QString(place) == "sound")
            w.skinLandTrueName = QStringList{pipe};
        else
            w.skinDictionary["A0"].first = pipe;
        // Rebuilding the preview must not wait at the FIFO either.
        w.skinFrameChanged();
        // The output folder is the working folder; the run fails before writing anything.
        dialogs.directoryAnswers << dir.path();
        processskinform::press(w);
        QCOMPARE(dialogs.boxes(),
                 QStringList{"critical: Cannot open '" + pipe + "': it is not a regular file."});
    }
}

// Runs with a full QApplication, since the tests build widgets.
QTEST_MAIN(TestProjectWindow)
#include "tst_projectwindow.moc"
