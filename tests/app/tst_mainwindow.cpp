// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "app/theme.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include "app/spritesheetwindow.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds its own WorkDir and MainWindow. Only the theme applied in initTestCase carries
// over from one test to the next.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test, so the palette and style checked in themeColours are already in
    // place.
    void initTestCase();
    void startValues_data();
    void startValues();
    void gridAndListsAtStart();
    void frameOfTheWindow();
    void themeColours_data();
    void themeColours();
    void closeEmptiesScratchFolder();
    void closeWithoutScratchFolder();
    void closeLeavesTheFilesOfALinkedFolder();
};

void TestMainWindow::initTestCase()
{
    applyTheme(*qApp);
}

// clang-format off
void TestMainWindow::startValues_data()
{
    // Every value is compared as text: numbers as digits, check boxes as "on" or "off", sliders as
    // "min..max at value", and the frame entry as its quoted text plus its placeholder.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    QTest::newRow("title") << "title" << "Morvadel";
    QTest::newRow("current frame") << "skinFrameName" << "A";
    QTest::newRow("frame caption") << "skinFrameLabel" << "Frame A";
    QTest::newRow("rotation mode") << "skinRotationChoice" << "5";
    QTest::newRow("gender") << "genderChoice" << "Male";
    QTest::newRow("mugshot path") << "skinMugshotTrueName" << "";
    QTest::newRow("mugshot label") << "skinMugshotName" << "[None]";
    QTest::newRow("spritesheet path") << "spritesheetNameTrue" << "";
    QTest::newRow("spritesheet label") << "spritesheetLabel" << "[None]";
    QTest::newRow("angle caption") << "skinAngleLabel" << QString::fromUtf8("0°");
    // For example, a slider with minimum 0, maximum 4 and value 0 reads "0..4 at 0".
    QTest::newRow("angle range") << "skinAngle range" << "0..4 at 0";
    QTest::newRow("frame slider") << "skinFrame range" << "0..7 at 0";
    QTest::newRow("frame entry") << "skinFrameToAdd" << "'' placeholder I";
    QTest::newRow("class field") << "skinClassName" << "Megaman";
    QTest::newRow("invert") << "skinInvert" << "off";
    QTest::newRow("crouch") << "skinCrouchingShown" << "off";
    QTest::newRow("rotation button") << "checked rotation" << "5";
    QTest::newRow("gender button") << "checked gender" << "Male";
    QTest::newRow("boxes") << "boundingBoxes" << "0";
    // "w" is the spritesheet selector, which must not exist until a sheet is opened.
    QTest::newRow("selector") << "w" << "none";
}
// clang-format on

void TestMainWindow::startValues()
{
    QFETCH(QString, what);
    QFETCH(QString, expected);
    WorkDir dir;
    MainWindow window;
    const auto range = [](QSlider* s) {
        return QStringLiteral("%1..%2 at %3").arg(s->minimum()).arg(s->maximum()).arg(s->value());
    };
    // The whole map is built for every row, so each expression runs each time. Both button groups
    // therefore need a checked button at start, for every row.
    const QMap<QString, QString> actual = {
        {"title", window.windowTitle()},
        {"skinFrameName", window.skinFrameName},
        {"skinFrameLabel", window.skinFrameLabel->text()},
        {"skinRotationChoice", QString::number(window.skinRotationChoice)},
        {"genderChoice", window.genderChoice},
        {"skinMugshotTrueName", window.skinMugshotTrueName},
        {"skinMugshotName", window.skinMugshotName->text()},
        {"spritesheetNameTrue", window.spritesheetNameTrue},
        {"spritesheetLabel", window.spritesheetLabel->text()},
        {"skinAngleLabel", window.skinAngleLabel->text()},
        {"skinAngle range", range(window.skinAngle)},
        {"skinFrame range", range(window.skinFrame)},
        {"skinFrameToAdd", "'" + window.skinFrameToAdd->text() + "' placeholder "
                               + window.skinFrameToAdd->placeholderText()},
        {"skinClassName", window.skinClassName->text()},
        {"skinInvert", window.skinInvert->isChecked() ? "on" : "off"},
        {"skinCrouchingShown", window.skinCrouchingShown->isChecked() ? "on" : "off"},
        {"checked rotation", window.buttongroup2->checkedButton()->text()},
        {"checked gender", window.buttongroup1->checkedButton()->text()},
        {"boundingBoxes", QString::number(window.boundingBoxes.size())},
        {"w", window.w ? "set" : "none"},
    };
    // A mistyped key would otherwise read as an empty string and could falsely match the rows that
    // expect "".
    QVERIFY2(actual.contains(what), qPrintable(what));
    QCOMPARE(actual.value(what), expected);
}

void TestMainWindow::gridAndListsAtStart()
{
    WorkDir dir;
    MainWindow window;
    // The grid, frame list and base sounds must equal the project defaults, and the eight sound
    // lists must start empty.
    QCOMPARE(window.skinDictionary, skinproject::defaultGrid());
    QCOMPARE(window.skinFrameButton, skinproject::defaultFrameList());
    QCOMPARE(window.baseSounds, skinproject::baseSounds());
    for (const QStringList* list :
         {&window.skinLandTrueName, &window.skinHLandTrueName, &window.skinPainTrueName,
          &window.skinCritTrueName, &window.skinDeathTrueName, &window.skinCritDieTrueName,
          &window.skinJumpTrueName, &window.skinTauntTrueName})
        QVERIFY(list->isEmpty());
    // Buttons 1..8 read A..H; the others are hidden.
    QCOMPARE(window.skinFrameButtonList.size(), 29);
    // Button k is visible only for k < 8 and reads 'A' + k, so k = 0 gives "A" and k = 7 gives
    // "H".
    for (int k = 0; k < 29; ++k) {
        QCOMPARE(window.skinFrameButtonList[k]->isVisible(), k < 8);
        if (k < 8)
            QCOMPARE(window.skinFrameButtonList[k]->text(), QString(QChar('A' + k)));
    }
    // The preview shows frame A standing at 0 degrees, eight times enlarged.
    const QImage base(".baseassets/BLS7A1.png");
    // The image is read relative to the WorkDir's folder. A null image would make the size checks
    // meaningless, so it is rejected first.
    QVERIFY(!base.isNull());
    QCOMPARE(window.skinImgTrue.size(), base.size());
    // The preview's height is the image height times 8, so a 40-pixel-tall sprite shows 320 pixels
    // tall.
    QCOMPARE(window.skinImg->pixmap(Qt::ReturnByValue).height(), base.height() * 8);
}

void TestMainWindow::frameOfTheWindow()
{
    WorkDir dir;
    MainWindow window;
    QVERIFY(window.isVisible());
    // The grid scrolls as a whole; on a screen that holds it, no bar shows.
    QCOMPARE(window.centralWidget(), window.scrollArea);
    QCOMPARE(window.scrollArea->widget(), window.widget);
    QVERIFY(window.scrollArea->widgetResizable());
    QVERIFY(window.processSkinButton->minimumWidth() >= 640);
    QVERIFY(window.processSkinButton->width() >= 640);
    QCOMPARE(window.skinImg->minimumSize(), QSize(640, 480));
    // Row 0 alone stretches. Rows 1 and 2, the latter holding the Process Skin button at column 0
    // with a 1 x 1 span, keep their natural height.
    QCOMPARE(window.layout->rowStretch(0), 1);
    QCOMPARE(window.layout->rowStretch(1), 0);
    QCOMPARE(window.layout->rowStretch(2), 0);
    int row, column, rowSpan, columnSpan;
    window.layout->getItemPosition(window.layout->indexOf(window.processSkinButton), &row, &column,
                                   &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({2, 0, 1, 1}));

    // The test screen (800 x 600) is smaller than the grid: the window
    // fits it and scrolls.
    const QRect available = window.screen()->availableGeometry();
    QVERIFY(window.width() <= available.width() && window.height() <= available.height());
    QVERIFY(window.minimumWidth() <= available.width()
            && window.minimumHeight() <= available.height());
    // The grid is taller than the available screen, so the vertical bar must show.
    QVERIFY(window.scrollArea->verticalScrollBar()->isVisible());

    // Extra height goes to the columns; the bottom row keeps its height.
    window.resize(window.widget->sizeHint() + QSize(0, window.menuBar()->height()));
    QApplication::processEvents();
    const int buttonHeight = window.processSkinButton->height();
    const int previewHeight = window.skinImg->height();
    window.resize(window.width(), window.height() + 200);
    QApplication::processEvents();
    QCOMPARE(window.processSkinButton->height(), buttonHeight);
    QVERIFY(window.skinImg->height() > previewHeight);
}

void TestMainWindow::themeColours_data()
{
    // The role is stored as an int and cast back to QPalette::ColorRole in the test.
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("Window") << int(QPalette::Window) << QColor(53, 53, 53);
    QTest::newRow("WindowText") << int(QPalette::WindowText) << QColor(Qt::white);
    QTest::newRow("Base") << int(QPalette::Base) << QColor(15, 15, 15);
    QTest::newRow("AlternateBase") << int(QPalette::AlternateBase) << QColor(53, 53, 53);
    QTest::newRow("ToolTipBase") << int(QPalette::ToolTipBase) << QColor(Qt::white);
    // Black, so that the tips of Qt's own dialogs can be read on the white base.
    QTest::newRow("ToolTipText") << int(QPalette::ToolTipText) << QColor(Qt::black);
    QTest::newRow("Text") << int(QPalette::Text) << QColor(Qt::white);
    QTest::newRow("Button") << int(QPalette::Button) << QColor(53, 53, 53);
    QTest::newRow("ButtonText") << int(QPalette::ButtonText) << QColor(Qt::white);
    QTest::newRow("BrightText") << int(QPalette::BrightText) << QColor(Qt::red);
    QTest::newRow("Highlight") << int(QPalette::Highlight) << QColor(198, 99, 255);
    QTest::newRow("HighlightedText") << int(QPalette::HighlightedText) << QColor(Qt::black);
}

void TestMainWindow::themeColours()
{
    QFETCH(int, role);
    QFETCH(QColor, colour);
    // The style name is compared in lower case, so capitalisation does not matter.
    QCOMPARE(QApplication::style()->objectName().toLower(), QStringLiteral("fusion"));
    const QPalette palette = QApplication::palette();
    // All three colour groups must hold the same colour. Comparing rgb() ignores alpha.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(palette.color(group, QPalette::ColorRole(role)).rgb(), colour.rgb());
}

void TestMainWindow::closeEmptiesScratchFolder()
{
    WorkDir dir;
    // Four entries are written: two top-level files, a hidden file and a subfolder. After closing,
    // only ".keep" and "sub" may remain, with the subfolder's contents intact.
    QVERIFY(WorkDir::writeFile(".tempassets/spritesheet_piece_0.png", "x"));
    QVERIFY(WorkDir::writeFile(".tempassets/notes.txt", "x"));
    QVERIFY(WorkDir::writeFile(".tempassets/.keep", "x"));
    QVERIFY(WorkDir::writeFile(".tempassets/sub/inner.png", "x"));
    {
        MainWindow window;
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
    }
    QCOMPARE(QDir(".tempassets").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({".keep", "sub"}));
    QVERIFY(QFile::exists(".tempassets/sub/inner.png"));
}

void TestMainWindow::closeWithoutScratchFolder()
{
    // Closing must neither create .tempassets nor show any dialog.
    WorkDir dir(true, false);
    ScriptedDialogs dialogs;
    {
        MainWindow window;
        QVERIFY(window.close());
    }
    QVERIFY(!QFileInfo::exists(".tempassets"));
    QVERIFY(dialogs.shown.isEmpty());
}

// `ln -s ~/Pictures .tempassets`: the folder is the user's, and closing
// takes away only what this run wrote there, never a file of the user's for
// its name alone (here two named as pieces are).
void TestMainWindow::closeLeavesTheFilesOfALinkedFolder()
{
    WorkDir dir(true, false);
    // Two of the user's files are named as spritesheet pieces, 0 and 7. The run's own piece below
    // comes out as number 1, and the user's piece 0 must still hold its original bytes afterwards.
    QTemporaryDir pictures;
    const QStringList usersFiles{"holiday.png", "spritesheet_drawn.png.bak",
                                 "spritesheet_piece_0.png", "spritesheet_piece_7.png"};
    for (const QString& name : usersFiles)
        QVERIFY(WorkDir::writeFile(pictures.filePath(name), "the user's " + name.toUtf8()));
    QVERIFY(QFile::link(pictures.path(), ".tempassets"));
    // The sheet is transparent apart from one opaque pixel at (5, 4). Pressing at that point in
    // the selector picks that sprite for A0.
    QImage sheet(20, 12, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    sheet.setPixel(5, 4, qRgba(30, 160, 90, 255));
    QVERIFY(sheet.save("sheet.png"));
    ScriptedDialogs dialogs;
    {
        MainWindow window;
        dialogs.openFileAnswers << dir.filePath("sheet.png");
        QTest::mouseClick(window.spritesheetButton, Qt::LeftButton);
        QVERIFY(window.w);
        QTest::mousePress(window.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
        QCOMPARE(window.skinDictionary.value("A0").first,
                 QStringLiteral(".tempassets/spritesheet_piece_1.png"));
        // This file was written by this run through the link and must be gone after closing.
        QVERIFY(QFileInfo::exists(pictures.filePath("spritesheet_transparent.png")));
        // Picking a sprite leaves unsaved changes, so close asks the save question. Discard is
        // queued to answer it and let the close go ahead.
        dialogs.questionAnswers << QMessageBox::Discard;
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
    }
    // Sorted by name, the folder must hold exactly the user's four files, so the run's own piece
    // and transparent image are removed while the user's files stay byte for byte.
    QCOMPARE(QDir(pictures.path()).entryList(QDir::Files, QDir::Name), usersFiles);
    for (const QString& name : usersFiles)
        QCOMPARE(WorkDir::readFile(pictures.filePath(name)), "the user's " + name.toUtf8());
    // The link itself must survive the close.
    QVERIFY(QFileInfo(".tempassets").isSymLink());
    // The save question must be the only box shown.
    QCOMPARE(dialogs.boxes(), QStringList{"question: Save changes to the skin project?"});
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
