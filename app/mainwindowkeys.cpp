// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard: the keys of the editor's commands, the Tab
// order in reading order, the preview as a focus stop, a name for every
// control a screen reader announces, and the "Help" menu that lists the
// keys and tells what the program is.

#include "app/dialogs.h"
#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "app/previewfocusframe.h"

#include <QAction>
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
#include <QToolButton>

namespace {

// A caption as a screen reader should say it: no colon, no star.
QString spoken(QString caption)
{
    caption.remove('&');
    if (caption.startsWith('*'))
        caption.remove(0, 1);
    while (caption.endsWith(':'))
        caption.chop(1);
    return caption.trimmed();
}

// One step along a slider, round from the last position to the first.
void stepAround(QSlider* slider, int by)
{
    const int span = slider->maximum() - slider->minimum() + 1;
    if (span <= 1)
        return;
    slider->setValue(slider->minimum() + (slider->value() - slider->minimum() + by + span) % span);
}

QAction* windowAction(QWidget* window, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

}  // namespace

void MainWindow::buildEditAndHelpMenus()
{
    buildEditMenu();
    buildHelpMenu();
    connectKeys();
    connectUndoCommands();
    connect(newProjectAction, &QAction::triggered, this, [this] { newProject(); });
}

void MainWindow::buildHelpMenu()
{
    helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    keyboardShortcutsAction = helpMenu->addAction(QStringLiteral("&Keyboard Shortcuts"));
    keyboardShortcutsAction->setShortcut(QKeySequence::HelpContents);
    aboutAction = helpMenu->addAction(QStringLiteral("&About Morvadel"));
    aboutAction->setMenuRole(QAction::AboutRole);
    connect(keyboardShortcutsAction, &QAction::triggered, this, &MainWindow::showKeyboardShortcuts);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::connectKeys()
{
    // Keys no text field uses, so typing is never taken for a command.
    copyOffsetsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    pasteOffsetsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // The commands run as their buttons do, so each is one undo step.
    connect(copyOffsetsAction, &QAction::triggered, skinOffsetCopy, &QPushButton::click);
    connect(pasteOffsetsAction, &QAction::triggered, skinOffsetPaste, &QPushButton::click);
    pasteOffsetsAction->setEnabled(false);
    connect(skinOffsetCopy, &QPushButton::pressed, this,
            [this] { pasteOffsetsAction->setEnabled(skinOffsetPaste->isEnabled()); });

    nextFrameAction =
        windowAction(this, QStringLiteral("Next Frame"), QKeySequence(Qt::ALT | Qt::Key_Right));
    previousFrameAction =
        windowAction(this, QStringLiteral("Previous Frame"), QKeySequence(Qt::ALT | Qt::Key_Left));
    nextAngleAction =
        windowAction(this, QStringLiteral("Next Angle"), QKeySequence(Qt::ALT | Qt::Key_PageDown));
    previousAngleAction = windowAction(this, QStringLiteral("Previous Angle"),
                                       QKeySequence(Qt::ALT | Qt::Key_PageUp));
    playAction = windowAction(this, QStringLiteral("Play / Stop"), QKeySequence(Qt::Key_F5));
    processSkinAction =
        windowAction(this, QStringLiteral("Process Skin"), QKeySequence(Qt::CTRL | Qt::Key_B));
    openSpritesheetAction = windowAction(this, QStringLiteral("Open Spritesheet"),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(nextFrameAction, &QAction::triggered, this, [this] { stepAround(skinFrame, 1); });
    connect(previousFrameAction, &QAction::triggered, this, [this] { stepAround(skinFrame, -1); });
    connect(nextAngleAction, &QAction::triggered, this, [this] { stepAround(skinAngle, 1); });
    connect(previousAngleAction, &QAction::triggered, this, [this] { stepAround(skinAngle, -1); });
    connect(playAction, &QAction::triggered, skinPlayButton, &QPushButton::click);
    connect(processSkinAction, &QAction::triggered, processSkinButton, &QPushButton::click);
    connect(openSpritesheetAction, &QAction::triggered, spritesheetButton, &QPushButton::click);

    // The preview is a stop of its own while it edits offsets; a frame
    // shows when the arrow keys go to it.
    new PreviewFocusFrame(skinImg);

    // A name for each control a screen reader announces: its label's text,
    // or what it does where it has no label.
    const std::pair<QWidget*, QString> names[] = {
        {skinAuthorName, skinAuthorNameLabel->text()},
        {skinDisplayName, skinDisplayNameLabel->text()},
        {skinSpriteName, skinSpriteNameLabel->text()},
        {skinCrouchSpriteName, skinCrouchSpriteNameLabel->text()},
        {skinClassName, skinClassLabel->text()},
        {skinMugshotSpriteName, skinMugshotSpriteLabel->text()},
        {skinMugshotButton, QStringLiteral("Add Mugshot Sprite")},
        {skinFrame, QStringLiteral("Frame")},
        {skinFrameAddButton, QStringLiteral("Add Frame")},
        {skinFrameToAdd, QStringLiteral("Frame to Add or Remove")},
        {skinFrameRemoveButton, QStringLiteral("Remove Frame")},
        {skinCrouchingShown, skinCrouchingLabel->text()},
        {skinImg, QStringLiteral("Preview")},
        {skinAngle, QStringLiteral("Angle")},
        {skinInvert, skinInvertLabel->text()},
        {skinOffsetX, QStringLiteral("X")},
        {skinOffsetY, QStringLiteral("Y")},
        {skinOnionFrame, QStringLiteral("Onion Skin Frame")},
        {skinPlayTics, QStringLiteral("Tics per Frame")},
        {skinPlayFrom, QStringLiteral("From")},
        {skinPlayTo, QStringLiteral("To")},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(spoken(name));
    const QPushButton* soundButtons[] = {skinLandButton, skinHLandButton, skinPainButton,
                                         skinCritButton, skinDeathButton, skinCritDieButton,
                                         skinJumpButton, skinTauntButton};
    for (int i = 0; i < skinproject::soundCategoryCount; ++i)
        const_cast<QPushButton*>(soundButtons[i])
            ->setAccessibleName(QStringLiteral("Add %1").arg(
                spoken(skinproject::soundCategories()[size_t(i)].caption)));
    for (QLabel* label : {skinAuthorNameLabel, skinDisplayNameLabel, skinSpriteNameLabel,
                          skinCrouchSpriteNameLabel, skinClassLabel, skinMugshotSpriteLabel}) {
        // The label leads to its field, as a reader walking the window expects.
        for (QLineEdit* field : {skinAuthorName, skinDisplayName, skinSpriteName,
                                 skinCrouchSpriteName, skinClassName, skinMugshotSpriteName})
            if (field->accessibleName() == spoken(label->text()))
                label->setBuddy(field);
    }

    // Reading order: the attributes column top to bottom, the frame and
    // preview column, then the bottom row. Buttons hidden or disabled are
    // passed over by Tab on their own.
    QList<QWidget*> order{
        skinAuthorName,  skinDisplayName,       skinSpriteName,    skinCrouchSpriteName,
        skinClassName,   skinLandButton,        skinHLandButton,   skinPainButton,
        skinCritButton,  skinDeathButton,       skinCritDieButton, skinJumpButton,
        skinTauntButton, skinMugshotSpriteName, skinMugshotButton, genderMale,
        genderFemale,    genderOther,           skinFrame};
    for (QPushButton* button : qAsConst(skinFrameButtonList))
        order << button;
    order << skinFrameAddButton << skinFrameToAdd << skinFrameRemoveButton << skinCrouchingShown
          << skinImg << skinAngle << skinRotations1 << skinRotations5 << skinRotations8
          << skinInvert << skinOffsetsToggle << skinOffsetsShown << skinAdvanceAfterPick
          << skinOffsetX << skinOffsetY << skinOffsetReset << skinOffsetCopy << skinOffsetPaste
          << skinOffsetPasteX << skinOffsetPasteY << skinApplyAngles << skinApplyFrames
          << skinApplyAbsolute << skinApplyRelative << skinOnionShown << skinOnionFrame
          << skinMirrorShown << skinPlayButton << skinPlayTics << skinPlayFrom << skinPlayTo
          << processSkinButton << spritesheetButton << spritesheetButton2;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    skinAuthorName->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showKeyboardShortcuts()
{
    QList<HelpWindow::Row> rows;
    const auto add = [&rows](QAction* action) {
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        if (!keys.isEmpty())
            rows.append({keys.join(QStringLiteral(", ")),
                         spoken(action->text()).remove(QChar(0x2026)).trimmed()});
    };
    for (QMenu* menu : {fileMenu, editMenu, helpMenu})
        for (QAction* action : menu->actions())
            add(action);
    for (QAction* action : actions())
        add(action);
    // Undo and Redo name their step in the menu; here they are general.
    for (HelpWindow::Row& row : rows)
        for (const QString& word : {QStringLiteral("Undo"), QStringLiteral("Redo")})
            if (row.second.startsWith(word))
                row.second = word;
    rows.append({QStringLiteral("Tab, Shift+Tab"), QStringLiteral("Next / previous control")});
    rows.append({QStringLiteral("Arrow keys"),
                 QStringLiteral("In the preview with Show Offsets: nudge the offsets by 1")});
    rows.append({QStringLiteral("Shift+Arrow keys"),
                 QStringLiteral("In the preview with Show Offsets: nudge the offsets by 8")});
    rows.append({QStringLiteral("Arrow keys"),
                 QStringLiteral("On a slider or a choice (gender, rotations): move it")});
    rows.append({QStringLiteral("Space"), QStringLiteral("Press the button or switch in focus")});
    rows.append(
        {QStringLiteral("Alt+letter"), QStringLiteral("Open a menu by its underlined letter")});

    if (!keyboardShortcutsWindow)
        keyboardShortcutsWindow = new HelpWindow(this, rows);
    keyboardShortcutsWindow->show();
    keyboardShortcutsWindow->raise();
    keyboardShortcutsWindow->activateWindow();
}

void MainWindow::showAbout()
{
    Dialogs::current().information(
        this, QStringLiteral("About Morvadel"),
        QStringLiteral("Morvadel %1\n\nAssembles player skins for ZDoom-family games from "
                       "sprites, sounds and a few names.\n\nLicence: GNU General Public License, "
                       "version 3 or later.\n\n%2")
            .arg(QStringLiteral(MORVADEL_VERSION), QStringLiteral(MORVADEL_HOMEPAGE)),
        QMessageBox::Ok);
}
