// SPDX-License-Identifier: GPL-3.0-or-later
// "Align to Anchors" in the window: a button and a switch in the offsets
// panel's rows and the "Sprite" menu. The views whose offsets the user set,
// or whose files carry a grAb chunk, are the anchors; SkinAlign predicts
// the others, and with "Align new picks" a sprite picked from a sheet into
// a rotation that has an anchor. Below them, "More Tools": presets, frame
// copies, the onion skin on both sides and a reference picture.

#include "app/dialogs.h"
#include "app/gridslots.h"
#include "app/mainwindow.h"
#include "editor/anglerules.h"
#include "editor/animationclock.h"
#include "editor/offsetpreset.h"
#include "editor/skinalign.h"
#include "skin/grabchunk.h"
#include "skin/messagetext.h"
#include "skin/offsetrule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using gridslots::imagesOf;
using gridslots::pathOf;
using gridslots::readImage;
using gridslots::refillFrameChoice;

// The row of the panel that holds `member`.
QBoxLayout* rowOf(QWidget* panel, QWidget* member)
{
    // Walks only the panel layout's direct children and returns the first box layout holding
    // `member`. It returns null when the panel has no layout, or when `member` sits deeper than
    // one row down.
    QLayout* column = panel->layout();
    for (int i = 0; column && i < column->count(); ++i) {
        auto* row = qobject_cast<QBoxLayout*>(column->itemAt(i)->layout());
        if (row && row->indexOf(member) >= 0)
            return row;
    }
    return nullptr;
}

}  // namespace

void MainWindow::buildAlignRows()
{
    // All three widgets go into rows the panel already has, so they rely on `skinAdvanceAfterPick`
    // and `skinOnionShown` being laid out first.
    skinAlignButton = new QPushButton(QStringLiteral("Align to Anchors"));
    skinAlignButton->setToolTip(
        QStringLiteral("Sprites whose offsets you set, or whose files carry offsets, stay as "
                       "they are; every other sprite is placed to match them"));
    skinAlignNewPicks = new QCheckBox(QStringLiteral("Align new picks"));
    skinAlignNewPicks->setToolTip(
        QStringLiteral("A sprite picked from a sheet is placed to match the anchors of its "
                       "rotation"));
    skinAlignStatus = new QLabel;
    // Into rows that are there already: the panel grows no taller.
    skinOffsetsLayout->insertWidget(skinOffsetsLayout->indexOf(skinAdvanceAfterPick) + 1,
                                    skinAlignNewPicks);
    // The button and status label are added only when the row holding the onion checkbox is found.
    if (QBoxLayout* onion = rowOf(skinOffsetsPanel, skinOnionShown)) {
        onion->addWidget(skinAlignButton);
        onion->addWidget(skinAlignStatus);
    }
    connect(skinAlignButton, &QPushButton::pressed, this, &MainWindow::alignToAnchors);
    // The tools panel hangs its toggle on the row of `skinOffsetReset` and appends itself below
    // the panel's rows, so it needs the panel's layout in place.
    buildToolsPanel();
}

void MainWindow::buildSpriteMenu()
{
    // Between Edit and Help, where editors keep the commands on their
    // document's content.
    spriteMenu = new QMenu(QStringLiteral("&Sprite"), this);
    // Inserting before Help's menu action puts Sprite just ahead of Help; without a Help menu it
    // goes last.
    if (helpMenu)
        menuBar()->insertMenu(helpMenu->menuAction(), spriteMenu);
    else
        menuBar()->addMenu(spriteMenu);
    alignAnchorsAction = spriteMenu->addAction(QStringLiteral("Align to &Anchors"));
    connect(alignAnchorsAction, &QAction::triggered, this, &MainWindow::alignToAnchors);
    // The frame buttons' context menu for the frame shown, from the keyboard.
    frameKindMenu = spriteMenu->addMenu(QStringLiteral("&Rotations of This Frame"));
    // The submenu is refilled each time it opens, so it lists the rotations of whichever frame
    // `skinFrameName` names at that moment. The fill right after gives it entries before it is
    // ever shown.
    connect(frameKindMenu, &QMenu::aboutToShow, this,
            [this] { fillFrameKindMenu(frameKindMenu, skinFrameName); });
    fillFrameKindMenu(frameKindMenu, skinFrameName);
}

void MainWindow::alignToAnchors()
{
    // `input` is a copy that alignAll rewrites, and alignAll also fills `skinAlignPredicted`. The
    // window's own offsets take the result only after the anchor check below.
    SkinInput input = skinInput();
    const SkinAlign::Outcome outcome = SkinAlign::alignAll(input, &skinAlignPredicted, readImage);
    // With zero anchors, `skinOffsets` is left untouched, and the message goes both to the status
    // label and to a dialog.
    if (outcome.anchors == 0) {
        const QString text =
            QStringLiteral("No anchors: every sprite keeps bottom-centre. Set the offsets of "
                           "one sprite per angle first.");
        skinAlignStatus->setText(text);
        Dialogs::current().information(this, QStringLiteral("Align to Anchors"), text,
                                       QMessageBox::Ok);
        return;
    }
    skinOffsets = input.offsets;
    skinAlignStatus->setText(QStringLiteral("Aligned %1 sprites to %2 anchors.")
                                 .arg(outcome.aligned)
                                 .arg(outcome.anchors));
    // Shown as the user's own edit would be: the change counts from here.
    skinOffsetChangeMade.clear();
    refreshOffsetsView();
}

void MainWindow::placePickedSprite()
{
    // Nothing happens until buildAlignRows has made the checkbox and the user has ticked it.
    if (!skinAlignNewPicks || !skinAlignNewPicks->isChecked())
        return;
    const GridSlot slot = gridslots::current(*this);
    const std::optional<SpriteOffset> placed =
        SkinAlign::placeNew(skinInput(), slot, skinAlignPredicted, readImage);
    if (!placed)
        return;
    // The predicted offset is written straight into the sprite's slot, indexed by key and then
    // posture.
    skinOffsets[slot.key][size_t(slot.posture)] = *placed;
    // Recording the placement among the predictions means the next placeNew call receives it with
    // the others.
    skinAlignPredicted.insert(SkinAlign::slotName(slot), *placed);
}

// The panel of further aids, opened from the offsets panel: presets, frame
// copies, the onion skin on both sides, and a reference picture.
void MainWindow::buildToolsPanel()
{
    skinToolsToggle = new QToolButton;
    skinToolsToggle->setText(QStringLiteral("More Tools"));
    skinToolsToggle->setCheckable(true);
    skinToolsToggle->setArrowType(Qt::RightArrow);
    skinToolsToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    skinToolsToggle->setAutoRaise(true);
    // The toggle joins the row holding the reset button only if rowOf finds that row.
    if (QBoxLayout* fields = rowOf(skinOffsetsPanel, skinOffsetReset))
        fields->addWidget(skinToolsToggle);

    skinToolsPanel = new QWidget(skinOffsetsPanel);
    auto* panel = new QVBoxLayout(skinToolsPanel);
    panel->setContentsMargins(0, 0, 0, 0);

    auto* range = new QHBoxLayout;
    skinRangeFrom = new QComboBox;
    skinRangeTo = new QComboBox;
    range->addWidget(new QLabel(QStringLiteral("Frames From:")));
    range->addWidget(skinRangeFrom);
    range->addWidget(new QLabel(QStringLiteral("To:")));
    range->addWidget(skinRangeTo);
    range->addStretch();
    panel->addLayout(range);

    auto* presets = new QHBoxLayout;
    skinPresetKind = new QComboBox;
    skinPresetKind->addItems(OffsetPreset::names());
    skinPresetTarget = new QComboBox;
    // The order matters: applyOffsetPreset reads index 0 as this sprite, 1 as all angles of this
    // frame, and anything else as the frame range.
    skinPresetTarget->addItems({QStringLiteral("This Sprite"), QStringLiteral("All Angles"),
                                QStringLiteral("The Frames")});
    skinPresetApply = new QPushButton(QStringLiteral("Apply Preset"));
    presets->addWidget(new QLabel(QStringLiteral("Preset:")));
    presets->addWidget(skinPresetKind);
    presets->addWidget(skinPresetTarget);
    presets->addWidget(skinPresetApply);
    presets->addStretch();
    panel->addLayout(presets);

    auto* frames = new QHBoxLayout;
    skinFrameCopy = new QPushButton(QStringLiteral("Copy Frame Offsets"));
    skinFramePaste = new QPushButton(QStringLiteral("Paste Frame Offsets"));
    // Paste stays disabled until copyFrameOffsets fills the clipboard with something.
    skinFramePaste->setEnabled(false);
    skinFramePasteTarget = new QComboBox;
    // pasteFrameOffsets treats index 0 as the current frame and any other index as the From–To
    // range.
    skinFramePasteTarget->addItems({QStringLiteral("This Frame"), QStringLiteral("The Frames")});
    skinFramePaste->setToolTip(
        QStringLiteral("Absolute: the same numbers; Relative: each view moved from its own "
                       "offsets as the copied view was"));
    frames->addWidget(skinFrameCopy);
    frames->addWidget(skinFramePaste);
    frames->addWidget(skinFramePasteTarget);
    frames->addStretch();
    panel->addLayout(frames);

    auto* onion = new QHBoxLayout;
    skinOnionBothSides = new QCheckBox(QStringLiteral("Frames Before and After"));
    skinOnionBothSides->setToolTip(
        QStringLiteral("With \"Onion Skin\": earlier frames in blue, later ones in orange"));
    skinOnionCount = new QSpinBox;
    skinOnionCount->setRange(1, 3);
    skinOnionCount->setAccessibleName(QStringLiteral("Onion Frames on Each Side"));
    skinOnionOpacity = new QSlider(Qt::Horizontal);
    // Slider values are percents. The default of 40 gives an opacity of 0.4, the same value
    // onionOpacity falls back on.
    skinOnionOpacity->setRange(10, 90);
    skinOnionOpacity->setValue(40);
    skinOnionOpacity->setToolTip(QStringLiteral("Onion skin opacity"));
    skinOnionOpacity->setAccessibleName(QStringLiteral("Onion Skin Opacity"));
    skinOnionAngle = new QComboBox;
    // Index 0 means the slot's own angle, and indices 1 to 8 stand for angles 0 to 7.
    // onionAngleDigit relies on this by subtracting one.
    skinOnionAngle->addItem(QStringLiteral("Same Angle"));
    for (int angle = 0; angle < 8; ++angle)
        skinOnionAngle->addItem(anglerules::angleCaption(angle));
    skinOnionAngle->setToolTip(QStringLiteral("The angle of the onion frame chosen by name"));
    onion->addWidget(skinOnionBothSides);
    onion->addWidget(skinOnionCount);
    onion->addWidget(new QLabel(QStringLiteral("Opacity:")));
    onion->addWidget(skinOnionOpacity);
    onion->addWidget(skinOnionAngle);
    onion->addStretch();
    panel->addLayout(onion);

    auto* reference = new QHBoxLayout;
    skinReferenceButton = new QPushButton(QStringLiteral("Reference Picture…"));
    skinReferenceRemove = new QPushButton(QStringLiteral("Remove Reference"));
    skinReferenceRemove->setEnabled(false);
    skinReferenceName = new QLabel;
    reference->addWidget(skinReferenceButton);
    reference->addWidget(skinReferenceRemove);
    reference->addWidget(skinReferenceName, 1);
    panel->addLayout(reference);

    // The panel starts hidden and is appended under the offsets rows. The cast assumes the offsets
    // panel's layout is a QVBoxLayout.
    skinToolsPanel->hide();
    static_cast<QVBoxLayout*>(skinOffsetsPanel->layout())->addWidget(skinToolsPanel);

    // Opening or closing the panel flips the arrow and refreshes the view, since the tool layers
    // depend on these controls.
    connect(skinToolsToggle, &QToolButton::toggled, this, [this](bool open) {
        skinToolsToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        skinToolsPanel->setVisible(open);
        refreshOffsetsView();
    });
    connect(skinPresetApply, &QPushButton::pressed, this, &MainWindow::applyOffsetPreset);
    connect(skinFrameCopy, &QPushButton::pressed, this, &MainWindow::copyFrameOffsets);
    connect(skinFramePaste, &QPushButton::pressed, this, &MainWindow::pasteFrameOffsets);
    connect(skinReferenceButton, &QPushButton::pressed, this, &MainWindow::chooseReferencePicture);
    connect(skinReferenceRemove, &QPushButton::pressed, this,
            [this] { setReferencePicture(QString()); });
    // Every onion control just triggers a redraw; the values are read again in addToolLayers and
    // onionOpacity.
    connect(skinOnionBothSides, &QCheckBox::stateChanged, this, &MainWindow::refreshOffsetsView);
    connect(skinOnionCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MainWindow::refreshOffsetsView);
    connect(skinOnionOpacity, &QSlider::valueChanged, this, &MainWindow::refreshOffsetsView);
    connect(skinOnionAngle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::refreshOffsetsView);
}

namespace {

// addToolLayers tints onion frames before the current one with `earlierTint` and frames after it
// with `laterTint`.
const QColor earlierTint(40, 110, 255);
const QColor laterTint(255, 140, 30);

}  // namespace

QStringList MainWindow::toolFrames() const
{
    // The range comes from the frame names in the two combos, which addToolLayers keeps refilled
    // from `skinFrameButton`.
    return AnimationClock::framesBetween(skinFrameButton, skinRangeFrom->currentText(),
                                         skinRangeTo->currentText());
}

void MainWindow::applyOffsetPreset()
{
    const GridSlot slot = gridslots::current(*this);
    const SkinInput kinds = skinInput();
    QStringList frames;
    // Case 0 leaves `frames` empty, so only the current slot is targeted. Case 1 targets every
    // angle of the shown frame, and the default targets every angle of each frame in the range.
    switch (skinPresetTarget->currentIndex()) {
    case 0: break;
    case 1: frames = QStringList{skinFrameName}; break;
    default: frames = toolFrames();
    }
    // Each frame by the views of its own kind.
    QList<GridSlot> targets;
    // The current slot is also the fallback when the frame range yields no frames.
    if (frames.isEmpty())
        targets = {slot};
    for (const QString& frame : qAsConst(frames))
        targets += OffsetEdits::anglesOf(frame, slot.posture, kinds.kindOf(frame), kinds.invert);
    const OffsetEdits::ImageOf imageOf = imagesOf(*this);
    OffsetEdits edits(skinOffsets, imageOf);
    OffsetPreset::apply(edits, OffsetPreset::Kind(skinPresetKind->currentIndex()), targets,
                        imageOf);
    // Each target's mirrored partner is brought in line after the preset, using the kind of the
    // target's frame. The frame is read as the key's first character.
    for (const GridSlot& target : qAsConst(targets))
        edits.keepPairMirrored(target, kinds.kindOf(target.key.left(1)));
    skinOffsetChangeMade.clear();
    refreshOffsetsView();
}

void MainWindow::copyFrameOffsets()
{
    OffsetEdits edits(skinOffsets, imagesOf(*this));
    // The copy covers the shown frame in the current posture, interpreted through the frame's kind
    // and the invert setting.
    skinFrameClipboard = FrameOffsets::copy(edits, skinFrameName, gridslots::current(*this).posture,
                                            currentFrameKind(), skinInvert->isChecked());
    // Paste is enabled only when the copy produced something; an empty copy disables it again.
    skinFramePaste->setEnabled(!skinFrameClipboard.isEmpty());
}

void MainWindow::pasteFrameOffsets()
{
    if (skinFrameClipboard.isEmpty())
        return;
    OffsetEdits edits(skinOffsets, imagesOf(*this));
    const QStringList frames =
        skinFramePasteTarget->currentIndex() == 0 ? QStringList{skinFrameName} : toolFrames();
    // The Relative checkbox chooses between copying the numbers as they are and moving each view
    // as the copied one moved.
    FrameOffsets::paste(edits, skinFrameClipboard, frames, gridslots::current(*this).posture,
                        skinApplyRelative->isChecked() ? OffsetEdits::Apply::Relative
                                                       : OffsetEdits::Apply::Absolute,
                        skinInput());
    skinOffsetChangeMade.clear();
    refreshOffsetsView();
}

void MainWindow::chooseReferencePicture()
{
    const QString path = Dialogs::current().getOpenFileName(
        this, QStringLiteral("Reference Picture"), QString(), QStringLiteral("PNG (*.png)"));
    // A cancelled dialog returns an empty path, which leaves the reference as it is. Only the
    // Remove button passes the empty path on.
    if (!path.isEmpty())
        setReferencePicture(path);
}

void MainWindow::setReferencePicture(const QString& path)
{
    // An empty path means removal and skips the read check. An unreadable file reports an error
    // and keeps the current reference.
    if (!path.isEmpty() && readImage(path).isNull()) {
        showError(this, QStringLiteral("Cannot read %1: %2.")
                            .arg(messagetext::quoted(path), messagetext::notPngImage()));
        return;
    }
    showReference(path);
    refreshOffsetsView();
}

void MainWindow::showReference(const QString& path)
{
    skinReferencePath = path;
    skinReferenceName->setText(skinproject::fileNameOf(path));
    // Remove is enabled exactly while a reference path is set.
    skinReferenceRemove->setEnabled(!path.isEmpty());
}

bool MainWindow::addToolLayers(const GridSlot& slot, bool mirrored)
{
    if (!skinReferencePath.isEmpty()) {
        // The reference is read from disk on every refresh. Its offset comes only from the file's
        // grAb chunk and the image size, and it is drawn unmirrored at full opacity.
        const QImage reference = readImage(skinReferencePath);
        if (!reference.isNull())
            skinOffsetLayers.append(
                {reference,
                 offsetrule::effective(std::nullopt, GrabChunk::readFile(skinReferencePath),
                                       reference.size()),
                 false, 1.0});
    }
    // Each refresh keeps the chosen From and To where possible. On first fill they default to the
    // first and last frame buttons; QStringList::value gives an empty string when there are none.
    refillFrameChoice(skinRangeFrom, skinFrameButton,
                      skinRangeFrom->count() ? skinRangeFrom->currentText() : QString(),
                      skinFrameButton.value(0));
    refillFrameChoice(skinRangeTo, skinFrameButton,
                      skinRangeTo->count() ? skinRangeTo->currentText() : QString(),
                      skinFrameButton.value(skinFrameButton.size() - 1));
    // Returns false when either onion switch is off, and true once the both-sides onion layers
    // have been considered.
    if (!skinOnionShown->isChecked() || !skinOnionBothSides->isChecked())
        return false;
    OffsetEdits edits(skinOffsets, imagesOf(*this));
    for (const OffsetPreview::OnionFrame& onion :
         OffsetPreview::onionFrames(skinFrameButton, skinFrameName, skinOnionCount->value())) {
        // The onion frame keeps the slot's angle part and posture. For example, key "B3" with
        // onion frame "A" becomes "A3".
        const GridSlot under{onion.frame + slot.key.mid(1), slot.posture};
        const QImage image = readImage(pathOf(*this, under));
        // Onion frames with no readable image are skipped, and a negative side picks the earlier
        // tint.
        if (!image.isNull())
            skinOffsetLayers.append({image, edits.effective(under), mirrored, onionOpacity(),
                                     onion.side < 0 ? earlierTint : laterTint});
    }
    return true;
}

qreal MainWindow::onionOpacity() const
{
    // Before the slider exists this falls back to 0.4. Otherwise a value of 40 becomes 0.4.
    return skinOnionOpacity ? skinOnionOpacity->value() / 100.0 : 0.4;
}

QString MainWindow::onionAngleDigit(const GridSlot& slot) const
{
    // With no combo or "Same Angle", the slot's own angle part is used. Combo index 3 becomes
    // angle 2, passed to anglerules::angleDigit.
    if (!skinOnionAngle || skinOnionAngle->currentIndex() <= 0)
        return slot.key.mid(1);
    return QString::number(anglerules::angleDigit(skinOnionAngle->currentIndex() - 1));
}
