// SPDX-License-Identifier: GPL-3.0-or-later
// The window's project commands through the File menu and the dialog seam:
// a project saved and opened again packs the same archive, also with
// morvadel-pack; unsaved changes are asked about; opening a bad file
// changes nothing; the recent projects.
#include "app/mainwindow.h"
#include "app/spritesheetwindow.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/processskinform.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/toolrun.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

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

private:
    QTemporaryDir settingsDir_;
};

namespace {

QString abs(const QString& path)
{
    return QDir::current().absoluteFilePath(path);
}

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
    w.skinFrameButton = QStringList{"A", "C", "["};
    w.skinDictionary["A4"].first = ".tempassets/spritesheet_piece_0.png";
    w.skinDictionary["C0"].second = ".tempassets/spritesheet_piece_1.png";
    w.skinDictionary["[6"].first = abs("art/wide sprite.png");
    w.skinOffsets["A4"][0] = SpriteOffset{3, 7};
    w.skinLandTrueName = QStringList{abs("audio/boots.wav")};
    w.skinPainTrueName = QStringList{abs("audio/ouch.ogg"), abs("audio/boots.wav")};
}

QMap<QString, QByteArray> processSkin(MainWindow& w, ScriptedDialogs& dialogs,
                                      const QString& folder)
{
    QDir().mkpath(folder);
    dialogs.clear();
    dialogs.directoryAnswers << abs(folder);
    processskinform::press(w);
    const QString archive = abs(folder + "/steelfox-skin.pk3");
    if (dialogs.boxes()
        != QStringList{"information: Skin generated successfully at '" + archive + "'."})
        qWarning() << dialogs.boxes();
    return ZipContents::dataByName(archive);
}

}  // namespace

void TestProjectWindow::initTestCase()
{
    QVERIFY(settingsDir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void TestProjectWindow::init()
{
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
        QCOMPARE(w.windowTitle(), QStringLiteral("Morvadel"));
        fillFull(w);
        before = processSkin(w, dialogs, "before");
        QVERIFY(before.contains("sprites/standing/STFXA5.png"));
        QVERIFY(before.contains("sprites/crouching/STFCC1.png"));

        dialogs.clear();
        dialogs.saveFileAnswers << abs("proj/steel");  // ".json" is added
        w.saveProjectAsAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("save"));
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Skin projects (*.json)"));
        QCOMPARE(w.windowFilePath(), abs("proj/steel.json"));
        QCOMPARE(w.windowTitle(), QStringLiteral("steel.json[*]"));
        QVERIFY(!w.isWindowModified());
        // The picks now live in the project's folder.
        QCOMPARE(w.skinDictionary["A4"].first, abs("proj/steel-files/A4-standing.png"));
        QVERIFY(QFileInfo::exists("proj/steel-files/C0-crouching.png"));

        dialogs.clear();
        QVERIFY(w.close());  // saved: no question
        QCOMPARE(dialogs.shown.size(), 0);
    }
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
        QCOMPARE(w.skinAngle->maximum(), 7);
        QCOMPARE(w.skinFrameButton, (QStringList{"A", "C", "["}));
        QVERIFY(w.skinFrameButtonList[2]->isVisibleTo(&w));
        QVERIFY(!w.skinFrameButtonList[3]->isVisibleTo(&w));
        QCOMPARE(w.skinFrameButtonList[2]->text(), QStringLiteral("["));
        QCOMPARE(w.skinFrame->maximum(), 2);
        QCOMPARE(w.skinFrameLabel->text(), QStringLiteral("Frame A"));
        QCOMPARE(w.skinLandName->text(), QStringLiteral("[boots.wav]"));
        QCOMPARE(w.skinPainName->text(), QStringLiteral("[ouch.ogg]\n[boots.wav]"));
        QCOMPARE(w.skinTauntName->text(), QStringLiteral("[dsnone.wav]"));
        QCOMPARE(w.skinMugshotName->text(), QStringLiteral("[MUGSHOT1.png]"));
        QCOMPARE(w.skinOffsets.value("A4")[0], std::optional<SpriteOffset>(SpriteOffset{3, 7}));
        // The preview shows frame A at the front view of the file.
        QCOMPARE(w.skinImgTrue.size(), QImage(".baseassets/BLS7A1.png").size());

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
    QTest::newRow("close, cancel") << "close" << true << int(QMessageBox::Cancel) << "" << false << false;
    QTest::newRow("close, discard") << "close" << true << int(QMessageBox::Discard) << "" << true << false;
    QTest::newRow("close, save") << "close" << true << int(QMessageBox::Save) << "proj/a.json" << true << true;
    QTest::newRow("close, save cancelled") << "close" << true << int(QMessageBox::Save) << "" << false << false;
    QTest::newRow("open unchanged") << "open" << false << 0 << "" << true << false;
    QTest::newRow("open, cancel") << "open" << true << int(QMessageBox::Cancel) << "" << false << false;
    QTest::newRow("open, discard") << "open" << true << int(QMessageBox::Discard) << "" << true << false;
    QTest::newRow("open, save") << "open" << true << int(QMessageBox::Save) << "proj/a.json" << true << true;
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
        QTest::keyClicks(w.skinAuthorName, "Grimble");
        QVERIFY(w.projectModified());
    }
    if (answer)
        dialogs.questionAnswers << QMessageBox::StandardButton(answer);
    if (!saveAs.isEmpty())
        dialogs.saveFileAnswers << abs(saveAs);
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
    QTest::newRow("missing file") << QByteArray() << "No such file or directory";
}
// clang-format on

void TestProjectWindow::openErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    WorkDir dir;
    if (!json.isNull())
        QVERIFY(WorkDir::writeFile("bad.json", json));
    MainWindow w;
    ScriptedDialogs dialogs;
    w.skinDisplayName->setText("Kept");
    const SkinInput before = w.skinInput();
    dialogs.questionAnswers << QMessageBox::Discard;
    dialogs.openFileAnswers << abs("bad.json");
    w.openProjectAction->trigger();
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
    QCOMPARE(dialogs.boxes(), QStringList{"warning: The project names files that are missing:\n'"
                                          + abs("gone/FACE0001.png") + "'\n'" + abs("gone/a.png")
                                          + "'\n'" + abs("gone/ouch.wav") + "'"});
    QCOMPARE(dialogs.shown[1].buttons, QMessageBox::Ok);
    QCOMPARE(w.windowFilePath(), abs("p.json"));
    QCOMPARE(w.skinDictionary["A0"], SpritePaths(abs("here.png"), abs("gone/a.png")));
    QCOMPARE(w.skinFrameButton, (QStringList{"A", "B"}));
}

void TestProjectWindow::recentProjects()
{
    WorkDir dir;
    QVERIFY(writeInputs());
    const auto entries = [](MainWindow& w) {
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
        w.skinAuthorName->setText(QString::number(i));
        dialogs.saveFileAnswers << abs(QStringLiteral("proj/p%1.json").arg(i));
        QVERIFY(w.saveProjectAsAction->isEnabled());
        w.saveProjectAsAction->trigger();
    }
    QStringList expected;
    for (int i = 9; i >= 2; --i)
        expected << QStringLiteral("&%1 %2").arg(10 - i).arg(
            abs(QStringLiteral("proj/p%1.json").arg(i)));
    QCOMPARE(entries(w), expected);

    // A project gone from disk is dropped when the menu is shown.
    QVERIFY(QFile::remove("proj/p8.json"));
    const QStringList shown = entries(w);
    QCOMPARE(shown.size(), 7);
    QVERIFY(shown[1].endsWith("p7.json"));
    QCOMPARE(QSettings("Morvadel", "Morvadel").value("recentProjects").toStringList().size(), 7);

    // Choosing one opens it.
    w.recentProjectsMenu->actions().at(2)->trigger();  // p6
    QCOMPARE(w.skinAuthorName->text(), QStringLiteral("6"));
    QCOMPARE(w.windowFilePath(), abs("proj/p6.json"));
    QVERIFY(entries(w).first().endsWith("p6.json"));
}

void TestProjectWindow::failedSave()
{
#ifndef Q_OS_UNIX
    QSKIP("File-size limits are POSIX matters");
#else
    WorkDir dir;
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
        const FileSizeLimit limit(16 * 1024);
        w.saveProjectAction->trigger();
    }
    QCOMPARE(dialogs.boxes(),
             QStringList{"critical: Cannot write '" + abs("proj/blues-files/B2-standing.png")
                         + "': File too large."});
    QCOMPARE(dialogs.shown.first().text, QStringLiteral("Skin projects (*.json)"));
    QVERIFY(!QFileInfo::exists("proj/blues.json"));
    QVERIFY(!QFileInfo::exists("proj/blues-files"));
    QCOMPARE(w.windowFilePath(), QString());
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
        QCOMPARE(dialogs.boxes(), (QStringList{"question: Save changes to the skin project?",
                                               "critical: Cannot open '" + abs("bad.pk3")
                                                   + "': Not a zip archive"}));
        QVERIFY(w.skinInput() == kept);

        dialogs.clear();
        dialogs.questionAnswers << QMessageBox::Discard;
        dialogs.openFileAnswers << abs("before/steelfox-skin.pk3");
        w.openSkinArchiveAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList{"question: Save changes to the skin project?"});
        QCOMPARE(dialogs.shown[1].text, QStringLiteral("Skin archives (*.pk3 *.zip)"));
        QCOMPARE(w.skinDisplayName->text(), QStringLiteral("Steel Fox"));
        QCOMPARE(w.skinAuthorName->text(), QStringLiteral("Grimblewick"));
        QVERIFY(w.genderOther->isChecked());
        QVERIFY(w.skinRotations8->isChecked());
        QCOMPARE(w.skinFrameButton, (QStringList{"A", "C", "["}));
        QCOMPARE(w.skinPainName->text(), QStringLiteral("[ouch.ogg]\n[boots.wav]"));
        QCOMPARE(w.skinMugshotName->text(), QStringLiteral("[MUGSHOT1.png]"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Morvadel"));
        QVERIFY(!w.projectModified());
        QCOMPARE(processSkin(w, dialogs, "again"), before);

        // Saved, the archive's files move into the project.
        dialogs.clear();
        dialogs.saveFileAnswers << abs("proj/fox.json");
        w.saveProjectAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList());
        QVERIFY(w.skinMugshotTrueName.startsWith(abs("proj/fox-files/")));
    }
    {
        MainWindow w;
        ScriptedDialogs dialogs;
        dialogs.openFileAnswers << abs("proj/fox.json");
        w.openProjectAction->trigger();
        QCOMPARE(dialogs.boxes(), QStringList());
        QCOMPARE(processSkin(w, dialogs, "saved"), before);
    }
}

void TestProjectWindow::shortcuts()
{
    WorkDir dir;
    MainWindow w;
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
    w.skinCrouchSpriteName->clear();
    dialogs.saveFileAnswers << abs("proj/steel.json");
    w.saveProjectAsAction->trigger();
    QVERIFY(!w.skinDictionary["C0"].second.contains(".tempassets"));

    const QString warning = "warning: Please enter a 4 digit crouching sprite name.\n"
                            "Ignore to skip crouching sprites.";
    dialogs.clear();
    processskinform::press(w);  // Ok: the run stops there
    QCOMPARE(dialogs.boxes(), QStringList{warning});

    // Ignored, the skin is written without crouching sprites.
    dialogs.clear();
    QDir().mkpath("out");
    dialogs.warningAnswers << QMessageBox::Ignore;
    dialogs.directoryAnswers << abs("out");
    processskinform::press(w);
    QCOMPARE(dialogs.boxes().first(), warning);
    QCOMPARE(dialogs.boxes().last(),
             "information: Skin generated successfully at '" + abs("out/steelfox-skin.pk3") + "'.");
    const QMap<QString, QByteArray> entries = ZipContents::dataByName(abs("out/steelfox-skin.pk3"));
    QVERIFY(entries.contains("sprites/standing/STFXA5.png"));
    QVERIFY(!entries.contains("sprites/crouching/STFCC1.png"));
}

QTEST_MAIN(TestProjectWindow)
#include "tst_projectwindow.moc"
