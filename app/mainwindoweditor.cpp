// SPDX-License-Identifier: GPL-3.0-or-later
// The frame-and-angle column of the main window: the frame list with its
// buttons and slider, and the preview with its angle, rotation mode, invert
// and crouch controls. The arithmetic lives in framelist and anglerules.

#include "app/dialogs.h"
#include "app/gridslots.h"
#include "app/mainwindow.h"
#include "app/resizehook.h"
#include "app/stepbracket.h"
#include "editor/anglerules.h"
#include "editor/framelist.h"
#include "editor/previewscale.h"
#include "skin/regularfile.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return label;
}

void applyMove(QSlider* slider, const anglerules::SliderMove& move)
{
    // Each step may emit valueChanged and refresh the preview on its own.
    slider->setRange(move.range.minimum, move.range.maximum);
    if (move.value)
        slider->setValue(*move.value);
}

// "Frame E", and for a frame of a rotation kind of its own the kind, which
// the rotation buttons (the skin's mode) do not show.
QString frameCaption(const QString& frame, int ownKind)
{
    const QString caption = QStringLiteral("Frame ") + frame;
    if (ownKind == 1)
        return caption + QStringLiteral(" (1 rotation of its own)");
    if (ownKind != 0)
        return caption + QStringLiteral(" (%1 rotations of its own)").arg(ownKind);
    return caption;
}

// The name the slot shown is written as, for the posture shown.
void showLumpName(MainWindow& w)
{
    if (!w.skinLumpLabel || !w.skinInvert || !w.skinAngle)
        return;  // still being built
    const bool crouching = w.skinCrouchingShown->isChecked();
    w.skinLumpLabel->setText(anglerules::slotCaption(
        (crouching ? w.skinCrouchSpriteName : w.skinSpriteName)->text().toUpper(), w.skinFrameName,
        w.currentFrameKind(), w.skinInvert->isChecked(), w.skinAngle->value()));
}

}  // namespace

void MainWindow::buildFrameRows()
{
    skinFrameLabel = caption("Frame " + skinFrameName);
    skinRotator->addWidget(skinFrameLabel);

    skinFrame = new QSlider(Qt::Horizontal);
    skinFrame->setRange(0, framelist::sliderMaximumFor(skinFrameButton.size()));
    skinFrame->setSingleStep(1);
    connect(skinFrame, &QSlider::valueChanged, this, &MainWindow::skinFrameChanged);
    skinRotator->addWidget(skinFrame);

    skinFrameButtons = new QGridLayout;
    for (int k = 0; k < skinproject::frameCharacters.size(); ++k) {
        // Made inside the central widget: shown before the window is, a
        // button without a parent would open as a window of its own.
        auto* button = new QPushButton(widget);
        button->setObjectName(QStringLiteral("skinFrame%1").arg(k + 1));
        connect(button, &QPushButton::pressed, this, [this, button] { updateFrame(button); });
        // The frame's own rotation kind, out of the way of a user who keeps
        // every frame on the skin's mode.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this, k](const QPoint& at) {
            if (k >= skinFrameButton.size())
                return;
            QMenu menu(QStringLiteral("Rotations of Frame %1").arg(skinFrameButton.at(k)));
            fillFrameKindMenu(&menu, skinFrameButton.at(k));
            menu.exec(skinFrameButtonList.at(k)->mapToGlobal(at));
        });
        skinFrameButtons->addWidget(button, k / 5, k % 5);
        skinFrameButtonList.append(button);
    }
    updateSkinFrameButtons();
    skinRotator->addLayout(skinFrameButtons);

    skinFrameAdders = new QHBoxLayout;
    skinFrameAddButton = new QPushButton(QStringLiteral("+"));
    connect(skinFrameAddButton, &QPushButton::pressed, this, &MainWindow::addSkinFrameButton);
    skinFrameToAdd = new QLineEdit;
    skinFrameToAdd->setMaxLength(1);
    skinFrameToAdd->setPlaceholderText(framelist::nextFreeFrameCharacter(skinFrameButton));
    skinFrameRemoveButton = new QPushButton(QStringLiteral("-"));
    connect(skinFrameRemoveButton, &QPushButton::pressed, this, &MainWindow::removeSkinFrameButton);
    skinFrameAdders->addWidget(skinFrameAddButton);
    skinFrameAdders->addWidget(skinFrameToAdd);
    skinFrameAdders->addWidget(skinFrameRemoveButton);
    skinRotator->addLayout(skinFrameAdders);
}

void MainWindow::buildPreviewRows()
{
    skinCrouchingLayout = new QHBoxLayout;
    skinCrouchingLabel = new QLabel(QStringLiteral("Show Crouch Frame:"));
    skinCrouchingShown = new QCheckBox;
    connect(skinCrouchingShown, &QCheckBox::stateChanged, this, &MainWindow::updateCrouch);
    skinCrouchingLayout->addWidget(skinCrouchingLabel);
    skinCrouchingLayout->addWidget(skinCrouchingShown);
    skinRotator->addLayout(skinCrouchingLayout);

    skinImg = new QLabel;
    skinImg->setMinimumSize(640, 480);
    skinImg->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    showPreviewImage();
    // A bigger or smaller preview may take another factor; the image in
    // hand is scaled again, not read again.
    new ResizeHook(skinImg, [this] { previewResized(); });
    skinRotator->addWidget(skinImg);

    skinAngleLabel = caption(anglerules::angleCaption(0));
    skinRotator->addWidget(skinAngleLabel);
    // The lump name stands at the right end of the angle's own row, so
    // that it adds no row and every other widget keeps its place.
    skinLumpLabel = caption(QString());
    skinLumpLabel->setObjectName(QStringLiteral("skinLumpLabel"));
    skinLumpLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    auto* angleRow = new QHBoxLayout(skinAngleLabel);
    angleRow->setSizeConstraint(QLayout::SetNoConstraint);
    angleRow->setContentsMargins(0, 0, 0, 0);
    angleRow->addStretch(1);
    angleRow->addWidget(skinLumpLabel);

    const anglerules::Range range = anglerules::angleRange(skinRotationChoice, false);
    skinAngle = new QSlider(Qt::Horizontal);
    skinAngle->setRange(range.minimum, range.maximum);
    skinAngle->setSingleStep(1);
    connect(skinAngle, &QSlider::valueChanged, this, &MainWindow::updateAngle);
    skinRotator->addWidget(skinAngle);

    skinRotationsLayout = new QHBoxLayout;
    skinRotationsLabel = new QLabel(QStringLiteral("Rotations:"));
    skinRotations1 = new QRadioButton(QStringLiteral("1"));
    skinRotations5 = new QRadioButton(QStringLiteral("5"));
    skinRotations8 = new QRadioButton(QStringLiteral("8"));
    buttongroup2 = new QButtonGroup(this);
    skinRotationsLayout->addWidget(skinRotationsLabel);
    // Each button's id is its mode: a desktop may put an accelerator "&"
    // into the captions at run time.
    for (auto [button, mode] : {std::pair<QRadioButton*, int>{skinRotations1, 1},
                                {skinRotations5, 5},
                                {skinRotations8, 8}}) {
        buttongroup2->addButton(button, mode);
        skinRotationsLayout->addWidget(button);
    }
    skinRotations5->setChecked(true);
    for (QRadioButton* button : {skinRotations1, skinRotations5, skinRotations8})
        connect(button, &QRadioButton::toggled, this, [this, button] { updateRotations(button); });
    skinRotator->addLayout(skinRotationsLayout);

    skinInvertLayout = new QHBoxLayout;
    skinInvertLabel = new QLabel(QStringLiteral("Invert Rotation:"));
    skinInvert = new QCheckBox;
    connect(skinInvert, &QCheckBox::stateChanged, this, &MainWindow::updateInvert);
    skinInvertLayout->addWidget(skinInvertLabel);
    skinInvertLayout->addWidget(skinInvert);
    skinRotator->addLayout(skinInvertLayout);
    // The start slot's name, before any handler ever ran.
    showLumpName(*this);
}

void MainWindow::addSkinFrameButton()
{
    const QString typed = skinFrameToAdd->text();
    skinFrameToAdd->clear();
    switch (framelist::addFrame(skinFrameButton, typed)) {
    case framelist::AddOutcome::NothingTyped: return;
    case framelist::AddOutcome::AlreadyAdded:
        showError(this, framelist::alreadyAddedMessage);
        return;
    case framelist::AddOutcome::Invalid: showError(this, framelist::invalidMessage); return;
    case framelist::AddOutcome::Added: break;
    }
    const int value = skinFrame->value();
    skinFrame->setRange(0, framelist::sliderMaximumFor(skinFrameButton.size()));
    skinFrame->setValue(framelist::sliderPositionFor(value, skinFrameButton.size()));
    updateSkinFrameButtons();
    // The slider did not move, but the entry under it may have changed.
    skinFrameChanged();
    skinFrameToAdd->setPlaceholderText(framelist::nextFreeFrameCharacter(skinFrameButton));
}

void MainWindow::removeSkinFrameButton()
{
    const QString typed = skinFrameToAdd->text();
    skinFrameToAdd->clear();
    if (!framelist::removeFrame(skinFrameButton, typed))
        return;
    const int value = skinFrame->value();
    skinFrame->setRange(0, framelist::sliderMaximumFor(skinFrameButton.size()));
    skinFrame->setValue(framelist::sliderPositionFor(value, skinFrameButton.size()));
    updateSkinFrameButtons();
    if (!skinFrameButton.isEmpty())
        skinFrameChanged();
    skinFrameToAdd->setPlaceholderText(framelist::nextFreeFrameCharacter(skinFrameButton));
}

void MainWindow::skinFrameChanged()
{
    // With an empty list there is no entry under the slider: the last
    // current frame stays, so the preview keeps showing it and a pick still
    // has a grid entry to go to.
    const int position = skinFrame->value();
    if (position >= 0 && position < skinFrameButton.size())
        skinFrameName = skinFrameButton.at(position);
    skinFrameLabel->setText(frameCaption(skinFrameName, skinFrameKinds.value(skinFrameName, 0)));
    // A frame of another kind offers other angles; between frames of one
    // kind the slider stays where it is.
    if (!skinInvert)
        return;  // still being built
    const QSignalBlocker quiet(skinAngle);
    applyMove(skinAngle, anglerules::rotationModeChosen(currentFrameKind(), skinInvert->isChecked(),
                                                        skinAngle->value()));
    updateAngle(skinAngle->value());
}

void MainWindow::fillFrameKindMenu(QMenu* menu, const QString& frame)
{
    menu->clear();
    qDeleteAll(menu->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly));
    auto* kinds = new QActionGroup(menu);
    const int own = skinFrameKinds.value(frame, 0);
    for (const int kind : {0, 1, 5, 8}) {
        QAction* action =
            menu->addAction(kind == 0   ? QStringLiteral("As the Skin (%1)").arg(skinRotationChoice)
                            : kind == 1 ? QStringLiteral("1 Rotation of Its Own")
                                        : QStringLiteral("%1 Rotations of Its Own").arg(kind));
        action->setCheckable(true);
        action->setChecked(kind == own);
        kinds->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, frame, kind] { setFrameKind(frame, kind); });
    }
}

int MainWindow::currentFrameKind() const
{
    return gridslots::kindOf(*this, skinFrameName);
}

void MainWindow::setFrameKind(const QString& frame, int kind)
{
    const StepBracket step(*this, QStringLiteral("Rotations of Frame %1").arg(frame));
    if (kind == 0)
        skinFrameKinds.remove(frame);
    else
        skinFrameKinds.insert(frame, kind);
    if (frame == skinFrameName)
        skinFrameChanged();
    else
        refreshOffsetsView();  // an onion skin or animation may show the frame
}

void MainWindow::updateFrame(QPushButton* button)
{
    // Button k shows list entry k; its caption may carry a desktop's "&".
    const int position = skinFrameButtonList.indexOf(button);
    if (position >= 0 && position < skinFrameButton.size())
        skinFrame->setValue(position);
}

void MainWindow::updateSkinFrameButtons()
{
    for (int k = 0; k < skinFrameButtonList.size(); ++k) {
        QPushButton* button = skinFrameButtonList.at(k);
        if (k >= skinFrameButton.size()) {
            button->hide();
        } else {
            button->setText(skinFrameButton.at(k));
            button->show();
        }
    }
}

void MainWindow::updateInvert(int state)
{
    if (const auto move = anglerules::invertSwitched(currentFrameKind(), state == Qt::Checked,
                                                     skinAngle->value()))
        applyMove(skinAngle, *move);
    showLumpName(*this);
}

void MainWindow::updateRotations(QAbstractButton* b)
{
    if (!b->isChecked())
        return;
    skinRotationChoice = buttongroup2->id(b);
    applyMove(skinAngle, anglerules::rotationModeChosen(currentFrameKind(), skinInvert->isChecked(),
                                                        skinAngle->value()));
    showLumpName(*this);
}

void MainWindow::updateCrouch()
{
    updateAngle(skinAngle->value());
}

void MainWindow::updateAngle(int)
{
    const int index = skinAngle->value();
    skinAngleLabel->setText(anglerules::angleCaption(index));
    showLumpName(*this);
    const QString key = skinFrameName + QString::number(anglerules::angleDigit(index));
    const SpritePaths paths = skinDictionary.value(key);
    skinImgTrue = readPreviewImage(skinCrouchingShown->isChecked() ? paths.second : paths.first);
    showPreviewImage();
    refreshOffsetsView();
}

QPixmap MainWindow::readPreviewImage(const QString& path)
{
    // Read from disk every time, past Qt's pixmap cache: the cache knows a
    // file by its path, size and modification second, so a sprite rewritten
    // at the same size within a second would still show its old pixels.
    // A FIFO named by a project would hold the read for good.
    if (!regularfile::check(path))
        return QPixmap();
    QImageReader reader(path);
    return QPixmap::fromImage(reader.read());
}

void MainWindow::showPreviewImage()
{
    if (skinImgTrue.isNull()) {
        skinImg->clear();
        return;
    }
    const QSize shown = previewSize();
    // Enlarged pixels stay sharp; an image scaled down is smoothed.
    const Qt::TransformationMode mode =
        shown.width() >= skinImgTrue.width() ? Qt::FastTransformation : Qt::SmoothTransformation;
    skinImg->setPixmap(skinImgTrue.scaled(shown, Qt::IgnoreAspectRatio, mode));
}

QSize MainWindow::previewSize() const
{
    return previewscale::shownSize(skinImgTrue.size(), skinImg->contentsRect().size());
}

void MainWindow::previewResized()
{
    const QPixmap shown = skinImg->pixmap(Qt::ReturnByValue);
    if (!shown.isNull() && shown.size() != previewSize())
        showPreviewImage();
}
