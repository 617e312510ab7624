// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history through the real window: each kind of change is one
// step that undo takes back and redo brings again, in the project and on
// screen; bursts of typing and nudging join; the modified mark follows the
// history; New and opening start it afresh.
#include "app/mainwindow.h"
#include "app/spritesheetwindow.h"
#include "editor/anglerules.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/workdir.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Each test slot builds its own WorkDir and MainWindow as locals, so no window, undo stack or file
// carries over from one slot to the next; each _data slot feeds rows to the slot of the same stem.
class TestUndo : public QObject {
    Q_OBJECT

private slots:
    void oneStep_data();
    void oneStep();
    void burstsJoin_data();
    void burstsJoin();
    void nudgeThereAndBackLeavesNoStep();
    void stepsInOrder();
    void modifiedMarkFollowsHistory();
    void neverSavedSkinShowsMark();
    void newProjectAndOpenStartEmpty();
    void fieldUndoKeyReachesWindow();
    void redoAfterSaveFindsFiles();
};

namespace {

// Resolves against whatever directory is current when it is called. Dialog answers and the paths
// kept in skinDictionary are absolute, so the tests compare against this and not against the bare
// relative name.
QString abs(const QString& path)
{
    return QDir::current().absoluteFilePath(path);
}

// What the window shows of the project, control by control.
QStringList view(MainWindow& w)
{
    // The two snapshots taken around a step are compared entry by entry, so the order of this list
    // must stay fixed and both must come from this function.
    QStringList shown;
    for (QLineEdit* field : {w.skinAuthorName, w.skinDisplayName, w.skinSpriteName,
                             w.skinCrouchSpriteName, w.skinClassName, w.skinMugshotSpriteName})
        shown << field->text();
    for (QLabel* label :
         {w.skinLandName, w.skinHLandName, w.skinPainName, w.skinCritName, w.skinDeathName,
          w.skinCritDieName, w.skinJumpName, w.skinTauntName, w.skinMugshotName})
        shown << label->text();
    // checkedId() is -1 when no button in a group is checked, so losing a selection shows up as a
    // change too.
    shown << QString::number(w.buttongroup1->checkedId())
          << QString::number(w.buttongroup2->checkedId())
          << (w.skinInvert->isChecked() ? "inverted" : "not inverted");
    QStringList frames;
    // Only visible buttons count, so a button that stays behind hidden after its frame is removed
    // does not appear.
    for (QPushButton* button : qAsConst(w.skinFrameButtonList))
        if (!button->isHidden())
            frames << button->text();
    // The frames go in as one comma-joined entry, so the list keeps the same length whatever the
    // number of frames, and the positions of the later entries do not shift.
    shown << frames.join(',') << w.skinFrameLabel->text() << w.skinAngleLabel->text();
    shown << QString::number(w.skinOffsetX->value()) << QString::number(w.skinOffsetY->value());
    return shown;
}

void showOffsets(MainWindow& w)
{
    // Both toggles are set, because every offset-editing kind in oneStep and burstsJoin runs this
    // before its first nudge, drag or click.
    w.skinOffsetsToggle->setChecked(true);
    w.skinOffsetsShown->setChecked(true);
}

void drag(QWidget* preview, QPoint from, QPoint to)
{
    // The press lands at from, then four moves go at quarter steps, then the release comes at to.
    // For example, (300,200) to (340,260) moves through (310,215), (320,230), (330,245) and
    // (340,260), so the release has no jump. sendEvent delivers each event before it returns.
    QMouseEvent press(QEvent::MouseButtonPress, from, preview->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &press);
    // During the moves the button field is NoButton and the buttons state is LeftButton, as in a
    // real drag. A handler that checks buttons() sees the button still held.
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + (to - from) * i / 4;
        QMouseEvent move(QEvent::MouseMove, at, preview->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, preview->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &release);
}

bool writeSheet(const QString& path)
{
    // The sheet is 20 by 12 and transparent, with one opaque block covering x 3 to 9 and y 2 to 6
    // (7 by 5 pixels). It returns whether the save worked, so callers can QVERIFY it.
    QImage sheet(QSize(20, 12), QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    for (int y = 2; y < 7; ++y)
        for (int x = 3; x < 10; ++x)
            sheet.setPixel(x, y, qRgba(30, 160, 90, 255));
    return sheet.save(path);
}

// A click on the button's box, where a radio button or check box takes it.
void clickBox(QAbstractButton* button)
{
    // QTest::mouseClick clicks the widget centre by default, which on a wide button can fall on
    // its text. Here x 6 at half the height is used.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

void typeInto(QWidget* field, const QString& text)
{
    // Focus goes to the field before the keys, as a click into it would. The burst tests rely on
    // focus moving between fields to split typing into steps.
    field->setFocus();
    QTest::keyClicks(field, text);
}

// Names the skin "Fox" and saves it as fox.json, the saved state the
// modified mark and the history are measured from.
void saveAsFox(MainWindow& w, ScriptedDialogs& dialogs)
{
    // This makes one typing step before the save, so the saved state sits at history index 1.
    // modifiedMarkFollowsHistory and redoAfterSaveFindsFiles count their undos from that.
    typeInto(w.skinDisplayName, "Fox");
    // The answer is queued before the trigger, because the save dialog is asked during trigger().
    dialogs.saveFileAnswers << abs("fox.json");
    w.saveProjectAction->trigger();
}

}  // namespace

// kind picks the setup and the action in oneStep, and name is the exact undo text the step must
// carry. Two rows share "Pain Sound(s)" and two share "Paste Offsets", because they reach one
// command by different paths.
void TestUndo::oneStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("typing") << "typing"
                            << "Typing in Author Name";
    QTest::newRow("required field") << "display"
                                    << "Typing in Skin Display Name";
    QTest::newRow("sounds") << "sounds"
                            << "Pain Sound(s)";
    QTest::newRow("sounds cancelled") << "sounds cancelled"
                                      << "Pain Sound(s)";
    QTest::newRow("mugshot") << "mugshot"
                             << "Mugshot Sprite";
    QTest::newRow("gender") << "gender"
                            << "Gender";
    QTest::newRow("add frame") << "add frame"
                               << "Add Frame";
    QTest::newRow("remove frame") << "remove frame"
                                  << "Remove Frame";
    QTest::newRow("rotation mode") << "rotation"
                                   << "Rotations";
    QTest::newRow("invert") << "invert"
                            << "Invert Rotation";
    QTest::newRow("pick from the sheet") << "pick"
                                         << "Pick Sprite";
    QTest::newRow("import") << "import"
                            << "Import Sprites";
    QTest::newRow("nudge") << "nudge"
                           << "Nudge Offsets";
    QTest::newRow("drag") << "drag"
                          << "Drag Offsets";
    QTest::newRow("offset field") << "offset field"
                                  << "Offset X";
    QTest::newRow("apply to all frames") << "apply frames"
                                         << "Apply to All Frames";
    QTest::newRow("apply to all angles") << "apply angles"
                                         << "Apply to All Angles";
    QTest::newRow("reset") << "reset"
                           << "Reset";
    QTest::newRow("paste offsets") << "paste"
                                   << "Paste Offsets";
    QTest::newRow("paste offsets by key") << "paste key"
                                          << "Paste Offsets";
    QTest::newRow("align to anchors") << "align"
                                      << "Align to Anchors";
    QTest::newRow("offset preset") << "preset"
                                   << "Apply Preset";
    QTest::newRow("a frame's own rotations") << "frame kind"
                                             << "Rotations of Frame A";
}

// The row's preparation runs first. Then the model, the view and the step count are captured, the
// action is done, and exactly one named step must appear. Then undo and redo must each bring both
// the model and the view back, by each of the four routes: Ctrl+Z, Ctrl+Shift+Z, the Undo action
// and Ctrl+Y.
void TestUndo::oneStep()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // These files give the sound and mugshot rows existing paths to choose. Both are written with
    // writePng, whatever their extension.
    QVERIFY(WorkDir::writePng("sound/ouch.wav", 1, 1));
    QVERIFY(WorkDir::writePng("face.png", 32, 32));

    // What the step needs before it, not part of the step.
    if (kind == "sounds cancelled") {
        // The pain sound is set directly and startHistory() makes that the baseline, not a step.
        // The click below has no answer queued, and the row still expects the project to change by
        // one named step.
        w.skinPainTrueName = QStringList{abs("sound/ouch.wav")};
        w.skinPainName->setText("[ouch.wav]");
        w.startHistory();
    }
    if (kind == "pick") {
        // The sheet is opened before the snapshot, so the opening itself is not counted and only
        // the pick is measured.
        QVERIFY(writeSheet("sheet.png"));
        dialogs.openFileAnswers << abs("sheet.png");
        w.spritesheetButton->click();
        QVERIFY(w.w);
    }
    if (kind == "nudge" || kind == "drag" || kind == "offset field" || kind.startsWith("apply")
        || kind == "reset" || kind.startsWith("paste") || kind == "align" || kind == "preset")
        showOffsets(w);
    // Sprites of the user's own in frames A to C; the two whose offsets the
    // user set are the anchors of an alignment, the third is placed by it.
    if (kind == "align") {
        // Three sprites of the user's own are written, each at 12 by 20. They are keyed by frame
        // letter plus "0", the key form the offsets below use too.
        for (const QString frame : {"A", "B", "C"}) {
            const QString file = "own/" + frame + ".png";
            QVERIFY(WorkDir::writePng(file, 12, 20));
            w.skinDictionary[frame + "0"].first = abs(file);
        }
        // A0 and B0 share the offset (3, 25). refreshOffsetsView() shows it, and startHistory()
        // makes this the state undo returns to.
        w.skinOffsets["A0"][0] = SpriteOffset{3, 25};
        w.skinOffsets["B0"][0] = SpriteOffset{3, 25};
        w.refreshOffsetsView();
        w.startHistory();
    }
    // Shift+Left and Up move the current sprite's offset away from its start, so apply, reset and
    // paste have something to carry or clear. These nudges make their own step, which is counted
    // before steps is read below.
    if (kind.startsWith("apply") || kind == "reset" || kind.startsWith("paste")) {
        w.skinImg->setFocus();
        QTest::keyClick(w.skinImg, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(w.skinImg, Qt::Key_Up);
    }
    if (kind.startsWith("paste")) {
        // The moved offset is copied, then another frame is selected, so the paste changes a
        // sprite that differs from the copy.
        w.skinOffsetCopy->click();
        w.skinFrame->setValue(3);
    }
    // Focus goes back to the preview, so the nudge row's arrow keys reach it and no field keeps
    // focus across the snapshot.
    w.skinImg->setFocus();
    const SkinInput before = w.skinInput();
    const QStringList viewBefore = view(w);
    // This is the step count at this point, not zero, because some preparations above already made
    // steps.
    const int steps = w.undoStack->count();

    if (kind == "typing") {
        typeInto(w.skinAuthorName, "Grim");
    } else if (kind == "display") {
        typeInto(w.skinDisplayName, "Blue Fox");
        // The backspace joins the typing before it, leaving "Blue Fo" in the field as one step,
        // not two.
        QTest::keyClick(w.skinDisplayName, Qt::Key_Backspace);
    } else if (kind == "sounds") {
        dialogs.openFilesAnswers << QStringList{abs("sound/ouch.wav")};
        QTest::mouseClick(w.skinPainButton, Qt::LeftButton);
    } else if (kind == "sounds cancelled") {
        // No open-files answer is queued here, unlike the sounds row.
        QTest::mouseClick(w.skinPainButton, Qt::LeftButton);
    } else if (kind == "mugshot") {
        dialogs.openFileAnswers << abs("face.png");
        QTest::mouseClick(w.skinMugshotButton, Qt::LeftButton);
    } else if (kind == "gender") {
        clickBox(w.genderFemale);
    } else if (kind == "add frame") {
        typeInto(w.skinFrameToAdd, "Q");
        QTest::mouseClick(w.skinFrameAddButton, Qt::LeftButton);
    } else if (kind == "remove frame") {
        typeInto(w.skinFrameToAdd, "B");
        QTest::mouseClick(w.skinFrameRemoveButton, Qt::LeftButton);
    } else if (kind == "rotation") {
        clickBox(w.skinRotations8);
    } else if (kind == "invert") {
        clickBox(w.skinInvert);
    } else if (kind == "pick") {
        QTest::mouseClick(w.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    } else if (kind == "import") {
        QVERIFY(WorkDir::writePng("in/IMPSA1.png", 8, 8));
        QVERIFY(WorkDir::writePng("in/IMPSB1.png", 8, 8));
        QVERIFY(WorkDir::writePng("in/IMPSQ1.png", 8, 8));
        // The three files are imported in one pick. The Success box title confirms that the import
        // ran before the step is checked.
        dialogs.openFilesAnswers << QStringList{abs("in/IMPSA1.png"), abs("in/IMPSB1.png"),
                                                abs("in/IMPSQ1.png")};
        QTest::keyClick(&w, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(dialogs.shown.last().title, QStringLiteral("Success!"));
    } else if (kind == "nudge") {
        // Five Right presses and a Shift+Down must merge into the single step that the row
        // expects.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(w.skinImg, Qt::Key_Right);
        QTest::keyClick(w.skinImg, Qt::Key_Down, Qt::ShiftModifier);
    } else if (kind == "drag") {
        drag(w.skinImg, QPoint(300, 200), QPoint(340, 260));
    } else if (kind == "offset field") {
        w.skinOffsetX->setFocus();
        // selectAll() makes the typed "17" replace the old value, and Return commits it as one
        // step.
        w.skinOffsetX->selectAll();
        QTest::keyClicks(w.skinOffsetX, "17");
        QTest::keyClick(w.skinOffsetX, Qt::Key_Return);
    } else if (kind == "apply frames") {
        QTest::mouseClick(w.skinApplyFrames, Qt::LeftButton);
    } else if (kind == "apply angles") {
        QTest::mouseClick(w.skinApplyAngles, Qt::LeftButton);
    } else if (kind == "reset") {
        QTest::mouseClick(w.skinOffsetReset, Qt::LeftButton);
    } else if (kind == "paste") {
        QTest::mouseClick(w.skinOffsetPaste, Qt::LeftButton);
    } else if (kind == "paste key") {
        QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (kind == "align") {
        QTest::mouseClick(w.skinAlignButton, Qt::LeftButton);
    } else if (kind == "preset") {
        w.skinPresetKind->setCurrentIndex(2);
        QTest::mouseClick(w.skinPresetApply, Qt::LeftButton);
    } else if (kind == "frame kind") {
        // aboutToShow is emitted by hand so the menu builds its actions without being opened; the
        // action is then taken by position.
        emit w.frameKindMenu->aboutToShow();
        w.frameKindMenu->actions().at(3)->trigger();  // eight rotations of its own
    }

    const SkinInput after = w.skinInput();
    const QStringList viewAfter = view(w);
    // The step must change the project, not only add to the stack, or the undo comparisons below
    // would prove nothing.
    QVERIFY(after != before);
    QCOMPARE(w.undoStack->count(), steps + 1);
    QCOMPARE(w.undoStack->undoText(), name);
    QCOMPARE(w.undoAction->text(), "&Undo " + name);
    QVERIFY(w.undoAction->isEnabled());
    QVERIFY(!w.redoAction->isEnabled());

    // The shortcut goes to the window, so it tests the key binding and not just the stack.
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w.skinInput() == before);
    QCOMPARE(view(w), viewBefore);
    QCOMPARE(w.redoAction->text(), "&Redo " + name);
    QVERIFY(w.redoAction->isEnabled());
    // The keys that follow make no step of their own.
    QCOMPARE(w.undoStack->count(), steps + 1);

    // The redo must restore both the model and the view captured after the step.
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w.skinInput() == after);
    QCOMPARE(view(w), viewAfter);
    // The action and the keys are mixed, so every route is shown to drive the same stack.
    w.undoAction->trigger();
    QVERIFY(w.skinInput() == before);
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(w.skinInput() == after);
    QCOMPARE(w.undoStack->count(), steps + 1);
    // The sheet's selector stays through undo and redo.
    if (kind == "pick")
        QVERIFY(w.w && w.w->isVisible());
}

// One field's typing joins into one step, and moving to another field starts a new one. Returning
// to the first field after the second makes a third step, not a join with the first. Nudges of one
// sprite join, a change of sprite splits them, a drag between nudges splits them into three, and
// each drag is its own step.
void TestUndo::burstsJoin_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("steps");
    QTest::newRow("typing in one field") << "one field" << 1;
    QTest::newRow("typing in two fields") << "two fields" << 2;
    QTest::newRow("back to the first field") << "back again" << 3;
    QTest::newRow("nudges of one sprite") << "nudges" << 1;
    QTest::newRow("nudges of two sprites") << "two sprites" << 2;
    QTest::newRow("nudges around a drag") << "drag between" << 3;
    QTest::newRow("two drags") << "two drags" << 2;
}

void TestUndo::burstsJoin()
{
    QFETCH(QString, kind);
    QFETCH(int, steps);
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    showOffsets(w);
    const SkinInput start = w.skinInput();
    // The helper alternates Left and Up, starting with Left. Focus is set again each time, because
    // a drag or a frame key in between may have moved it.
    const auto nudges = [&w](int n) {
        w.skinImg->setFocus();
        for (int i = 0; i < n; ++i)
            QTest::keyClick(w.skinImg, i % 2 ? Qt::Key_Up : Qt::Key_Left);
    };
    if (kind == "one field") {
        typeInto(w.skinAuthorName, "Grimble");
        QTest::keyClick(w.skinAuthorName, Qt::Key_Backspace);
    } else if (kind == "two fields" || kind == "back again") {
        typeInto(w.skinAuthorName, "Grim");
        QTest::keyClick(w.skinAuthorName, Qt::Key_Tab);
        // The row depends on the tab order leading from the author name to the display name.
        QCOMPARE(QApplication::focusWidget(), w.skinDisplayName);
        QTest::keyClicks(w.skinDisplayName, "Fox");
        if (kind == "back again")
            typeInto(w.skinAuthorName, "ble");
    } else if (kind == "nudges") {
        nudges(6);
    } else if (kind == "two sprites") {
        nudges(3);
        // The window starts on frame A, and Alt+Right moves to B, so the second run of nudges is
        // on another sprite.
        QTest::keyClick(&w, Qt::Key_Right, Qt::AltModifier);  // next frame
        QCOMPARE(w.skinFrameName, QStringLiteral("B"));
        nudges(3);
    } else if (kind == "drag between") {
        nudges(3);
        drag(w.skinImg, QPoint(300, 200), QPoint(320, 240));
        nudges(3);
    } else if (kind == "two drags") {
        drag(w.skinImg, QPoint(300, 200), QPoint(320, 240));
        drag(w.skinImg, QPoint(320, 240), QPoint(380, 240));
    }
    // Exactly steps undos must land back on the start. This shows the counted steps hold every
    // change.
    QCOMPARE(w.undoStack->count(), steps);
    for (int i = 0; i < steps; ++i)
        w.undoStack->undo();
    QVERIFY(w.skinInput() == start);
}

void TestUndo::nudgeThereAndBackLeavesNoStep()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    showOffsets(w);
    w.skinImg->setFocus();
    // The four nudges cancel out. Either outcome is accepted, but the step count must match
    // whether the input still equals startProject.
    QTest::keyClick(w.skinImg, Qt::Key_Left);
    QTest::keyClick(w.skinImg, Qt::Key_Down);
    QTest::keyClick(w.skinImg, Qt::Key_Up);
    QTest::keyClick(w.skinImg, Qt::Key_Right);
    // Back where it was, but now "set here": the project differs from the
    // start only if the offsets it names differ.
    if (w.skinInput() == w.startProject) {
        QCOMPARE(w.undoStack->count(), 0);
        QVERIFY(!w.undoAction->isEnabled());
    } else {
        QCOMPARE(w.undoStack->count(), 1);
    }
}

void TestUndo::stepsInOrder()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Three steps of different kinds are made in order, and the in-between inputs are kept to
    // check each undo lands on them.
    typeInto(w.skinAuthorName, "Grim");
    const SkinInput typed = w.skinInput();
    clickBox(w.genderOther);
    const SkinInput chosen = w.skinInput();
    clickBox(w.skinRotations1);
    QCOMPARE(w.undoStack->count(), 3);
    w.undoStack->undo();
    QVERIFY(w.skinInput() == chosen);
    w.undoStack->undo();
    QVERIFY(w.skinInput() == typed);
    // Undoing the gender choice brings back the button that was checked before it.
    QVERIFY(w.genderMale->isChecked());
    // A new step drops what was undone.
    typeInto(w.skinClassName, "X");
    // Two steps: the kept typing and the new class name; the undone gender and rotation steps are
    // gone, so redo has nothing.
    QCOMPARE(w.undoStack->count(), 2);
    QVERIFY(!w.redoAction->isEnabled());
    w.undoStack->undo();
    w.undoStack->undo();
    QVERIFY(w.skinInput() == w.startProject);
    QVERIFY(!w.undoAction->isEnabled());
    // When nothing is left to undo, the action text loses its step name.
    QCOMPARE(w.undoAction->text(), QStringLiteral("&Undo"));
}

void TestUndo::modifiedMarkFollowsHistory()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    saveAsFox(w, dialogs);
    // "[*]" is the title placeholder that Qt fills from isWindowModified().
    QCOMPARE(w.windowTitle(), QStringLiteral("fox.json[*]"));
    QVERIFY(!w.isWindowModified());

    // From the saved state (one step), gender makes two and typing makes three. Undo goes to two
    // (modified), then to one (clean), then to zero (before the save, modified). Redo goes back to
    // one (clean), then to two (modified).
    clickBox(w.genderFemale);
    QVERIFY(w.isWindowModified());
    typeInto(w.skinAuthorName, "Grim");
    QVERIFY(w.isWindowModified());
    w.undoStack->undo();
    QVERIFY(w.isWindowModified());
    w.undoStack->undo();
    QVERIFY(!w.isWindowModified());  // back at the saved state
    QVERIFY(!w.projectModified());
    w.undoStack->undo();  // before the save
    QVERIFY(w.isWindowModified());
    w.undoStack->redo();
    QVERIFY(!w.isWindowModified());
    w.undoStack->redo();
    QVERIFY(w.isWindowModified());
    // Closing asks only when the state is not the saved one.
    w.undoStack->undo();
    dialogs.clear();
    QVERIFY(w.close());
    QCOMPARE(dialogs.boxes(), QStringList());
}

void TestUndo::neverSavedSkinShowsMark()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A new, unchanged project shows the plain program name with no file part and no mark.
    QCOMPARE(w.windowTitle(), QStringLiteral("Morvadel"));
    QVERIFY(!w.isWindowModified());
    typeInto(w.skinSpriteName, "BLS7");
    // Once the project differs from the start, the title names it Untitled and shows the mark.
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - Morvadel"));
    QVERIFY(w.isWindowModified());
    w.undoStack->undo();
    // Undoing back to the start brings the plain title back.
    QCOMPARE(w.windowTitle(), QStringLiteral("Morvadel"));
    QVERIFY(!w.isWindowModified());
}

void TestUndo::newProjectAndOpenStartEmpty()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    saveAsFox(w, dialogs);
    typeInto(w.skinAuthorName, "Grim");
    clickBox(w.skinRotations8);

    // Cancel keeps everything, history included.
    dialogs.clear();
    // No answer is queued for the save question, and the test expects this to leave the fields and
    // all three steps (Fox, Grim, eight rotations) in place.
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(dialogs.boxes(), QStringList{"question: Save changes to the skin project?"});
    QCOMPARE(w.skinAuthorName->text(), QStringLiteral("Grim"));
    QCOMPARE(w.undoStack->count(), 3);

    dialogs.clear();
    // Discard answers the save question, so New resets to the start: the default class name, five
    // rotations, no file path and an empty history.
    dialogs.questionAnswers << QMessageBox::Discard;
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(w.skinInput() == w.startProject);
    QCOMPARE(w.skinClassName->text(), skinproject::defaultClassName);
    QVERIFY(w.skinRotations5->isChecked());
    QCOMPARE(w.windowTitle(), QStringLiteral("Morvadel"));
    QCOMPARE(w.windowFilePath(), QString());
    QCOMPARE(w.undoStack->count(), 0);
    QVERIFY(!w.undoAction->isEnabled());

    // The typing makes the project modified, so the open asks the save question first. That is why
    // Discard is queued ahead of the file answer.
    typeInto(w.skinAuthorName, "Other");
    dialogs.questionAnswers << QMessageBox::Discard;
    dialogs.openFileAnswers << abs("fox.json");
    w.openProjectAction->trigger();
    QCOMPARE(w.skinDisplayName->text(), QStringLiteral("Fox"));
    // Opening a file starts a fresh history that is marked unmodified.
    QCOMPARE(w.undoStack->count(), 0);
    QVERIFY(!w.isWindowModified());
}

void TestUndo::fieldUndoKeyReachesWindow()
{
    WorkDir dir;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    clickBox(w.genderOther);
    typeInto(w.skinAuthorName, "Grim");
    // Inside the field Ctrl+Z is the window's: the whole burst goes, then
    // the step before it.
    QTest::keyClick(w.skinAuthorName, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.skinAuthorName->text(), QString());
    QTest::keyClick(w.skinAuthorName, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w.genderMale->isChecked());
    // Two redos bring back both steps in order.
    QTest::keyClick(w.skinAuthorName, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(w.skinAuthorName, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.skinAuthorName->text(), QStringLiteral("Grim"));
    QVERIFY(w.genderOther->isChecked());
}

void TestUndo::redoAfterSaveFindsFiles()
{
    WorkDir dir;
    ScriptedDialogs dialogs;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(writeSheet("sheet.png"));
    dialogs.openFileAnswers << abs("sheet.png");
    w.spritesheetButton->click();
    // The key is the current frame with the digit anglerules gives for angle 0, the entry the pick
    // writes into.
    const QString key = w.skinFrameName + QString::number(anglerules::angleDigit(0));
    QTest::mouseClick(w.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    const QString picked = w.skinDictionary.value(key).first;
    // The pick stores a path to a piece cut from the sheet. After the save the same entry points
    // under fox-files/.
    QVERIFY(picked.contains("spritesheet_piece"));
    saveAsFox(w, dialogs);
    QVERIFY(w.skinDictionary.value(key).first.startsWith(abs("fox-files/")));

    // Back before the pick and forward again: every path named is a file.
    w.undoStack->undo();
    w.undoStack->undo();
    QVERIFY(!w.skinDictionary.value(key).first.contains("spritesheet_piece"));
    w.undoStack->redo();
    // The redo restores the piece path from before the save, and that file must still exist.
    QCOMPARE(w.skinDictionary.value(key).first, picked);
    QVERIFY(QFileInfo(picked).isFile());
    w.undoStack->redo();
    QVERIFY(QFileInfo(w.skinDictionary.value(key).first).isFile());
    // Both redos end at the saved state, so the project counts as unmodified.
    QVERIFY(!w.projectModified());
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
