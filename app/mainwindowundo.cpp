// SPDX-License-Identifier: GPL-3.0-or-later
// The window's undo history and its "Edit" menu. One generic hook turns
// every change of the skin project into a step: each control notes what the
// user is doing, and after each input the project is compared with the last
// step's; StepRecorder decides the step's name and which steps join.

#include "app/eventhook.h"
#include "app/gridslots.h"
#include "app/mainwindow.h"
#include "app/skinstepcommand.h"
#include "app/spritesheetwindow.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QUndoStack>

namespace {

// The grid slot the preview shows, as the offsets name it.
QString shownSlot(const MainWindow& w)
{
    const GridSlot slot = gridslots::current(w);
    return slot.key + (slot.posture == 1 ? QStringLiteral("c") : QStringLiteral("s"));
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Watches the whole program: a step is kept after every mouse button or key
// let go (by then the press that changed the project has run its handler),
// typing ends when the focus moves, and the window's Undo and Redo keys
// reach the window even inside its text fields, whose own undo would
// otherwise take them.
class StepWatch : public QObject {
public:
    explicit StepWatch(MainWindow* window) : QObject(window), window_(window)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this,
                [this] { window_->stepRecorder.endBurst(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease: window_->recordStep(); break;
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (field && field->window() == window_
                && (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
                    || (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier))) {
                // Not taken by the field: the window's shortcut runs.
                event->ignore();
                return true;
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    MainWindow* window_;
};

}  // namespace

void MainWindow::buildEditMenu()
{
    undoStack = new QUndoStack(this);
    editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    undoAction = undoStack->createUndoAction(this, QStringLiteral("&Undo"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = undoStack->createRedoAction(this, QStringLiteral("&Redo"));
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The sheet's selector and zoom windows undo a pick as the window does;
    // a modal dialog still blocks them.
    for (QAction* action : {undoAction, redoAction})
        action->setShortcutContext(Qt::ApplicationShortcut);
    editMenu->addAction(undoAction);
    editMenu->addAction(redoAction);
    editMenu->addSeparator();
    // The window's theme draws every text alike; here a command that cannot
    // run now (Undo with nothing to undo) shows greyed.
    QPalette greyed = editMenu->palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        greyed.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    editMenu->setPalette(greyed);
    copyOffsetsAction = editMenu->addAction(QStringLiteral("&Copy Offsets"));
    pasteOffsetsAction = editMenu->addAction(QStringLiteral("&Paste Offsets"));
}

void MainWindow::connectUndoCommands()
{
    stepRecorder.reset(skinInput());
    startProject = skinInput();

    // Form fields: a burst of typing in one field is one step.
    const std::pair<QLineEdit*, QLabel*> fields[] = {
        {skinAuthorName, skinAuthorNameLabel}, {skinDisplayName, skinDisplayNameLabel},
        {skinSpriteName, skinSpriteNameLabel}, {skinCrouchSpriteName, skinCrouchSpriteNameLabel},
        {skinClassName, skinClassLabel},       {skinMugshotSpriteName, skinMugshotSpriteLabel},
    };
    for (const auto& [field, label] : fields) {
        const QString caption = label->text();
        connect(field, &QLineEdit::textChanged, this, [this, caption] {
            if (showingStep)
                return;
            stepRecorder.note(stepRecorder.typing(caption));
            recordStep();
        });
    }

    // Buttons run their handlers on press; these run after them. A sound
    // row's button is named by its row.
    QHash<QPushButton*, QString> names{{skinFrameAddButton, QStringLiteral("Add Frame")},
                                       {skinFrameRemoveButton, QStringLiteral("Remove Frame")},
                                       {skinMugshotButton, skinMugshotLabel->text()}};
    const QPushButton* soundButtons[] = {skinLandButton, skinHLandButton, skinPainButton,
                                         skinCritButton, skinDeathButton, skinCritDieButton,
                                         skinJumpButton, skinTauntButton};
    for (int i = 0; i < skinproject::soundCategoryCount; ++i)
        names.insert(const_cast<QPushButton*>(soundButtons[i]),
                     skinproject::soundCategories()[size_t(i)].caption);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        connect(button, &QPushButton::pressed, this, [this, button, names] {
            stepRecorder.note(StepRecorder::command(names.value(button, button->text())));
            recordStep();
        });
    }
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
        connect(box, &QCheckBox::stateChanged, this, [this, box] {
            if (showingStep)
                return;
            stepRecorder.note(StepRecorder::command(
                box->accessibleName().isEmpty() ? box->text() : box->accessibleName()));
            recordStep();
        });
    }
    const std::pair<QButtonGroup*, QLabel*> groups[] = {{buttongroup1, genderLabel},
                                                        {buttongroup2, skinRotationsLabel}};
    for (const auto& [group, label] : groups) {
        const QString caption = label->text();
        connect(group, &QButtonGroup::idToggled, this, [this, caption](int, bool checked) {
            if (showingStep || !checked)
                return;
            stepRecorder.note(StepRecorder::command(caption));
            recordStep();
        });
    }
    for (auto [field, axis] : {std::pair<QSpinBox*, QString>{skinOffsetX, QStringLiteral("X")},
                               {skinOffsetY, QStringLiteral("Y")}}) {
        connect(field, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, axis = axis] {
            stepRecorder.note(stepRecorder.offsetField(axis, shownSlot(*this)));
            recordStep();
        });
    }

    // The preview: a drag is one step, arrow-key nudges of one sprite join.
    // Noted here, kept when the button or key is let go.
    // The type comes first: the preview's hide and show events also reach
    // this hook while the window is being destroyed, when no member may be
    // read.
    new EventHook(skinImg, [this](QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress)
            return false;
        if (!skinOffsetsShown->isChecked())
            return false;
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            stepRecorder.note(StepRecorder::command(QStringLiteral("Drag Offsets")));
        else if (event->type() == QEvent::KeyPress
                 && isArrow(static_cast<QKeyEvent*>(event)->key()))
            stepRecorder.note(StepRecorder::nudge(shownSlot(*this)));
        return false;
    });
    new StepWatch(this);
}

void MainWindow::beginStep(const QString& name)
{
    recordStep();  // what came before is a step of its own
    stepRecorder.hold();
    stepRecorder.note(StepRecorder::command(name));
}

void MainWindow::endStep()
{
    if (stepRecorder.release())
        recordStep();
}

void MainWindow::recordStep()
{
    if (showingStep || !undoStack)
        return;
    if (auto step = stepRecorder.record(skinInput()))
        undoStack->push(new SkinStepCommand(std::move(*step),
                                            [this](const SkinInput& in) { showSkinStep(in); }));
}

void MainWindow::startHistory()
{
    undoStack->clear();
    stepRecorder.reset(skinInput());
    updateModifiedMark();
}

void MainWindow::historySaved()
{
    // Saving moves the project's files: the state the history reaches by
    // redo names them where they are now.
    const SkinInput saved = skinInput();
    if (undoStack->index() > 0)
        static_cast<SkinStepCommand*>(
            const_cast<QUndoCommand*>(undoStack->command(undoStack->index() - 1)))
            ->settle(saved);
    // An archive's files stay while a step may name them.
    if (projectScratch)
        historyScratch << projectScratch;
    undoStack->setClean();
    stepRecorder.reset(saved);
}

void MainWindow::showSkinStep(const SkinInput& input)
{
    showingStep = true;
    const QString frame = skinFrameName;
    const int angle = skinAngle->value();
    // The sheet and its selector belong to the window, not to a step.
    QPointer<SpritesheetWindow> selector = w;
    w = nullptr;
    showSkinInput(input);
    w = selector;
    const int at = skinFrameButton.indexOf(frame);
    if (at > 0)
        skinFrame->setValue(at);
    if (angle >= skinAngle->minimum() && angle <= skinAngle->maximum())
        skinAngle->setValue(angle);
    stepRecorder.reset(skinInput());
    showingStep = false;
    updateModifiedMark();
}

void MainWindow::newProject()
{
    if (!settleUnsavedChanges())
        return;
    showSkinInput(startProject);
    savedProject = startProject;
    projectScratch.reset();
    showProjectFile(QString());
    startHistory();
}
