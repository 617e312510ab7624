// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard: names a screen reader reads, the Tab order,
// the preview as a focus stop, the editor's keys, the menus' mnemonics and
// the Help menu.
#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QAccessible>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Each private slot runs as one test function, in declaration order, and each builds its own
// WorkDir and MainWindow, so the tests share no window state.
class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void everyInputHasAName();
    void tabOrderReadsTheWindow();
    void previewTakesFocusForNudges();
    // QtTest pairs this with radioGroupsFollowArrows by the _data suffix and runs the test once
    // for each row, with the group name fetched as "group".
    void radioGroupsFollowArrows_data();
    void radioGroupsFollowArrows();
    void editorKeys();
    void mnemonicsUniquePerMenu();
    void helpListsEveryKey();
    void aboutNamesVersionLicenceAddress();
};

namespace {

// Returns the name assistive technology would read. It is empty when Qt gives no accessible
// interface, so such a widget counts as unnamed.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The widgets Tab stops at from the focus now, until it comes round.
QList<QWidget*> tabStops(MainWindow& w, int limit)
{
    // Each press sends Tab to whichever widget holds focus and then records the new focus, so the
    // list starts with the stop after the current one and repeats stops if the chain wraps.
    // Callers first wait for the window to be active, so that a focus widget exists to receive the
    // key.
    QList<QWidget*> stops;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops << QApplication::focusWidget();
    }
    return stops;
}

}  // namespace

void TestKeyboard::everyInputHasAName()
{
    WorkDir dir;
    MainWindow w;
    // The offsets toggle is turned on before the inputs are collected.
    w.skinOffsetsToggle->setChecked(true);
    QStringList unnamed;
    QList<QWidget*> inputs;
    for (QSpinBox* box : w.findChildren<QSpinBox*>())
        inputs << box;
    for (QAbstractButton* box : w.findChildren<QAbstractButton*>())
        inputs << box;
    // A spin box's text field is the spin box's own child and the spin box is already on the list,
    // so only line edits with another kind of parent are added.
    for (QLineEdit* field : w.findChildren<QLineEdit*>())
        if (!qobject_cast<QSpinBox*>(field->parentWidget()))
            inputs << field;
    for (QSlider* slider : w.findChildren<QSlider*>())
        inputs << slider;
    for (QComboBox* box : w.findChildren<QComboBox*>())
        inputs << box;
    // Every unnamed input is collected as "ClassName objectName" rather than failing at the first,
    // so one failed run reports all of them.
    for (QWidget* input : qAsConst(inputs)) {
        // Frame buttons past the list's end stay hidden and empty.
        if (input->isHidden() && w.skinFrameButtonList.contains(qobject_cast<QPushButton*>(input)))
            continue;
        // The toolkit's own, such as the menu bar's overflow button.
        if (input->objectName().startsWith("qt_"))
            continue;
        if (accessibleName(input).trimmed().isEmpty())
            unnamed << input->metaObject()->className() + QStringLiteral(" ") + input->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    // The label's text where there is one.
    QCOMPARE(accessibleName(w.skinOffsetX), QStringLiteral("X"));
    QCOMPARE(accessibleName(w.skinOffsetY), QStringLiteral("Y"));
    QCOMPARE(accessibleName(w.skinPlayTics), QStringLiteral("Tics per Frame"));
    QCOMPARE(accessibleName(w.skinCrouchingShown), QStringLiteral("Show Crouch Frame"));
    QCOMPARE(accessibleName(w.skinInvert), QStringLiteral("Invert Rotation"));
    QCOMPARE(accessibleName(w.skinDisplayName), QStringLiteral("Skin Display Name"));
    QCOMPARE(accessibleName(w.skinPainButton), QStringLiteral("Add Pain Sound(s)"));
}

// Focus must start on skinAuthorName. Twenty Tab presses cover the sixteen expected stops plus the
// seventeenth, which must be the first frame button.
void TestKeyboard::tabOrderReadsTheWindow()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.skinAuthorName);
    const QList<QWidget*> stops = tabStops(w, 20);
    const QList<QWidget*> expected{
        w.skinDisplayName,       w.skinSpriteName,    w.skinCrouchSpriteName, w.skinClassName,
        w.skinLandButton,        w.skinHLandButton,   w.skinPainButton,       w.skinCritButton,
        w.skinDeathButton,       w.skinCritDieButton, w.skinJumpButton,       w.skinTauntButton,
        w.skinMugshotSpriteName, w.skinMugshotButton, w.genderMale,           w.skinFrame};
    QCOMPARE(stops.mid(0, expected.size()), expected);
    // expected.size() is 16, so this checks the seventeenth stop, at index 16.
    QCOMPARE(stops.at(expected.size()), w.skinFrameButtonList.first());
}

void TestKeyboard::previewTakesFocusForNudges()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Without offsets shown the preview is no stop: the arrows stay with
    // the sliders.
    QList<QWidget*> stops = tabStops(w, 60);
    QVERIFY(!stops.contains(w.skinImg));

    w.skinOffsetsShown->setChecked(true);
    // Focus goes back to the author name, so the second walk starts where the first did.
    w.skinAuthorName->setFocus();
    stops = tabStops(w, 60);
    const int at = stops.indexOf(w.skinImg);
    // indexOf returns -1 when the preview is absent. Requiring at > 0 also keeps at - 1 a valid
    // index for the next comparison.
    QVERIFY(at > 0);
    QCOMPARE(stops.at(at - 1), w.skinCrouchingShown);
    QCOMPARE(stops.at(at + 1), w.skinAngle);
    w.skinImg->setFocus(Qt::TabFocusReason);
    QVERIFY(w.skinImg->hasFocus());
    // The frame is drawn over the preview while it has the focus.
    const QImage focused = w.skinImg->grab().toImage();
    w.skinAngle->setFocus(Qt::TabFocusReason);
    const QImage unfocused = w.skinImg->grab().toImage();
    QVERIFY(focused != unfocused);
    const QColor highlight = w.palette().color(QPalette::Highlight);
    QCOMPARE(focused.pixelColor(focused.width() / 2, 1), highlight);

    w.skinImg->setFocus(Qt::TabFocusReason);
    // Right moves the sprite one pixel right and Shift+Down moves it eight down. The offsets move
    // the opposite way, so starting offsets (0, 0) end at (-1, -8).
    const QPoint before = {w.skinOffsetX->value(), w.skinOffsetY->value()};
    QTest::keyClick(w.skinImg, Qt::Key_Right);
    QTest::keyClick(w.skinImg, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(QPoint(w.skinOffsetX->value(), w.skinOffsetY->value()),
             before + QPoint(-1, -8));  // the sprite moves, its offsets the other way
    // Both nudges together must leave exactly one entry on the undo stack.
    QCOMPARE(w.undoStack->count(), 1);
}

void TestKeyboard::radioGroupsFollowArrows_data()
{
    QTest::addColumn<QString>("group");
    QTest::newRow("gender") << "gender";
    QTest::newRow("rotations") << "rotations";
    QTest::newRow("apply") << "apply";
}

void TestKeyboard::radioGroupsFollowArrows()
{
    QFETCH(QString, group);
    WorkDir dir;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.skinOffsetsToggle->setChecked(true);
    // Any group name other than "gender" or "rotations" falls through to the apply group, Absolute
    // then Relative. Each of the first buttons must start checked.
    QRadioButton* first = group == "gender"      ? w.genderMale
                          : group == "rotations" ? w.skinRotations5
                                                 : w.skinApplyAbsolute;
    QRadioButton* next = group == "gender"      ? w.genderFemale
                         : group == "rotations" ? w.skinRotations8
                                                : w.skinApplyRelative;
    QVERIFY(first->isChecked());
    first->setFocus(Qt::TabFocusReason);
    // Right must move both the check and the focus to the next button. The state fields
    // genderChoice and skinRotationChoice must follow an arrow key as they follow a click. Left
    // then moves back.
    QTest::keyClick(first, Qt::Key_Right);
    QVERIFY(next->isChecked());
    QVERIFY(next->hasFocus());
    if (group == "gender")
        QCOMPARE(w.genderChoice, QStringLiteral("Female"));
    if (group == "rotations")
        QCOMPARE(w.skinRotationChoice, 8);
    QTest::keyClick(next, Qt::Key_Left);
    QVERIFY(first->isChecked());
}

void TestKeyboard::editorKeys()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Typed into a text field, the keys still reach the window.
    w.skinAuthorName->setFocus();
    // Alt+Right moves frame A to B. Two presses of Alt+Left then go B to A, and A wraps to the
    // last entry of skinFrameButton.
    QTest::keyClick(w.skinAuthorName, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(w.skinFrameName, QStringLiteral("B"));
    QTest::keyClick(w.skinAuthorName, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(w.skinAuthorName, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w.skinFrameName, w.skinFrameButton.last());  // round to the end
    QCOMPARE(w.skinAngle->value(), 0);
    // Alt+PageDown moves the angle from 0 to 1. Two presses of Alt+PageUp go 1 to 0 and then wrap
    // to the slider's maximum.
    QTest::keyClick(w.skinAuthorName, Qt::Key_PageDown, Qt::AltModifier);
    QCOMPARE(w.skinAngle->value(), 1);
    QTest::keyClick(w.skinAuthorName, Qt::Key_PageUp, Qt::AltModifier);
    QTest::keyClick(w.skinAuthorName, Qt::Key_PageUp, Qt::AltModifier);
    QCOMPARE(w.skinAngle->value(), w.skinAngle->maximum());
    // The author field stays empty, so none of these key presses typed into it.
    QCOMPARE(w.skinAuthorName->text(), QString());

    // F5 toggles playback, and the button text shows the state: Stop while playing, Play when
    // stopped.
    QTest::keyClick(&w, Qt::Key_F5);
    QCOMPARE(w.skinPlayButton->text(), QStringLiteral("Stop"));
    QTest::keyClick(&w, Qt::Key_F5);
    QCOMPARE(w.skinPlayButton->text(), QStringLiteral("Play"));

    // Paste starts disabled. Ctrl+Shift+C copies the offsets and must enable both the paste button
    // and the paste action.
    QVERIFY(!w.pasteOffsetsAction->isEnabled());
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w.skinOffsetPaste->isEnabled());
    QVERIFY(w.pasteOffsetsAction->isEnabled());

    // Clearing drops the dialogs recorded so far, so shown[0] is the one opened by this shortcut.
    dialogs.clear();
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!dialogs.shown.isEmpty());
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Pick your spritesheet"));

    // "Process Skin" on an empty form stops at its first check.
    dialogs.clear();
    QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(!dialogs.shown.isEmpty());
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error!"));
}

void TestKeyboard::mnemonicsUniquePerMenu()
{
    WorkDir dir;
    MainWindow w;
    QStringList titles;
    // Lower-cases the character after the first '&' that is followed by something other than '&',
    // so "&File" gives "f". Text without a mnemonic gives an empty string.
    const auto letterOf = [](const QString& text) {
        const int at = text.indexOf(QRegularExpression("&[^&]"));
        return at < 0 ? QString() : text.mid(at + 1, 1).toLower();
    };
    QStringList menuLetters;
    for (QAction* menuAction : w.menuBar()->actions()) {
        titles << menuAction->text().remove('&');
        menuLetters << letterOf(menuAction->text());
        QStringList letters;
        // Separators carry no text and are skipped. Every other item must have a letter, unique
        // within its own menu, though letters may repeat across menus.
        for (QAction* action : menuAction->menu()->actions()) {
            if (action->isSeparator())
                continue;
            const QString letter = letterOf(action->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(action->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(action->text()));
            letters << letter;
        }
    }
    // Titles are compared with their '&' removed and in menu-bar order.
    QCOMPARE(titles, (QStringList{"File", "Edit", "Sprite", "Help"}));
    // removeDuplicates returns how many entries it dropped, so 0 means every menu title has a
    // distinct letter.
    QCOMPARE(menuLetters.removeDuplicates(), 0);
}

void TestKeyboard::helpListsEveryKey()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.keyboardShortcutsAction->trigger();
    // Triggering the action must fill keyboardShortcutsWindow with a visible HelpWindow. The cast
    // yields null otherwise, and the QVERIFY stops there.
    auto* help = dynamic_cast<HelpWindow*>(w.keyboardShortcutsWindow.data());
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Keyboard Shortcuts"));
    QStringList listed;
    // Each table row becomes "keys = description", the same form the literal checks below use.
    for (int row = 0; row < help->table->rowCount(); ++row)
        listed << help->table->item(row, 0)->text() + " = " + help->table->item(row, 1)->text();
    // Shortcuts are gathered from the window's own actions and from the File, Edit and Help menus.
    QList<QAction*> actions = w.actions();
    for (QMenu* menu : {w.fileMenu, w.editMenu, w.helpMenu})
        actions << menu->actions();
    int keyed = 0;
    for (QAction* action : qAsConst(actions)) {
        for (const QKeySequence& key : action->shortcuts()) {
            ++keyed;
            const QString text = key.toString(QKeySequence::NativeText);
            // The match is by substring. A row listing "Ctrl+Shift+Z, Ctrl+Y" therefore covers
            // both keys, and a key counts as listed wherever it appears.
            const bool found = std::any_of(listed.cbegin(), listed.cend(),
                                           [&](const QString& row) { return row.contains(text); });
            QVERIFY2(found, qPrintable(text + " for " + action->text()));
        }
    }
    // With at least 18 shortcuts counted, the loop cannot pass with next to nothing checked.
    QVERIFY(keyed >= 18);
    QVERIFY(listed.contains("Ctrl+Z = Undo"));
    QVERIFY(listed.contains("Ctrl+Shift+Z, Ctrl+Y = Redo"));
    QVERIFY(listed.contains("Ctrl+N = New Project"));
    QVERIFY(listed.contains("Alt+Right = Next Frame"));
    QVERIFY(listed.contains("Ctrl+B = Process Skin"));
}

void TestKeyboard::aboutNamesVersionLicenceAddress()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    // ScriptedDialogs records the message box instead of showing it, so exactly one record must
    // result.
    w.aboutAction->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("About Morvadel"));
    const QString text = dialogs.shown[0].text;
    // The version and homepage macros are joined to literals at compile time, so the build must
    // define them as string literals. The text must open with the application's name followed by
    // the version.
    QVERIFY2(text.startsWith(QStringLiteral("Morvadel " MORVADEL_VERSION)), qPrintable(text));
    QVERIFY(text.contains("GNU General Public License, version 3 or later"));
    QVERIFY(text.contains(QStringLiteral(MORVADEL_HOMEPAGE)));
    QVERIFY(QStringLiteral(MORVADEL_HOMEPAGE).startsWith("https://"));
}

// QTEST_MAIN supplies main(), which creates the application object and runs the slots. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
