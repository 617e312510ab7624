// SPDX-License-Identifier: GPL-3.0-or-later
// "Import Sprites…" and PNG files dropped on the window: SpriteImport reads
// the names; this puts the result into the form, the grid, the offsets,
// the frame list and the rotation switches, and shows one box about it.

#include "app/dialogs.h"
#include "app/eventhook.h"
#include "app/mainwindow.h"
#include "app/stepbracket.h"
#include "app/waitcursor.h"
#include "editor/framelist.h"
#include "editor/spriteimport.h"
#include "slicer/scratchfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QUrl>

namespace {

// Passed in every SpriteImport request as the folder the import may write into.
const QString scratchFolder = QStringLiteral(".tempassets");

// Collects local file paths from a drag's MIME data. Null data, data without URLs, and non-local
// URLs all add nothing, so the result may be empty.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

// True if at least one path ends in ".png" in any letter case. A drop that mixes PNGs with other
// files still counts.
bool anyPng(const QStringList& paths)
{
    return std::any_of(paths.begin(), paths.end(), [](const QString& path) {
        return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    });
}

}  // namespace

void MainWindow::connectImportCommands()
{
    connect(importSpritesAction, &QAction::triggered, this, &MainWindow::importSpritesDialog);
    // Without this flag the window would get no drag events for the hook to see.
    setAcceptDrops(true);
    // Drags and drops only: the hook outlives the window's own destructor.
    new EventHook(this, [this](QEvent* event) {
        // The hook takes an event only when it is a drag-enter or drop and windowDropEvent
        // accepted it. Every other event goes on as usual.
        return (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)
               && windowDropEvent(event);
    });
}

// Returning false leaves the event unhandled, so a drag with no PNG is never accepted.
bool MainWindow::windowDropEvent(QEvent* event)
{
    if (event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (!anyPng(droppedFiles(enter->mimeData())))
            return false;
        enter->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // Every local path goes on to the import, including any non-PNG ones beside the PNG that
        // made the drop accepted.
        const QStringList paths = droppedFiles(drop->mimeData());
        if (!anyPng(paths))
            return false;
        drop->acceptProposedAction();
        // After the drop has ended: the box must not open inside the
        // platform's drag-and-drop loop.
        QTimer::singleShot(0, this, [this, paths] { importSprites(paths); });
        // The paths are captured by value; the drop event itself is gone by the time the timer
        // fires.
        return true;
    }
    return false;
}

void MainWindow::importSpritesDialog()
{
    const QStringList paths = Dialogs::current().getOpenFileNames(
        this, QStringLiteral("Import Sprites"), QString(), QStringLiteral("PNG Files (*.png)"));
    // A cancelled picker returns an empty list, and nothing is imported.
    if (!paths.isEmpty())
        importSprites(paths);
}

void MainWindow::importSprites(const QStringList& paths)
{
    const StepBracket step(*this, QStringLiteral("Import Sprites"));
    // While the play timer runs, playAnimation is called before any slot or frame is touched.
    if (skinPlayTimer->isActive())
        playAnimation();
    SpriteImport::Request request{paths, skinSpriteName->text(), skinCrouchSpriteName->text(),
                                  scratchFolder};
    const QString other = SpriteImport::otherSpriteName(request);
    if (!other.isEmpty()) {
        // Asked once for the whole set: the files' name, or the form's.
        const QMessageBox::StandardButton answer = Dialogs::current().question(
            this, QStringLiteral("Import Sprites"),
            QStringLiteral("Files named %1 match neither the sprite name %2 nor the crouching "
                           "sprite name.\n\nYes: take %1 as the sprite name.\nNo: import them "
                           "as %2.")
                .arg(other, request.spriteName.toUpper()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Cancel returns before the import runs, so nothing in the window has changed.
        if (answer == QMessageBox::Cancel)
            return;
        request.otherName = answer == QMessageBox::Yes ? SpriteImport::OtherName::TakeFilesName
                                                       : SpriteImport::OtherName::UnderFormName;
    }
    SpriteImport::Result result;
    {
        // The wait cursor is scoped to the run alone and is gone before any question or result box
        // opens.
        WaitCursor wait;
        result = SpriteImport::run(request);
    }
    // The flipped copies are this run's files in the scratch folder.
    for (const SpriteImport::Placement& placement : result.placements)
        if (!paths.contains(placement.path))
            scratchfolder::noteWritten(placement.path);
    // The scratch files were noted above before this return, so they are recorded even when the
    // run reports an error.
    if (!result.error.isEmpty()) {
        showError(this, result.error);
        return;
    }

    // An empty name from the result leaves the form's sprite name as it was.
    if (!result.spriteName.isEmpty())
        skinSpriteName->setText(result.spriteName);
    for (const SpriteImport::Placement& placement : result.placements) {
        // operator[] creates an empty slot for a key not yet in the dictionary. Posture 1 writes
        // the second path (crouching); any other posture writes the first.
        SpritePaths& slot = skinDictionary[placement.slot.key];
        (placement.slot.posture == 1 ? slot.second : slot.first) = placement.path;
        OffsetPair& offsets = skinOffsets[placement.slot.key];
        offsets[size_t(placement.slot.posture)] = placement.offset;
        // A pair whose two offsets are both zero after this write is removed, so skinOffsets keeps
        // only entries that carry an offset.
        if (!offsets[0] && !offsets[1])
            skinOffsets.remove(placement.slot.key);
    }

    // Frame kinds, the frame list and the switches change only when the result names a rotation
    // mode.
    if (result.rotationMode) {
        // Each imported frame loses its old kind first. A frame missing from frameKinds then falls
        // back to the skin's mode, and the others get the kind the result gives.
        for (const QString& frame : result.frames)
            skinFrameKinds.remove(frame);
        for (auto it = result.frameKinds.begin(); it != result.frameKinds.end(); ++it)
            skinFrameKinds.insert(it.key(), it.value());
        bool added = false;
        // A frame already in the list gives AlreadyAdded and does not set added. When every frame
        // is already there, the slider and the buttons are left untouched.
        for (const QString& frame : result.frames)
            added |= framelist::addFrame(skinFrameButton, frame) == framelist::AddOutcome::Added;
        if (added) {
            const int value = skinFrame->value();
            skinFrame->setRange(0, framelist::sliderMaximumFor(skinFrameButton.size()));
            skinFrame->setValue(framelist::sliderPositionFor(value, skinFrameButton.size()));
            updateSkinFrameButtons();
            skinFrameToAdd->setPlaceholderText(framelist::nextFreeFrameCharacter(skinFrameButton));
        }
        // Invert first: it moves the slider only in mode 5, and choosing
        // the mode afterwards puts the slider on the half the names use.
        skinInvert->setChecked(result.invert);
        // Any mode other than 1 or 8 selects the 5-rotation button.
        QRadioButton* mode = *result.rotationMode == 1   ? skinRotations1
                             : *result.rotationMode == 8 ? skinRotations8
                                                         : skinRotations5;
        mode->setChecked(true);
    }
    // Runs whether or not a mode came back, so the frame caption, angle range and preview all pick
    // up the new paths.
    skinFrameChanged();

    const QString text =
        SpriteImport::summary(result, skinSpriteName->text(), skinCrouchSpriteName->text());
    // The box is a success only when at least one standing or crouching sprite was placed.
    // Otherwise the same summary is shown as an error.
    if (result.standing + result.crouching > 0)
        showSuccess(this, text);
    else
        showError(this, text);
}
