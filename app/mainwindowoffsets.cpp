// SPDX-License-Identifier: GPL-3.0-or-later
// The offsets part of the frame-and-angle column: "Show Offsets" draws the
// preview as the game places the sprite; the panel below edits the offsets
// of the grid images, lays an onion skin under the sprite, plays the frames
// at the game's pace; "Advance after pick" walks the angles while picking.
// The rules live in OffsetEdits, OffsetPreview, AnimationClock and fastfill.

#include "app/eventhook.h"
#include "app/gridslots.h"
#include "app/mainwindow.h"
#include "editor/anglerules.h"
#include "editor/animationclock.h"
#include "editor/fastfill.h"
#include "editor/offsetedits.h"
#include "skin/grabchunk.h"
#include "skin/offsetrule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using gridslots::editsOf;
using gridslots::pathOf;
using gridslots::readImage;
using gridslots::refillFrameChoice;

// The first entry of the onion skin choice. Index 0 there means the frame before the current one,
// not a frame of that name.
const QString previousFrameText = QStringLiteral("Previous Frame");

// Every frame at start; a range of the whole list grows with it.
void refillApplyRange(MainWindow& w)
{
    // The range counts as whole while the choices are still empty or run from first to last.
    // Example: frames A to D are chosen A to D, and after E is added the refill moves To onto E,
    // while a range of B to C keeps its texts.
    const bool whole = w.skinApplyFrom->count() == 0
                       || (w.skinApplyFrom->currentIndex() == 0
                           && w.skinApplyTo->currentIndex() == w.skinApplyTo->count() - 1);
    const QStringList& frames = w.skinFrameButton;
    refillFrameChoice(w.skinApplyFrom, frames,
                      whole ? frames.value(0) : w.skinApplyFrom->currentText());
    refillFrameChoice(w.skinApplyTo, frames,
                      whole ? frames.value(frames.size() - 1) : w.skinApplyTo->currentText());
    // The indexes are set again after the refill so that a whole range sits exactly on the first
    // and last entries.
    if (whole) {
        w.skinApplyFrom->setCurrentIndex(0);
        w.skinApplyTo->setCurrentIndex(frames.size() - 1);
    }
}

// The slot of another frame that the game draws in the view of `slot`: a
// frame of one picture shows its one picture in every view.
GridSlot sameView(const MainWindow& w, const QString& frame, const GridSlot& slot)
{
    // The key's first character is the frame and the rest is the angle. Example: slot "A3" and
    // frame "B" give "B3" when B's kind is not 1, and "B0" when it is.
    const int kind = gridslots::kindOf(w, frame);
    return {frame + (kind == 1 ? QStringLiteral("0") : slot.key.mid(1)), slot.posture};
}

// An edit by the user's hand: it adds to the change "Relative" applies,
// and a view drawn mirrored on the other side takes it along.
template <typename Edit>
void userEdit(MainWindow& w, Edit edit)
{
    // The offset before the edit is taken first so that skinOffsetChangeMade can record how far
    // this slot moved. The edit itself runs on the OffsetEdits that editsOf returns.
    const GridSlot slot = gridslots::current(w);
    OffsetEdits edits = editsOf(w);
    const SpriteOffset before = edits.effective(slot);
    edit(edits);
    w.skinOffsetChangeMade.moved(slot, before, edits.effective(slot));
    // Runs after the move is recorded and uses the kind of the current frame, so the mirrored
    // partner follows the new offset.
    edits.keepPairMirrored(slot, w.currentFrameKind());
}

// In mode 5 the three views between front and back stand for their mirror
// side too; the engine draws that side flipped.
bool mirroredView(const MainWindow& w)
{
    // Example: with the box checked and a frame of kind 5, digit 2 gives 2 % 4 = 2 and is drawn
    // mirrored; digits 0 and 4 give 0 and are not.
    const int digit = anglerules::angleDigit(w.skinAngle->value());
    return w.skinMirrorShown->isChecked() && w.currentFrameKind() == 5 && digit % 4 != 0;
}

bool playing(const MainWindow& w)
{
    // The null check covers calls made before buildOffsetRows creates the timer. A stopped timer
    // counts as not playing.
    return w.skinPlayTimer && w.skinPlayTimer->isActive();
}

QSize fitSize(const QList<PreviewLayer>& layers)
{
    // A default QSize is invalid, so the first image's size replaces it, and an empty list returns
    // that invalid size. Example: 20x30 and 40x10 give 40x30.
    QSize size;
    for (const PreviewLayer& layer : layers)
        size = size.expandedTo(layer.image.size());
    return size;
}

QString captionOf(const SpriteOffset& offset)
{
    return QStringLiteral("x %1   y %2").arg(offset.x).arg(offset.y);
}

// Made without a parent; it gets one when added to a layout that belongs to a widget.
QPushButton* button(const QString& text)
{
    return new QPushButton(text);
}

}  // namespace

// Lays out the toggle row and the hidden panel, fills the frame choices, creates the play timer
// and connects every control. refreshOffsetsView returns at once while skinOffsetsShown is still
// null, so refreshes that come before this do nothing.
void MainWindow::buildOffsetRows()
{
    skinOffsetsLayout = new QHBoxLayout;
    // Being checkable, with its arrow turned by the toggled handler below, the button works as the
    // fold of the panel.
    skinOffsetsToggle = new QToolButton;
    skinOffsetsToggle->setText(QStringLiteral("Offsets and Animation"));
    skinOffsetsToggle->setCheckable(true);
    skinOffsetsToggle->setArrowType(Qt::RightArrow);
    skinOffsetsToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    skinOffsetsToggle->setAutoRaise(true);
    skinOffsetsShown = new QCheckBox(QStringLiteral("Show Offsets"));
    skinAdvanceAfterPick = new QCheckBox(QStringLiteral("Advance after pick"));
    skinAdvanceAfterPick->setToolTip(
        QStringLiteral("Each pick moves on to the next angle, and after the last angle to the "
                       "next frame"));
    skinOffsetsLayout->addWidget(skinOffsetsToggle);
    skinOffsetsLayout->addWidget(skinOffsetsShown);
    skinOffsetsLayout->addWidget(skinAdvanceAfterPick);
    skinOffsetsLayout->addStretch();
    // The panel itself is added to skinRotator only after all its rows are built.
    skinRotator->addLayout(skinOffsetsLayout);

    // Parented to widget at once, so the nested layouts and their widgets have an owner before the
    // panel reaches skinRotator.
    skinOffsetsPanel = new QWidget(widget);
    auto* panel = new QVBoxLayout(skinOffsetsPanel);
    panel->setContentsMargins(0, 0, 0, 0);

    auto* fields = new QHBoxLayout;
    skinOffsetX = new QSpinBox;
    skinOffsetY = new QSpinBox;
    for (QSpinBox* field : {skinOffsetX, skinOffsetY}) {
        field->setRange(-GrabChunk::limit, GrabChunk::limit);
        // Without keyboard tracking a value is sent only when typing ends, by Enter or by leaving
        // the field. Otherwise typing -12 would first record an edit for -1.
        field->setKeyboardTracking(false);
    }
    skinOffsetSource = new QLabel;
    skinOffsetReset = button(QStringLiteral("Reset"));
    skinOffsetReset->setToolTip(QStringLiteral("Back to the middle of the bottom row"));
    fields->addWidget(new QLabel(QStringLiteral("X:")));
    fields->addWidget(skinOffsetX);
    fields->addWidget(new QLabel(QStringLiteral("Y:")));
    fields->addWidget(skinOffsetY);
    fields->addWidget(skinOffsetSource, 1);
    fields->addWidget(skinOffsetReset);
    panel->addLayout(fields);

    auto* clipboard = new QHBoxLayout;
    skinOffsetCopy = button(QStringLiteral("Copy Offsets"));
    skinOffsetPaste = button(QStringLiteral("Paste Offsets"));
    skinOffsetPasteX = button(QStringLiteral("Paste X Only"));
    skinOffsetPasteY = button(QStringLiteral("Paste Y Only"));
    for (QPushButton* b : {skinOffsetCopy, skinOffsetPaste, skinOffsetPasteX, skinOffsetPasteY})
        clipboard->addWidget(b);
    // Paste stays off until copyOffsets fills the clipboard and turns these buttons on.
    for (QPushButton* b : {skinOffsetPaste, skinOffsetPasteX, skinOffsetPasteY})
        b->setEnabled(false);
    panel->addLayout(clipboard);

    auto* apply = new QHBoxLayout;
    skinApplyAngles = button(QStringLiteral("Apply to All Angles"));
    skinApplyFrames = button(QStringLiteral("Apply to All Frames"));
    skinApplyAbsolute = new QRadioButton(QStringLiteral("Absolute"));
    skinApplyRelative = new QRadioButton(QStringLiteral("Relative"));
    skinApplyAbsolute->setToolTip(QStringLiteral("The others get these offsets"));
    skinApplyRelative->setToolTip(
        QStringLiteral("The others move as this sprite moved since it was shown"));
    // The group, owned by the panel, makes the two choices exclusive. Absolute is the starting
    // choice.
    auto* applyGroup = new QButtonGroup(skinOffsetsPanel);
    applyGroup->addButton(skinApplyAbsolute);
    applyGroup->addButton(skinApplyRelative);
    skinApplyAbsolute->setChecked(true);
    // Shows the total of skinOffsetChangeMade, which a relative apply adds to the other slots.
    skinOffsetChange = new QLabel;
    apply->addWidget(skinApplyAngles);
    apply->addWidget(skinApplyFrames);
    apply->addWidget(skinApplyAbsolute);
    apply->addWidget(skinApplyRelative);
    apply->addWidget(skinOffsetChange, 1);
    panel->addLayout(apply);

    // A row of its own under the buttons: beside them the panel grew wider
    // than a 1366 px screen leaves it, and the window had to scroll sideways.
    auto* applyRange = new QHBoxLayout;
    skinApplyFrom = new QComboBox;
    skinApplyTo = new QComboBox;
    skinApplyOtherKinds = new QCheckBox(QStringLiteral("Frames of Other Rotations Too"));
    skinApplyOtherKinds->setToolTip(
        QStringLiteral("With every frame chosen, also those whose rotation kind differs"));
    applyRange->addWidget(new QLabel(QStringLiteral("Frames From:")));
    applyRange->addWidget(skinApplyFrom);
    applyRange->addWidget(new QLabel(QStringLiteral("To:")));
    applyRange->addWidget(skinApplyTo);
    applyRange->addWidget(skinApplyOtherKinds);
    applyRange->addStretch();
    panel->addLayout(applyRange);

    auto* onion = new QHBoxLayout;
    skinOnionShown = new QCheckBox(QStringLiteral("Onion Skin"));
    skinOnionFrame = new QComboBox;
    skinMirrorShown = new QCheckBox(QStringLiteral("Show Mirrored Side"));
    skinMirrorShown->setToolTip(
        QStringLiteral("With 5 rotations, draw the angle as the game draws its other side"));
    onion->addWidget(skinOnionShown);
    onion->addWidget(skinOnionFrame);
    onion->addWidget(skinMirrorShown);
    onion->addStretch();
    panel->addLayout(onion);

    auto* animation = new QHBoxLayout;
    skinPlayButton = button(QStringLiteral("Play"));
    skinPlayTics = new QSpinBox;
    // The tic count goes to AnimationClock, which turns it and the elapsed time into the frame
    // that is due.
    skinPlayTics->setRange(1, 350);
    skinPlayTics->setValue(4);
    skinPlayFrom = new QComboBox;
    skinPlayTo = new QComboBox;
    animation->addWidget(skinPlayButton);
    animation->addWidget(new QLabel(QStringLiteral("Tics per Frame:")));
    animation->addWidget(skinPlayTics);
    animation->addWidget(new QLabel(QStringLiteral("From:")));
    animation->addWidget(skinPlayFrom);
    animation->addWidget(new QLabel(QStringLiteral("To:")));
    animation->addWidget(skinPlayTo);
    animation->addStretch();
    panel->addLayout(animation);

    // previousFrameText leads the list, so index 0 always means the frame before the current one;
    // it is also the starting choice.
    refillFrameChoice(skinOnionFrame, QStringList{previousFrameText} + skinFrameButton,
                      previousFrameText);
    // The play range starts as the whole list. An empty list gives empty texts here.
    refillFrameChoice(skinPlayFrom, skinFrameButton, skinFrameButton.value(0));
    refillFrameChoice(skinPlayTo, skinFrameButton,
                      skinFrameButton.value(skinFrameButton.size() - 1));
    buildAlignRows();
    refillApplyRange(*this);
    // Hidden until the toggle opens it, so refreshOffsetsView skips its work for a user who never
    // asks for offsets.
    skinOffsetsPanel->hide();
    skinRotator->addWidget(skinOffsetsPanel);

    // Single shot: animationTick restarts it each time with the wait until the next change,
    // measured on skinPlayClock, so late timeouts do not add up over a long run. PreciseTimer asks
    // for millisecond accuracy.
    skinPlayTimer = new QTimer(this);
    skinPlayTimer->setSingleShot(true);
    skinPlayTimer->setTimerType(Qt::PreciseTimer);

    // The arrow points down while the panel is open. The refresh fills the panel the first time it
    // is shown.
    connect(skinOffsetsToggle, &QToolButton::toggled, this, [this](bool open) {
        skinOffsetsToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        skinOffsetsPanel->setVisible(open);
        refreshOffsetsView();
    });
    connect(skinOffsetsShown, &QCheckBox::stateChanged, this, &MainWindow::updateOffsetsShown);
    // A setValue from a refresh runs under a QSignalBlocker, so only values the user enters reach
    // offsetFieldEdited.
    connect(skinOffsetX, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MainWindow::offsetFieldEdited);
    connect(skinOffsetY, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MainWindow::offsetFieldEdited);
    // These buttons act on press, before the button is released.
    connect(skinOffsetReset, &QPushButton::pressed, this, &MainWindow::resetOffsets);
    connect(skinOffsetCopy, &QPushButton::pressed, this, &MainWindow::copyOffsets);
    // The axes travel as an int, and pasteOffsets casts them back to OffsetEdits::Axes.
    connect(skinOffsetPaste, &QPushButton::pressed, this,
            [this] { pasteOffsets(int(OffsetEdits::Axes::Both)); });
    connect(skinOffsetPasteX, &QPushButton::pressed, this,
            [this] { pasteOffsets(int(OffsetEdits::Axes::XOnly)); });
    connect(skinOffsetPasteY, &QPushButton::pressed, this,
            [this] { pasteOffsets(int(OffsetEdits::Axes::YOnly)); });
    connect(skinApplyAngles, &QPushButton::pressed, this, &MainWindow::applyOffsetsToAngles);
    connect(skinApplyFrames, &QPushButton::pressed, this, &MainWindow::applyOffsetsToFrames);
    // Any change to the onion, mirror or play range rebuilds the layers, since each change selects
    // other images or offsets.
    for (QCheckBox* box : {skinOnionShown, skinMirrorShown})
        connect(box, &QCheckBox::stateChanged, this, &MainWindow::refreshOffsetsView);
    connect(skinOnionFrame, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::refreshOffsetsView);
    for (QComboBox* box : {skinPlayFrom, skinPlayTo})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &MainWindow::refreshOffsetsView);
    connect(skinPlayButton, &QPushButton::pressed, this, &MainWindow::playAnimation);
    connect(skinPlayTimer, &QTimer::timeout, this, &MainWindow::animationTick);

    // Only these reach the window's member: the preview also hears of its
    // own destruction, which comes after the window's.
    new EventHook(skinImg, [this](QEvent* event) {
        // Only the listed event types reach offsetsPreviewEvent. Every other type returns false at
        // once.
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress: return offsetsPreviewEvent(event);
        default: return false;
        }
    });
}

void MainWindow::updateOffsetsShown(int state)
{
    // The preview takes the keyboard only while it edits offsets; otherwise
    // the arrow keys stay with the sliders as before.
    skinImg->setFocusPolicy(state == Qt::Checked ? Qt::StrongFocus : Qt::NoFocus);
    // The refresh builds the layers that the paint draws. The update repaints even when the
    // refresh returned early, so unchecking the box redraws the preview without the layers.
    refreshOffsetsView();
    skinImg->update();
}

// Refills the choices from the current frame list and rebuilds the layers of the current slot: the
// onion skin first, the current sprite last. It then sets the fields and labels, and the play
// layers while an animation runs.
void MainWindow::refreshOffsetsView()
{
    // Nothing to show: a user who never opens the offsets pays no file read.
    if (!skinOffsetsShown
        || (!skinOffsetsShown->isChecked() && skinOffsetsPanel->isHidden() && !playing(*this)
            && skinPlayShown < 0))
        return;
    // The onion choice is refilled keeping its text, so a picked frame survives a change to the
    // frame list.
    const QString onionKeep = skinOnionFrame->currentText();
    refillFrameChoice(skinOnionFrame, QStringList{previousFrameText} + skinFrameButton, onionKeep);
    refillApplyRange(*this);
    refillFrameChoice(skinPlayFrom, skinFrameButton, skinPlayFrom->currentText());
    // An empty To choice, as on the first fill, takes the last frame instead of an empty text.
    refillFrameChoice(skinPlayTo, skinFrameButton,
                      skinPlayTo->count() ? skinPlayTo->currentText()
                                          : skinFrameButton.value(skinFrameButton.size() - 1));

    const GridSlot slot = gridslots::current(*this);
    OffsetEdits edits = editsOf(*this);
    const bool mirrored = mirroredView(*this);
    // Rebuilt from nothing each time. The current sprite goes last so that showEditedOffsets can
    // move it through last().
    skinOffsetLayers.clear();

    // The onion skin: the frame before in the list (the last one before the
    // first) or the frame picked, at the same angle and posture.
    if (!addToolLayers(slot, mirrored) && skinOnionShown->isChecked()) {
        QString frame = skinOnionFrame->currentText();
        // Index 0 is previousFrameText and -1 is an empty choice; both mean the frame before.
        // Example: with frames A, B, C and A current, (0 + 3 - 1) % 3 = 2 picks C. With a single
        // frame, or a current frame not in the list, the text stays empty and no onion skin is
        // drawn.
        if (skinOnionFrame->currentIndex() <= 0) {
            const int at = skinFrameButton.indexOf(skinFrameName);
            frame =
                skinFrameButton.size() > 1 && at >= 0
                    ? skinFrameButton.at((at + skinFrameButton.size() - 1) % skinFrameButton.size())
                    : QString();
        }
        // The current frame is never its own onion skin.
        if (!frame.isEmpty() && frame != skinFrameName) {
            const int kind = gridslots::kindOf(*this, frame);
            // A frame of kind 1 keeps its one picture under angle 0. Otherwise the angle comes
            // from onionAngleDigit.
            const GridSlot under{frame + (kind == 1 ? QStringLiteral("0") : onionAngleDigit(slot)),
                                 slot.posture};
            const QImage image = readImage(pathOf(*this, under));
            // A slot without a readable image adds no layer. The onion's offset comes from the
            // same edits as the current sprite's.
            if (!image.isNull())
                skinOffsetLayers.append({image, edits.effective(under), mirrored, onionOpacity()});
        }
    }
    const QImage current = skinImgTrue.toImage();
    const SpriteOffset offset = edits.effective(slot);
    // The current sprite goes in at full opacity, after the onion layer.
    if (!current.isNull())
        skinOffsetLayers.append({current, offset, mirrored, 1.0});

    {
        // Blocked so that these setValue calls do not reach offsetFieldEdited, which would record
        // a user edit and add to the change.
        const QSignalBlocker blockX(skinOffsetX);
        const QSignalBlocker blockY(skinOffsetY);
        skinOffsetX->setValue(offset.x);
        skinOffsetY->setValue(offset.y);
    }
    // The image file is read only when no offset is set here. An edit wins, then an offset chunk
    // read from the file, then the bottom-centre default.
    skinOffsetSource->setText(edits.isSet(slot) ? QStringLiteral("set here")
                                                : (GrabChunk::readFile(pathOf(*this, slot))
                                                       ? QStringLiteral("from the file")
                                                       : QStringLiteral("bottom centre")));
    skinOffsetChange->setText(QStringLiteral("Change: %1, %2")
                                  .arg(skinOffsetChangeMade.total().x)
                                  .arg(skinOffsetChangeMade.total().y));
    // Example of the clamp below: shown index 5 and a new range of 3 frames give index 2.
    if (playing(*this)) {
        // A new angle or posture plays on from where the clock stands.
        const int shown = skinPlayShown;
        skinPlayLayers.clear();
        const QStringList frames = AnimationClock::framesBetween(
            skinFrameButton, skinPlayFrom->currentText(), skinPlayTo->currentText());
        for (const QString& frame : frames) {
            const GridSlot at = sameView(*this, frame, slot);
            skinPlayLayers.append(
                {readImage(pathOf(*this, at)), edits.effective(at), mirrored, 1.0});
        }
        // -1 means there is no frame to show, and the paint then draws no layer.
        skinPlayShown = skinPlayLayers.isEmpty() ? -1 : qBound(0, shown, skinPlayLayers.size() - 1);
    }
    skinImg->update();
}

// Only what an edit of the current slot changes: the numbers and the place
// of the sprite. No file is read, so a drag repaints at once.
static void showEditedOffsets(MainWindow& w)
{
    // Reads the offset straight from skinOffsets, with a default SpriteOffset when the slot has
    // none set. The source label is given "set here" directly.
    const GridSlot slot = gridslots::current(w);
    const SpriteOffset offset =
        offsetrule::setOffset(w.skinOffsets, slot.key, slot.posture).value_or(SpriteOffset());
    // Only the last layer, the current sprite, moves; the onion skin keeps its place.
    if (!w.skinOffsetLayers.isEmpty())
        w.skinOffsetLayers.last().offset = offset;
    // Blocked for the same reason as in refreshOffsetsView: the fields must not send the value
    // back as a new edit.
    const QSignalBlocker blockX(w.skinOffsetX);
    const QSignalBlocker blockY(w.skinOffsetY);
    w.skinOffsetX->setValue(offset.x);
    w.skinOffsetY->setValue(offset.y);
    w.skinOffsetSource->setText(QStringLiteral("set here"));
    w.skinOffsetChange->setText(QStringLiteral("Change: %1, %2")
                                    .arg(w.skinOffsetChangeMade.total().x)
                                    .arg(w.skinOffsetChangeMade.total().y));
    w.skinImg->update();
}

// Returns whether the event was taken here.
bool MainWindow::offsetsPreviewEvent(QEvent* event)
{
    const auto shownNow = [this] { return skinOffsetsShown->isChecked(); };
    switch (event->type()) {
    case QEvent::Paint: {
        if (!shownNow() && !playing(*this))
            return false;
        // While playing, only the frame that is due is drawn, and an index of -1 draws nothing.
        QList<PreviewLayer> layers = skinOffsetLayers;
        if (playing(*this))
            layers = skinPlayShown >= 0 ? QList<PreviewLayer>{skinPlayLayers.at(skinPlayShown)}
                                        : QList<PreviewLayer>{};
        const QSize canvas = skinImg->contentsRect().size();
        // While playing, the fit covers every play layer, so the scale stays the same from frame
        // to frame and the sprite does not jump in size.
        const QSize fit = playing(*this) ? fitSize(skinPlayLayers) : fitSize(layers);
        // Kept in a member because drags convert mouse movement with the scale of the last paint.
        skinOffsetScale = OffsetPreview::scaleFor(canvas, fit);
        QPainter painter(skinImg);
        // Painting starts at the corner of the contents rectangle, so the widget's margins stay
        // clear.
        painter.translate(skinImg->contentsRect().topLeft());
        OffsetPreview::paint(painter, canvas, skinOffsetScale, layers,
                             layers.isEmpty() ? QString() : captionOf(layers.last().offset),
                             skinImg->palette().color(QPalette::WindowText));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag starts only with the left button, while offsets are shown and nothing plays.
        // Other presses return false.
        if (!shownNow() || playing(*this) || mouse->button() != Qt::LeftButton)
            return false;
        // Taking focus sends the next arrow keys here; the focus policy allows this only while
        // offsets are shown.
        skinImg->setFocus(Qt::MouseFocusReason);
        skinOffsetDragging = true;
        skinOffsetDragFrom = mouse->pos();
        // The drag keeps its start: each move computes the offset from this offset and the press
        // position, not from the previous move.
        skinOffsetDragStart = editsOf(*this).effective(gridslots::current(*this));
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves without the left button held are not handled, even if the dragging flag is still
        // set.
        if (!skinOffsetDragging || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const SpriteOffset moved =
            OffsetPreview::dragged(skinOffsetDragStart, skinOffsetDragFrom, mouse->pos(),
                                   skinOffsetScale, mirroredView(*this));
        const GridSlot slot = gridslots::current(*this);
        // The stored offset is compared first, so a move that changes no whole pixel records no
        // edit and causes no repaint.
        if (offsetrule::setOffset(skinOffsets, slot.key, slot.posture) != moved) {
            userEdit(*this, [&](OffsetEdits& edits) { edits.set(slot, moved); });
            showEditedOffsets(*this);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!skinOffsetDragging)
            return false;
        // Release only clears the flag, since each move has already stored its edit.
        skinOffsetDragging = false;
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!shownNow() || playing(*this))
            return false;
        // Shift moves 8 pixels per press instead of 1. Left and up are negative.
        const int step = key->modifiers() & Qt::ShiftModifier ? 8 : 1;
        switch (key->key()) {
        case Qt::Key_Left: nudgeOffsets(-step, 0); return true;
        case Qt::Key_Right: nudgeOffsets(step, 0); return true;
        case Qt::Key_Up: nudgeOffsets(0, -step); return true;
        case Qt::Key_Down: nudgeOffsets(0, step); return true;
        default: return false;
        }
    }
    default: return false;
    }
}

// The mirrored flag goes to OffsetEdits::nudge along with the step, as the drag passes it to
// OffsetPreview::dragged.
void MainWindow::nudgeOffsets(int dx, int dy)
{
    const GridSlot slot = gridslots::current(*this);
    const bool mirrored = mirroredView(*this);
    userEdit(*this, [&](OffsetEdits& edits) { edits.nudge(slot, dx, dy, mirrored); });
    showEditedOffsets(*this);
}

// Both fields are read, whichever one changed, so the slot gets the pair as shown.
void MainWindow::offsetFieldEdited()
{
    const GridSlot slot = gridslots::current(*this);
    const SpriteOffset typed{skinOffsetX->value(), skinOffsetY->value()};
    userEdit(*this, [&](OffsetEdits& edits) { edits.set(slot, typed); });
    showEditedOffsets(*this);
}

// Not done through userEdit, so the reset is not recorded as a move. A full refresh follows
// because the offset may now come from the file.
void MainWindow::resetOffsets()
{
    OffsetEdits edits = editsOf(*this);
    const GridSlot slot = gridslots::current(*this);
    edits.reset(slot);
    edits.keepPairMirrored(slot, currentFrameKind());
    // A reset ends the change in hand as an apply does.
    skinOffsetChangeMade.clear();
    refreshOffsetsView();
}

void MainWindow::copyOffsets()
{
    // The effective offset is copied, so an offset read from the file, or the default, is copied
    // too.
    skinOffsetClipboard = editsOf(*this).effective(gridslots::current(*this));
    for (QPushButton* b : {skinOffsetPaste, skinOffsetPasteX, skinOffsetPasteY})
        b->setEnabled(true);
}

void MainWindow::pasteOffsets(int axes)
{
    // Nothing happens before the first copy.
    if (!skinOffsetClipboard)
        return;
    const GridSlot slot = gridslots::current(*this);
    const SpriteOffset from = *skinOffsetClipboard;
    userEdit(*this, [&](OffsetEdits& edits) { edits.paste(slot, from, OffsetEdits::Axes(axes)); });
    showEditedOffsets(*this);
}

// Example of a relative apply: a drag of A1 by 3, -2 makes the total (3, -2) with A1 in madeAt.
// Applying to A1 through A8 then moves A2 through A8 by (3, -2) and leaves A1 as it is.
static void applyOffsets(MainWindow& w, const QList<GridSlot>& targets)
{
    const GridSlot slot = gridslots::current(w);
    OffsetEdits edits = editsOf(w);
    const bool relative = w.skinApplyRelative->isChecked();
    // The slots that made a relative change have it already.
    QList<GridSlot> others;
    for (const GridSlot& target : targets)
        if (!relative || !w.skinOffsetChangeMade.madeAt().contains(target))
            others << target;
    // A relative change moves the slot shown too unless it made the change.
    if (relative)
        edits.move(others, w.skinOffsetChangeMade.total());
    else
        edits.applyTo(slot, others, OffsetEdits::Apply::Absolute, SpriteOffset());
    // The targets may be frames of another kind. Each target's kind is looked up by its key's
    // first character in a SkinInput that holds the rotation mode and every frame's kind.
    SkinInput kinds;
    kinds.rotationMode = w.skinRotationChoice;
    kinds.frameKinds = w.skinFrameKinds;
    for (const GridSlot& target : others)
        edits.keepPairMirrored(target, kinds.kindOf(target.key.left(1)));
    // The change has gone to the others; the next one counts from here.
    w.skinOffsetChangeMade.clear();
    // The refresh shows the new offsets and a change of zero.
    w.refreshOffsetsView();
}

void MainWindow::applyOffsetsToAngles()
{
    // The targets are the angles of the current frame and posture, chosen by the frame's kind and
    // the invert box.
    const GridSlot slot = gridslots::current(*this);
    applyOffsets(*this, OffsetEdits::anglesOf(skinFrameName, slot.posture, currentFrameKind(),
                                              skinInvert->isChecked()));
}

void MainWindow::applyOffsetsToFrames()
{
    const GridSlot slot = gridslots::current(*this);
    // Refilled first, so the range read next matches the current frame list.
    refillApplyRange(*this);
    // The range is whole when From is on the first entry (or empty) and To is on the last.
    const bool whole = skinApplyFrom->currentIndex() <= 0
                       && skinApplyTo->currentIndex() == skinApplyTo->count() - 1;
    // Across every frame, an angle of one kind is not the same view in a
    // frame of another; a range chosen by hand is taken as chosen.
    const std::optional<int> onlyKind = whole && !skinApplyOtherKinds->isChecked()
                                            ? std::optional<int>(currentFrameKind())
                                            : std::nullopt;
    // The angle passed is the key after its frame letter, read as a number: "A3" gives 3.
    applyOffsets(*this, OffsetEdits::framesAt(skinInput(), skinApplyFrom->currentText(),
                                              skinApplyTo->currentText(), slot.key.mid(1).toInt(),
                                              slot.posture, onlyKind));
}

// One button both stops and starts. A running animation stops and the normal layers come back; a
// start needs at least one frame.
void MainWindow::playAnimation()
{
    if (playing(*this)) {
        skinPlayTimer->stop();
        skinPlayShown = -1;
        skinPlayLayers.clear();
        skinPlayButton->setText(QStringLiteral("Play"));
        refreshOffsetsView();
        skinImg->update();
        return;
    }
    if (skinFrameButton.isEmpty())
        return;
    skinPlayShown = 0;
    // skinPlayClock measures from here, and every frame that is due is computed from its elapsed
    // time.
    skinPlayClock.start();
    skinPlayTimer->start(int(AnimationClock::nextChangeAt(0, skinPlayTics->value())));
    skinPlayButton->setText(QStringLiteral("Stop"));
    // The refresh comes after the timer starts, because refreshOffsetsView builds the play layers
    // only while playing() is true.
    refreshOffsetsView();
}

void MainWindow::animationTick()
{
    if (skinPlayLayers.isEmpty()) {
        playAnimation();  // nothing left to play: stop
        return;
    }
    const int tics = skinPlayTics->value();
    const qint64 elapsed = skinPlayClock.elapsed();
    // The frame that is due comes from the time since the start, not from a count of ticks, so a
    // late tick does not delay later frames.
    const int due = AnimationClock::frameAt(elapsed, tics, skinPlayLayers.size());
    // Repaints only when the frame that is due changes.
    if (due != skinPlayShown) {
        skinPlayShown = due;
        skinImg->update();
    }
    const qint64 next = AnimationClock::nextChangeAt(elapsed, tics);
    // The clock is read again because time has passed in this handler. A change that is already
    // due starts at once, with a wait of 0.
    skinPlayTimer->start(int(std::max<qint64>(0, next - skinPlayClock.elapsed())));
}

// Each skinOffsets entry holds one optional offset per posture, indexed 0 and 1, and only this
// posture's offset is dropped.
void MainWindow::spritePicked()
{
    const GridSlot slot = gridslots::current(*this);
    // The new image is cut from a sheet and carries no offsets; those set
    // for the image it replaced do not fit it.
    const auto entry = skinOffsets.find(slot.key);
    if (entry != skinOffsets.end()) {
        (*entry)[size_t(slot.posture)].reset();
        // An entry with neither posture set is erased, so skinOffsets keeps no empty entries.
        if (!(*entry)[0] && !(*entry)[1])
            skinOffsets.erase(entry);
    }
    placePickedSprite();
    // The new sprite has not been moved, so no change carries over into a relative apply.
    skinOffsetChangeMade.clear();
    if (skinAdvanceAfterPick->isChecked()) {
        // If the current frame is not in the list, nothing advances.
        const int frame = skinFrameButton.indexOf(skinFrameName);
        if (frame >= 0) {
            QList<int> kinds;
            for (const QString& listed : skinFrameButton)
                kinds << gridslots::kindOf(*this, listed);
            // fastfill::next gets every frame's kind and the invert box. When it returns nothing,
            // the sliders stay where they are.
            if (const auto next =
                    fastfill::next({frame, skinAngle->value()}, kinds, skinInvert->isChecked())) {
                skinFrame->setValue(next->frame);
                skinAngle->setValue(next->angle);
            }
        }
    }
    // The refresh shows the new sprite at this slot, or the next slot after an advance.
    refreshOffsetsView();
}
