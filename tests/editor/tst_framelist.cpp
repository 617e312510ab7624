// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "editor/framelist.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

// Drives the frame list through its real widgets. A script is a list of
// steps: "+x" types x and presses "+", "-x" types x and presses "-",
// "@n" moves the frame slider to n; "%20" stands for a blank.
class TestFrameList : public QObject {
    Q_OBJECT

private slots:
    // Each row starts from a fresh window holding the default frames A to H, runs its "prepare"
    // script, then its single "step", and checks the list, the buttons, the slider, the label, the
    // placeholder and any error box.
    void edits_data();
    void edits();
    void frameButtonsMoveTheSlider();
    void everyFrameRemovedThenOneAdded();
    void allFramesAdded();
    void removedFrameKeepsItsSprites();
    void coreRules_data();
    void coreRules();
};

namespace {

// Steps are split on single spaces and empty pieces are skipped. A step starting with '@' sets the
// slider. Any other step puts the text after its first character into the line edit and presses
// add if that character is '+', remove otherwise, so "-" alone presses remove with empty text.
void run(MainWindow& w, const QString& script)
{
    for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
        if (step.startsWith('@')) {
            w.skinFrame->setValue(step.mid(1).toInt());
            continue;
        }
        // A blank cannot survive the split on spaces, so it is written "%20" and restored here,
        // after the leading sign is dropped.
        w.skinFrameToAdd->setText(step.mid(1).replace("%20", " "));
        QTest::mousePress(step[0] == '+' ? w.skinFrameAddButton : w.skinFrameRemoveButton,
                          Qt::LeftButton);
    }
}

// The window is never shown, so isVisible() would be false for every button. isHidden() instead
// reports only an explicit hide. Texts are joined in list order, so "ABCDEFGH" means exactly those
// buttons, in that order, are not hidden.
QString visibleButtons(const MainWindow& w)
{
    QString texts;
    for (QPushButton* b : w.skinFrameButtonList)
        if (!b->isHidden())
            texts += b->text();
    return texts;
}

}  // namespace

// clang-format off
void TestFrameList::edits_data()
{
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("frames");   // the list, also the visible buttons
    QTest::addColumn<int>("sliderMax");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("message");

    // Adding.
    QTest::newRow("add j") << "" << "+j" << "ABCDEFGHJ" << 8 << 0 << "A" << "I" << "";
    // The duplicate test ignores case: "a" matches A, nothing changes and one critical box
    // appears.
    QTest::newRow("add existing a") << "" << "+a" << "ABCDEFGH" << 7 << 0 << "A" << "I"
                                    << "Frame already added.";
    QTest::newRow("add backslash") << "" << "+\\" << "ABCDEFGH" << 7 << 0 << "A" << "I"
                                   << "Invalid frame character.";
    QTest::newRow("add digit") << "" << "+1" << "ABCDEFGH" << 7 << 0 << "A" << "I"
                               << "Invalid frame character.";
    QTest::newRow("add blank") << "" << "+%20" << "ABCDEFGH" << 7 << 0 << "A" << "I"
                               << "Invalid frame character.";
    QTest::newRow("add sharp s") << "" << QString::fromUtf8("+ß") << "ABCDEFGH" << 7 << 0 << "A"
                                 << "I" << "Invalid frame character.";
    // Pressing add with empty text neither changes the list nor shows a box.
    QTest::newRow("add nothing") << "" << "+" << "ABCDEFGH" << 7 << 0 << "A" << "I" << "";
    QTest::newRow("add [ after H") << "" << "+[" << "ABCDEFGH[" << 8 << 0 << "A" << "I" << "";
    QTest::newRow("add I before [") << "+[" << "+i" << "ABCDEFGHI[" << 9 << 0 << "A" << "J" << "";
    // After "-a @1" the frames are BCDEFGH and the current frame is C at index 1. Putting A back
    // keeps the slider at 1, so the name read from that index becomes B.
    QTest::newRow("add before current") << "-a @1" << "+a" << "ABCDEFGH" << 7 << 1 << "B" << "I"
                                        << "";
    QTest::newRow("add after current") << "@3" << "+z" << "ABCDEFGHZ" << 8 << 3 << "D" << "I" << "";

    // Removing.
    QTest::newRow("remove before current") << "@2" << "-A" << "BCDEFGH" << 6 << 2 << "D" << "A" << "";
    QTest::newRow("remove current") << "@2" << "-c" << "ABDEFGH" << 6 << 2 << "D" << "C" << "";
    // Index 7 is past the new maximum of 6. The value is clamped to 6, which is G.
    QTest::newRow("remove current last") << "@7" << "-H" << "ABCDEFG" << 6 << 6 << "G" << "H" << "";
    // Unlike adding a duplicate, removing an absent or invalid frame shows no box.
    QTest::newRow("remove absent z") << "@1" << "-z" << "ABCDEFGH" << 7 << 1 << "B" << "I" << "";
    QTest::newRow("remove nothing") << "" << "-" << "ABCDEFGH" << 7 << 0 << "A" << "I" << "";
    QTest::newRow("remove invalid") << "" << "-\\" << "ABCDEFGH" << 7 << 0 << "A" << "I" << "";
}
// clang-format on

void TestFrameList::edits()
{
    QFETCH(QString, prepare);
    QFETCH(QString, step);
    QFETCH(QString, frames);
    QFETCH(int, sliderMax);
    QFETCH(int, sliderValue);
    QFETCH(QString, current);
    QFETCH(QString, placeholder);
    QFETCH(QString, message);
    // These locals are built before the window, so they are destroyed after it.
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    run(w, prepare);
    // The prepare scripts must not raise a box, so any box counted below comes from the step
    // alone.
    QCOMPARE(dialogs.shown.size(), 0);
    run(w, step);

    QCOMPARE(w.skinFrameButton.join(QString()), frames);
    QCOMPARE(visibleButtons(w), frames);
    QCOMPARE(w.skinFrame->minimum(), 0);
    QCOMPARE(w.skinFrame->maximum(), sliderMax);
    QCOMPARE(w.skinFrame->value(), sliderValue);
    QCOMPARE(w.skinFrameName, current);
    QCOMPARE(w.skinFrameLabel->text(), "Frame " + current);
    QCOMPARE(w.skinFrameToAdd->placeholderText(), placeholder);
    // The line edit is cleared after every press, including rejected ones.
    QCOMPARE(w.skinFrameToAdd->text(), QString());
    if (message.isEmpty()) {
        QCOMPARE(dialogs.shown.size(), 0);
    } else {
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error!"));
        QCOMPARE(dialogs.shown[0].text, message);
        QCOMPARE(dialogs.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(dialogs.shown[0].parent, &w);
    }
}

void TestFrameList::frameButtonsMoveTheSlider()
{
    WorkDir dir;
    MainWindow w;
    // Index 2 of the default list is C.
    QTest::mousePress(w.skinFrameButtonList[2], Qt::LeftButton);
    QCOMPARE(w.skinFrame->value(), 2);
    QCOMPARE(w.skinFrameName, QStringLiteral("C"));
    QCOMPARE(w.skinFrameLabel->text(), QStringLiteral("Frame C"));
    w.skinFrame->setValue(5);
    QCOMPARE(w.skinFrameName, QStringLiteral("F"));

    // KDE's accelerator manager puts "&" into captions at run time; the
    // button still stands for its own frame.
    w.skinFrameButtonList[2]->setText("&C");
    w.skinFrameButtonList[7]->setText("&H");
    QTest::mousePress(w.skinFrameButtonList[2], Qt::LeftButton);
    QCOMPARE(w.skinFrameName, QStringLiteral("C"));
    QTest::mousePress(w.skinFrameButtonList[7], Qt::LeftButton);
    QCOMPARE(w.skinFrame->value(), 7);
    QCOMPARE(w.skinFrameLabel->text(), QStringLiteral("Frame H"));
}

void TestFrameList::everyFrameRemovedThenOneAdded()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    w.skinFrame->setValue(4);  // E
    const QPixmap before = w.skinImgTrue;
    // E is current and is removed last. After all eight removals the slider range collapses to
    // 0..0.
    for (const char* f : {"a", "b", "c", "d", "f", "g", "h", "e"})
        run(w, QStringLiteral("-") + f);
    QVERIFY(w.skinFrameButton.isEmpty());
    QCOMPARE(visibleButtons(w), QString());
    QCOMPARE(w.skinFrame->minimum(), 0);
    QCOMPARE(w.skinFrame->maximum(), 0);
    QCOMPARE(w.skinFrame->value(), 0);
    QCOMPARE(w.skinFrameToAdd->placeholderText(), QStringLiteral("A"));
    // The last current frame stays on show.
    QCOMPARE(w.skinFrameName, QStringLiteral("E"));
    QCOMPARE(w.skinFrameLabel->text(), QStringLiteral("Frame E"));
    QVERIFY(!w.skinImgTrue.isNull());
    // The stored pixmap is converted to the loaded image's format first, so only pixels are
    // compared.
    QCOMPARE(w.skinImgTrue.toImage(),
             QImage(".baseassets/BLS7E1.png").convertToFormat(w.skinImgTrue.toImage().format()));
    // Refreshing the preview on an empty list is harmless.
    w.skinFrameChanged();
    // Changing the angle triggers another refresh and must not change the current name.
    w.skinAngle->setValue(2);
    QCOMPARE(w.skinFrameName, QStringLiteral("E"));

    // Adding to an empty list makes the new frame current at index 0. The placeholder stays A
    // because A is free again.
    run(w, "+q");
    QCOMPARE(w.skinFrameButton, QStringList({"Q"}));
    QCOMPARE(w.skinFrameName, QStringLiteral("Q"));
    QCOMPARE(visibleButtons(w), QStringLiteral("Q"));
    QCOMPARE(w.skinFrameToAdd->placeholderText(), QStringLiteral("A"));
    QCOMPARE(dialogs.shown.size(), 0);
    Q_UNUSED(before);
}

void TestFrameList::allFramesAdded()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    // The characters [, ] and ^ are added in scrambled order, yet the stored list must equal
    // frameCharacters exactly.
    for (QChar c : QStringLiteral("IJKLMNOPQRSTUVWXYZ^][")) {
        run(w, QStringLiteral("+") + c);
    }
    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(w.skinFrameButton.join(QString()), skinproject::frameCharacters);
    QCOMPARE(visibleButtons(w), skinproject::frameCharacters);
    QCOMPARE(w.skinFrameButtonList[25]->text(), QStringLiteral("Z"));
    // 29 characters fill indices 0 to 28: Z at 25, then [ ] ^ with ^ at 28, which gives a slider
    // maximum of 28.
    QCOMPARE(w.skinFrameButtonList[28]->text(), QStringLiteral("^"));
    QCOMPARE(w.skinFrame->maximum(), 28);
    // With every character taken there is nothing free to suggest.
    QCOMPARE(w.skinFrameToAdd->placeholderText(), QString());
    // Even with the list full, a repeat is reported as a duplicate, and the digit 7 as invalid,
    // with one box each.
    run(w, "+k +7");
    QCOMPARE(dialogs.boxes(),
             QStringList({"critical: Frame already added.", "critical: Invalid frame character."}));
}

void TestFrameList::removedFrameKeepsItsSprites()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(WorkDir::writePng(".tempassets/spritesheet_piece_0.png", 5, 7));
    w.skinDictionary["J0"].first = ".tempassets/spritesheet_piece_0.png";
    const SkinGrid grid = w.skinDictionary;
    // Adding, removing and re-adding J leaves skinDictionary unchanged, so removal keeps a frame's
    // grid entries.
    run(w, "+j -j +j");
    QCOMPARE(w.skinDictionary, grid);
    // J is appended after A to H, so it sits at index 8.
    w.skinFrame->setValue(8);
    QCOMPARE(w.skinFrameName, QStringLiteral("J"));
    QCOMPARE(w.skinImgTrue.size(), QSize(5, 7));
    // The 5 x 7 sprite is shown at eight times its size, 40 x 56.
    QCOMPARE(w.skinImg->pixmap(Qt::ReturnByValue).size(), QSize(40, 56));
}

// clang-format off
void TestFrameList::coreRules_data()
{
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("next");
    // The next free character is the lowest unused one in the order A to Z, then [, ], ^.
    // Backslash is not among them, and none gives an empty string.
    QTest::newRow("default") << "ABCDEFGH" << "I";
    QTest::newRow("empty") << "" << "A";
    // The gap at C is filled before anything after D.
    QTest::newRow("gap") << "ABD" << "C";
    QTest::newRow("letters full") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << "[";
    QTest::newRow("[ taken") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ[" << "]";
    QTest::newRow("] taken") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ[]" << "^";
    QTest::newRow("all") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^" << "";
}
// clang-format on

void TestFrameList::coreRules()
{
    QFETCH(QString, frames);
    QFETCH(QString, next);
    // The pure rule is tested without a window, one character per list entry.
    QStringList list;
    for (QChar c : frames)
        list << QString(c);
    QCOMPARE(framelist::nextFreeFrameCharacter(list), next);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestFrameList)
#include "tst_framelist.moc"
