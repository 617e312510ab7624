// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "app/cornerplacement.h"
#include "app/eventhook.h"
#include "app/spritesheetwindow.h"
#include "editor/screenfit.h"
#include "skin/skininput.h"
#include "slicer/scratchfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

// The decorations a shown window has, as far as the toolkit knows them.
QMargins frameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

}  // namespace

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
    // On a screen smaller than the layout the contents scroll; on one that
    // holds it the area is the layout's own size and shows no bars.
    scrollArea = new QScrollArea;
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(widget);
    setCentralWidget(scrollArea);
    buildFileMenu();
    connectImportCommands();
    connectCheckCommands();
    connectProjectCommands();
    buildEditAndHelpMenus();
    buildSpriteMenu();

    // Wherever the focus goes, by key or otherwise, the control comes into
    // view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget->isAncestorOf(now))
            scrollArea->ensureWidgetVisible(now, 8, 8);
    });
    // The offsets panel scrolls with the rest: opening it grows the window
    // where the screen has room, and folding it gives that back.
    auto grownBy = std::make_shared<QSize>();
    connect(skinOffsetsToggle, &QToolButton::toggled, this, [this, grownBy](bool open) {
        if (isMaximized() || isFullScreen())
            return;
        if (!open) {
            resize(size() - *grownBy);
            *grownBy = QSize();
            return;
        }
        widget->layout()->activate();
        const QSize before = size();
        const QSize wanted =
            fitToScreen(isVisible() ? frameOf(this) : screenfit::guessedFrame, false);
        resize(before.expandedTo(wanted));
        *grownBy = size() - before;
        QTimer::singleShot(0, this, [this] { scrollArea->ensureWidgetVisible(skinOffsetsPanel); });
    });

    const QSize opened = fitToScreen(screenfit::guessedFrame, true);
    resize(opened);
    // The decorations are known once the window is on the screen: a window
    // still at the size it opened at then takes the room they really leave.
    auto fitted = std::make_shared<bool>(false);
    new EventHook(this, [this, fitted, opened](QEvent* event) {
        if (*fitted || event->type() != QEvent::Paint || !windowHandle()
            || !windowHandle()->isExposed())
            return false;
        *fitted = true;
        QTimer::singleShot(0, this, [this, opened] {
            if (size() == opened && !isMaximized() && !isFullScreen())
                resize(fitToScreen(frameOf(this), true));
        });
        return false;
    });
    placeAtCorner(this);
    show();
}

QSize MainWindow::fitToScreen(const QMargins& frame, bool setMinimum)
{
    const QScreen* screen = this->screen();
    const QSize room = screenfit::room(screen->availableGeometry(), frame);
    const QSize bar(0, menuBar()->sizeHint().height());
    // The preview keeps its size wherever the screen can hold it at all.
    skinImg->setMinimumSize(
        QSize(640, 480).boundedTo(room - bar - QSize(2, 2) * layout->contentsMargins().left()));
    widget->layout()->activate();
    const QSize natural = widget->sizeHint() + bar;
    const QSize minimum = widget->minimumSizeHint() + bar;
    // The size the toolkit gives a window of this layout: the preferred one
    // within two thirds of the screen, never below the minimum.
    const QSize usual = natural.boundedTo(screen->geometry().size() * 2 / 3).expandedTo(minimum);
    if (setMinimum)
        setMinimumSize(minimum.boundedTo(room));
    const int extent = scrollArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                        scrollArea->verticalScrollBar());
    return screenfit::scrolledSize(usual - bar, room - bar, extent) + bar;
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
    input.referencePath = skinReferencePath;
    return input;
}
