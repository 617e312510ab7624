#include "app/mainwindow.h"

#include "packager/skininput.h"
#include "slicer/spritesheetwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSlider>
#include <QCheckBox>
#include <QLineEdit>

MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("Morvadel"));
    layout = new QGridLayout;

    buildAttributesColumn();
    layout->addLayout(skinAttributesLayout, 0, 0, 2, 1);

    processSkinButton = new QPushButton(QStringLiteral("Process Skin"));
    connect(processSkinButton, &QPushButton::pressed, this, &MainWindow::processSkin);
    processSkinButton->setMinimumWidth(640);
    layout->addWidget(processSkinButton, 2, 0, 1, 1);

    skinDictionary = skinproject::defaultGrid();
    skinFrameButton = skinproject::defaultFrameList();
    skinFrameName = skinFrameButton.first();
    skinImgTrue = QPixmap(skinproject::firstPreviewImage);
    skinRotationChoice = skinproject::defaultRotationMode;
    skinRotator = new QVBoxLayout;
    buildFrameRows();
    buildPreviewRows();
    layout->addLayout(skinRotator, 0, 1, 2, 1);

    buildSpritesheetRow();
    layout->addLayout(spritesheetLayout, 2, 1, 1, 1);

    layout->setRowStretch(1, 0);
    layout->setRowStretch(0, 1);

    widget = new QWidget;
    widget->setLayout(layout);
    setCentralWidget(widget);

    // Asking for the corner before the window is mapped marks the position
    // as the program's own choice, which window managers then keep; the
    // entry point moves the window there once more after it is shown.
    move(0, 0);
    show();
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Names that begin with a dot are not ours; sub-folders are never made
    // by the program and stay.
    QDir scratch(QStringLiteral(".tempassets"));
    if (scratch.exists()) {
        const QStringList names =
            scratch.entryList({QStringLiteral("*")}, QDir::Files | QDir::System, QDir::Name);
        for (const QString& name : names)
            QFile::remove(scratch.filePath(name));
    }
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
    input.rotationMode = skinRotationChoice;
    input.invert = skinInvert->isChecked();
    input.sounds = {skinLandTrueName,  skinHLandTrueName,   skinPainTrueName, skinCritTrueName,
                    skinDeathTrueName, skinCritDieTrueName, skinJumpTrueName, skinTauntTrueName};
    return input;
}
