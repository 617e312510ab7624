// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"
#include "tests/support/zipcontents.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using Fill = std::function<void(MainWindow&)>;
// Fill is declared as a metatype so that QTest::addColumn<Fill> and QFETCH can carry lambdas in
// the rows.
Q_DECLARE_METATYPE(Fill)

namespace {

// The path is relative to the current folder. init() writes it again before each row, and the rows
// use it as a picked sprite piece.
const QString piece = QStringLiteral(".tempassets/spritesheet_piece_0.png");

// A box as the test expects it: kind, title, text and buttons in one line.
QString box(const QString& kind, const QString& text)
{
    const bool warning = kind == "warning";
    // For example, box("warning", "x") gives "warning | Warning! | Ok+Ignore | x". "critical" gets
    // Error! with Ok, and any other kind gets Success! with Ok.
    return kind + " | "
           + (kind == "critical" ? "Error!"
              : warning          ? "Warning!"
                                 : "Success!")
           + " | " + (warning ? "Ok+Ignore" : "Ok") + " | " + text;
}

QString error(const QString& text)
{
    return box("critical", text);
}

QString warning(const QString& text)
{
    return box("warning", text);
}

// Every box and file dialog in the order shown, in the form box() writes.
QStringList shownDialogs(const ScriptedDialogs& dialogs, const QWidget* window)
{
    QStringList result;
    for (const ScriptedDialogs::Shown& s : dialogs.shown) {
        // Dialogs that are not message boxes, such as the destination folder dialog, are listed as
        // "kind | title" only.
        if (s.kind != "critical" && s.kind != "warning" && s.kind != "information") {
            result << s.kind + " | " + s.title;
            continue;
        }
        // Any button set other than Ok+Ignore or Ok shows as "other", so it never matches anything
        // box() builds.
        QString buttons = s.buttons == (QMessageBox::Ok | QMessageBox::Ignore) ? "Ok+Ignore"
                          : s.buttons == QMessageBox::Ok                       ? "Ok"
                                                                               : "other";
        // A box not parented to the window gets a suffix, which makes the comparison fail.
        if (s.parent != window)
            buttons += " (not parented to the window)";
        result << s.kind + " | " + s.title + " | " + buttons + " | " + s.text;
    }
    return result;
}

int crouchingSprites(const QMap<QString, QByteArray>& archive)
{
    int count = 0;
    // Only .png entries under sprites/crouching/ are counted; the folder entry itself does not end
    // in .png.
    for (const QString& name : archive.keys())
        if (name.startsWith("sprites/crouching/") && name.endsWith(".png"))
            ++count;
    return count;
}

}  // namespace

class ChecksButtonTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstFailureStopsTheRun_data();
    void firstFailureStopsTheRun();
    void ignoredWarningLeavesPartOut_data();
    void ignoredWarningLeavesPartOut();

private:
    // A project that passes every check, entered the way the user would.
    void fillValid(MainWindow& window) const;
    void press(MainWindow& window) const;

    // The work folder is created once in initTestCase and shared by every row. It holds the face
    // images and the sound.
    std::unique_ptr<WorkDir> work;
};

void ChecksButtonTest::initTestCase()
{
    work = std::make_unique<WorkDir>();
    QVERIFY(work->isValid());
    // A 32x32 image passes the mugshot size check. TALLFACE is one pixel taller, and row 14
    // expects it to be refused.
    QVERIFY(WorkDir::writePng(work->filePath("faces/MUGSHOT1.png"), 32, 32));
    QVERIFY(WorkDir::writePng(work->filePath("faces/TALLFACE.png"), 32, 33));
    // Only four bytes are written; the file exists so that the landing sound set in fillValid can
    // be opened.
    QVERIFY(WorkDir::writeFile(work->filePath("sounds/boom.wav"), "RIFF"));
}

// Each row starts from the same disk: a picked sprite, an empty destination
// folder and no staging folder.
void ChecksButtonTest::init()
{
    // removeRecursively also returns true when the folder is absent, so the first row passes here
    // too.
    QVERIFY(QDir("library").removeRecursively());
    QVERIFY(QDir("out").removeRecursively());
    QVERIFY(QDir().mkpath("out"));
    // The piece is 20 x 30 pixels and is written again for every row.
    QVERIFY(WorkDir::writePng(piece, 20, 30));
}

void ChecksButtonTest::fillValid(MainWindow& window) const
{
    window.skinAuthorName->setText("Grimblewick");
    window.skinDisplayName->setText("Steel Fox");
    window.skinSpriteName->setText("BLS7");
    window.skinCrouchSpriteName->setText("BLSC");
    window.skinMugshotSpriteName->setText("FCE");
    window.skinMugshotTrueName = work->filePath("faces/MUGSHOT1.png");
    window.skinLandTrueName = QStringList{work->filePath("sounds/boom.wav")};
}

void ChecksButtonTest::press(MainWindow& window) const
{
    // A mouse press on the button runs its handler, and the rows expect the checks to run there
    // first.
    QTest::mousePress(window.processSkinButton, Qt::LeftButton);
}

// The core table covers every check; these rows show that the checks run
// first inside the button's handler, read the form and stop the run.
// clang-format off
void ChecksButtonTest::firstFailureStopsTheRun_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<int>("ignores");
    QTest::addColumn<QStringList>("boxes");

    // The sprite name "B" is also set, yet only the author's box is expected, because the run
    // stops at the first failure.
    QTest::newRow("01 author") << Fill([](MainWindow& w) {
        w.skinAuthorName->setText(QString::fromUtf8("Gr\u00efm"));
        w.skinSpriteName->setText("B");
    }) << 0 << QStringList{error("Invalid characters in author name.")};
    QTest::newRow("02 blanks only") << Fill([](MainWindow& w) { w.skinDisplayName->setText("  "); })
                                    << 0 << QStringList{error("Please enter a skin display name.")};
    QTest::newRow("03 forbidden") << Fill([](MainWindow& w) { w.skinDisplayName->setText("a|b"); })
                                  << 0
                                  << QStringList{error(
                                         "Skin display name cannot contain any of the follow "
                                         "characters:\n\\ / : * ? \" < > |")};
    // Control characters, each right after its field's own checks; in the
    // names that must be alphanumeric they are invalid characters.
    const auto control = [](const QString& field) {
        return QStringList{
            error("Control characters (line breaks, tabs) are not allowed in " + field + ".")};
    };
    QTest::newRow("01+ author with a line break")
        << Fill([](MainWindow& w) { w.skinAuthorName->setText("Grimble\nwick"); }) << 0
        << control("author name");
    QTest::newRow("04+ display name with a tab")
        << Fill([](MainWindow& w) { w.skinDisplayName->setText("Steel\tFox"); }) << 0
        << control("skin display name");
    // Sprite names report a tab as an invalid character rather than with the control-character
    // text.
    QTest::newRow("06 sprite name with a tab")
        << Fill([](MainWindow& w) { w.skinSpriteName->setText("BL\t7"); }) << 0
        << QStringList{error("Invalid characters in skin sprite name.")};
    QTest::newRow("09 crouching sprite name with a line break")
        << Fill([](MainWindow& w) { w.skinCrouchSpriteName->setText("BL\nC"); }) << 0
        << QStringList{error("Invalid characters in crouching sprite name.")};
    QTest::newRow("11+ class with a carriage return")
        << Fill([](MainWindow& w) { w.skinClassName->setText("Mega\rman"); }) << 0
        << control("class name");
    QTest::newRow("18 mugshot sprite name with a tab")
        << Fill([](MainWindow& w) { w.skinMugshotSpriteName->setText("F\tE"); }) << 0
        << QStringList{error("Invalid characters in mugshot sprite name.")};
    // The file name has a line break inside it, and the box quotes the full path.
    const QString brokenName = work->filePath("sounds/bo\nom.wav");
    QTest::newRow("21 sound file name with a line break")
        << Fill([=](MainWindow& w) { w.skinJumpTrueName = QStringList{brokenName}; }) << 0
        << QStringList{error("Invalid characters in '" + brokenName + "'")};
    // No Ignore is queued, so the warning's answer is not Ignore and the run ends there. B3's
    // second path gives a frame the crouching image that the warning concerns.
    QTest::newRow("07 Ok stops") << Fill([](MainWindow& w) {
        w.skinCrouchSpriteName->clear();
        w.skinDictionary["B3"].second = piece;
    }) << 0 << QStringList{warning("Please enter a 4 digit crouching sprite name.\n"
                                   "Ignore to skip crouching sprites.")};
    QTest::newRow("10 class cleared") << Fill([](MainWindow& w) { w.skinClassName->clear(); }) << 0
                                      << QStringList{error("Please enter a class.")};
    // One Ignore answers the mugshot-name warning, so the checks go on and stop at the 32x33
    // image.
    QTest::newRow("14 Ignore, then 32 x 33") << Fill([this](MainWindow& w) {
        w.skinMugshotSpriteName->clear();
        w.skinMugshotTrueName = work->filePath("faces/TALLFACE.png");
    }) << 1 << QStringList{warning("Please enter a 3 digit mugshot sprite name.\n"
                                   "Ignore to skip mugshot sprite."),
                           error("Mugshot sprite must be 32x32 pixels")};
    QTest::newRow("20 frame list of the window") << Fill([](MainWindow& w) {
        // Frame Z points to an image that does not exist, and the box names that path.
        w.skinDictionary["Z0"].first = ".tempassets/spritesheet_piece_8.png";
        w.skinFrameButton << "Z";
    }) << 0 << QStringList{error("Cannot open '.tempassets/spritesheet_piece_8.png'")};
    // Landing comes before taunt, whatever the order of filling.
    QTest::newRow("21 sound lists in category order") << Fill([this](MainWindow& w) {
        w.skinTauntTrueName = QStringList{work->filePath("sounds/gone.wav")};
        // The taunt is filled first, yet the ä in the landing name is reported and the missing
        // taunt never is.
        w.skinLandTrueName = QStringList{work->filePath(QString::fromUtf8("sounds/b\u00e4ng.wav"))};
    }) << 0 << QStringList{error("Invalid characters in '"
                                 + work->filePath(QString::fromUtf8("sounds/b\u00e4ng.wav")) + "'")};
    QTest::newRow("22 missing sound") << Fill([this](MainWindow& w) {
        w.skinCritDieTrueName = QStringList{work->filePath("sounds/gone.wav")};
    }) << 0 << QStringList{error("Cannot open '" + work->filePath("sounds/gone.wav") + "'")};
}
// clang-format on

void ChecksButtonTest::firstFailureStopsTheRun()
{
    QFETCH(Fill, fill);
    QFETCH(int, ignores);
    QFETCH(QStringList, boxes);

    ScriptedDialogs dialogs;
    MainWindow window;
    fillValid(window);
    fill(window);
    // One Ignore is queued for each warning the row expects to get past.
    for (int i = 0; i < ignores; ++i)
        dialogs.warningAnswers.enqueue(QMessageBox::Ignore);
    // This answer is queued although no row should reach it. If the checks let the run go on, the
    // destination dialog would show up in the list and the comparison would fail.
    dialogs.directoryAnswers.enqueue(work->filePath("out"));

    // The snapshot is equal afterwards only if the press wrote and removed nothing.
    const QStringList before = WorkDir::snapshot();
    press(window);

    QCOMPARE(shownDialogs(dialogs, &window), boxes);  // no destination dialog either
    QVERIFY(!QFileInfo::exists("library"));
    QCOMPARE(WorkDir::snapshot(), before);
}

// Ignore builds the skin without the part the warning was about.
// clang-format off
void ChecksButtonTest::ignoredWarningLeavesPartOut_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QString>("warned");
    QTest::addColumn<bool>("crouching");
    QTest::addColumn<bool>("mugshot");

    QTest::newRow("nothing ignored") << Fill([](MainWindow& w) {
        w.skinDictionary["B3"].second = piece;
    }) << QString() << true << true;
    QTest::newRow("07 no crouching name") << Fill([](MainWindow& w) {
        w.skinCrouchSpriteName->clear();
        w.skinDictionary["B3"].second = piece;
    }) << "Please enter a 4 digit crouching sprite name.\nIgnore to skip crouching sprites."
       << false << true;
    QTest::newRow("14 no mugshot name")
        << Fill([](MainWindow& w) { w.skinMugshotSpriteName->clear(); })
        << "Please enter a 3 digit mugshot sprite name.\nIgnore to skip mugshot sprite." << true
        << false;
    QTest::newRow("19 no mugshot image")
        << Fill([](MainWindow& w) { w.skinMugshotTrueName.clear(); })
        << "Please choose a 32x32 pixel mugshot sprite with an 8 character name.\n"
           "Ignore to skip mugshot sprite."
        << true << false;
}
// clang-format on

void ChecksButtonTest::ignoredWarningLeavesPartOut()
{
    QFETCH(Fill, fill);
    QFETCH(QString, warned);
    QFETCH(bool, crouching);
    QFETCH(bool, mugshot);

    ScriptedDialogs dialogs;
    MainWindow window;
    fillValid(window);
    fill(window);
    // The Ignore is queued for every row. In the row with no warning, no box asks for it.
    dialogs.warningAnswers.enqueue(QMessageBox::Ignore);
    dialogs.directoryAnswers.enqueue(work->filePath("out"));
    press(window);

    // The display name "Steel Fox" gives steelfox-skin.pk3, inside the folder answered to the
    // destination dialog.
    const QString archivePath = work->filePath("out/steelfox-skin.pk3");
    QStringList expected;
    if (!warned.isEmpty())
        expected << warning(warned);
    // After the checks come the destination dialog, then the success box that names the archive.
    expected << "directory | Select skin destination";
    expected << box("information", "Skin generated successfully at '" + archivePath + "'.");
    QCOMPARE(shownDialogs(dialogs, &window), expected);

    // The keys include folder entries such as sprites/crouching/, and the checks below look them
    // up by name.
    const QMap<QString, QByteArray> archive = ZipContents::dataByName(archivePath);
    QVERIFY(archive.contains("SKININFO.txt"));
    const QString definition = QString::fromLatin1(archive.value("SKININFO.txt"));
    // A skipped part must leave no folder, no files and no definition line. A part that is kept
    // must have all three.
    QCOMPARE(archive.contains("sprites/crouching/"), crouching);
    QCOMPARE(crouchingSprites(archive) > 0, crouching);
    QCOMPARE(definition.contains("crouchsprite = BLSC"), crouching);
    // The mugshot brings the graphics folder, its image and TEXTURES.txt.
    QCOMPARE(archive.contains("graphics/"), mugshot);
    QCOMPARE(archive.contains("graphics/MUGSHOT1.png"), mugshot);
    QCOMPARE(archive.contains("TEXTURES.txt"), mugshot);
    QCOMPARE(definition.contains("face = FCE"), mugshot);
}

QTEST_MAIN(ChecksButtonTest)
#include "tst_checksbutton.moc"
