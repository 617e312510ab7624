// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "app/cornerplacement.h"
#include "app/spritesheetwindow.h"
#include "skin/skininput.h"
#include "slicer/scratchfolder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("Morvadel"));
    layout = new QGridLayout;
    // Made first so that widgets shown while the columns are built have a
    // parent and never open as windows of their own.
    widget = new QWidget;

    buildAttributesColumn();
    layout->addLayout(skinAttributesLayout, 0, 0, 2, 1);

    processSkinButton = new QPushButton(QStringLiteral("Process Skin"));
    connect(processSkinButton, &QPushButton::pressed, this, &MainWindow::processSkin);
    processSkinButton->setMinimumWidth(640);
    layout->addWidget(processSkinButton, 2, 0, 1, 1);

    skinDictionary = skinproject::defaultGrid();
    skinFrameButton = skinproject::defaultFrameList();
    skinFrameName = skinFrameButton.first();
    skinImgTrue = readPreviewImage(skinproject::firstPreviewImage);
    skinRotationChoice = skinproject::defaultRotationMode;
    skinRotator = new QVBoxLayout;
    buildFrameRows();
    buildPreviewRows();
    buildOffsetRows();
    layout->addLayout(skinRotator, 0, 1, 2, 1);

    buildSpritesheetRow();
    layout->addLayout(spritesheetLayout, 2, 1, 1, 1);

    layout->setRowStretch(1, 0);
    layout->setRowStretch(0, 1);

    widget->setLayout(layout);
    setCentralWidget(widget);
    buildFileMenu();
    connectImportCommands();
    connectCheckCommands();
    connectProjectCommands();

    placeAtCorner(this);
    show();
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    // A link in the scratch folder's place leads to a folder of the user's,
    // which keeps everything but the slicer's own files.
    scratchfolder::empty(QStringLiteral(".tempassets"));
    event->accept();
}

SkinInput MainWindow::skinInput() const
{
    SkinInput input;
    input.authorName = skinAuthorName->text();
    input.displayName = skinDisplayName->text();
    input.spriteName = skinSpriteName->text();
    input.crouchSpriteName = skinCrouchSpriteName->text();
    input.className = skinClassName->text();
    input.genderWord = genderChoice;
    input.mugshotSpriteName = skinMugshotSpriteName->text();
    input.mugshotPath = skinMugshotTrueName;
    input.frames = skinFrameButton;
    input.grid = skinDictionary;
    input.offsets = skinOffsets;
    input.rotationMode = skinRotationChoice;
    input.invert = skinInvert->isChecked();
    input.frameKinds = skinFrameKinds;
    input.sounds = {skinLandTrueName,  skinHLandTrueName,   skinPainTrueName, skinCritTrueName,
                    skinDeathTrueName, skinCritDieTrueName, skinJumpTrueName, skinTauntTrueName};
    return input;
}
