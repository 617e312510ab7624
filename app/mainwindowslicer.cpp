// SPDX-License-Identifier: GPL-3.0-or-later
// The spritesheet row of the main window and the picking of sprites from the
// selector: the widget side of the slicer.
#include "app/dialogs.h"
#include "app/filenamelabel.h"
#include "app/gridslots.h"
#include "app/mainwindow.h"
#include "app/progressrun.h"
#include "app/spritesheetwindow.h"
#include "app/stepbracket.h"
#include "app/waitcursor.h"
#include "editor/anglerules.h"
#include "editor/pickmarks.h"
#include "slicer/sheetslicer.h"
#include "slicer/zoom.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>

namespace {

// A path relative to the working directory. saveProjectTo counts the same folder among the files a
// project takes over when it is saved.
const QString scratchFolder = QStringLiteral(".tempassets");
const QString noSheetLabel = QStringLiteral("[None]");

}  // namespace

void MainWindow::buildSpritesheetRow()
{
    spritesheetLayout = new QHBoxLayout;
    spritesheetLabel = newFileNameLabel(noSheetLabel);
    spritesheetButton = new QPushButton(QStringLiteral("Open Spritesheet"));
    connect(spritesheetButton, &QPushButton::pressed, this, &MainWindow::addSpritesheetDialog);
    spritesheetButton2 = new QPushButton(QStringLiteral("Reopen"));
    // Reopen slices the same file again without asking for one.
    connect(spritesheetButton2, &QPushButton::pressed, this, &MainWindow::processSpritesheet);
    spritesheetLayout->addWidget(spritesheetLabel);
    spritesheetLayout->addWidget(spritesheetButton);
    spritesheetLayout->addWidget(spritesheetButton2);
}

void MainWindow::discardSelector()
{
    if (!w)
        return;
    SpritesheetWindow* old = w;
    // The window is detached and deleted only once control is back in the event loop, because this
    // can run from inside its own handlers. Clearing w makes later calls do nothing.
    old->discard();
    old->setParent(nullptr);
    old->deleteLater();
    w = nullptr;
}

void MainWindow::addSpritesheetDialog()
{
    const QString chosen =
        Dialogs::current().getOpenFileName(this, QStringLiteral("Pick your spritesheet"), QString(),
                                           QStringLiteral("PNG Files (*.png)"));
    // Cancelling the dialog forgets the chosen sheet, so the processSpritesheet call that follows
    // reports that none is selected.
    if (chosen.isEmpty()) {
        spritesheetNameTrue.clear();
        spritesheetLabel->setText(noSheetLabel);
    } else {
        spritesheetNameTrue = chosen;
    }
    processSpritesheet();
}

void MainWindow::processSpritesheet()
{
    // This also covers a sheet deleted or moved since it was chosen, including a Reopen after
    // that.
    if (spritesheetNameTrue.isEmpty() || !QFileInfo(spritesheetNameTrue).isFile()) {
        showError(this, QStringLiteral("No spritesheet selected."));
        spritesheetLabel->setText(noSheetLabel);
        return;
    }
    sheetslicer::SliceResult result;
    {
        WaitCursor wait;
        // The old selector and pixmap are released before slicing, so they are not kept alongside
        // the new sheet.
        if (w) {
            discardSelector();
            spritesheet = QPixmap();
        }
        spritesheetLabel->setText('[' + skinproject::fileNameOf(spritesheetNameTrue) + ']');

        const QString sheetPath = spritesheetNameTrue;
        ProgressRun::run(this, QStringLiteral("Open Spritesheet"), [&](WorkProgress& progress) {
            result = sheetslicer::slice(sheetPath, scratchFolder, &progress);
        });
        if (result.ok) {
            // The picked-box map is cleared because its indices point into the old sheet's boxes.
            boundingBoxes = result.boxes;
            skinPickedBoxes.clear();
            // The pixmap shares the outlined sheet with the picks: kept
            // as it is, in RGBA, it is not converted into a copy.
            spritesheet = QPixmap::fromImage(result.bordered, Qt::NoFormatConversion);
            w = new SpritesheetWindow(this, spritesheet);
            // The bordered image is moved into the selector only after the pixmap was made from
            // it.
            w->transparentSheet.keep(sheetslicer::transparentPath(scratchFolder),
                                     std::move(result.bordered), std::move(result.under));
            w->show();
            return;
        }
    }
    showError(this, result.error);
    spritesheetLabel->setText(noSheetLabel);
}

QMap<int, QStringList> MainWindow::pickMarks() const
{
    return pickmarks::byBox(skinInput(), skinPickedBoxes);
}

void MainWindow::windowGetPixel(QMouseEvent* event)
{
    // The bracket is held for the whole method, so the changes a pick makes fall under the name
    // "Pick Sprite".
    const StepBracket step(*this, QStringLiteral("Pick Sprite"));
    if (w) {
        // The click is mapped from the zoomed view to sheet pixels. The first box containing that
        // point is used, and the loop stops there even when the crop or write fails.
        const QPoint at = zoom::sheetPosition(event->pos(), w->scalingFactor);
        for (int index = 0; index < boundingBoxes.size(); ++index) {
            const Box& box = boundingBoxes.at(index);
            if (!box.contains(at.x(), at.y()))
                continue;
            QString error;
            {
                WaitCursor wait;
                const QImage piece = w->transparentSheet.crop(box, &error);
                const QString path = sheetslicer::nextPiecePath(scratchFolder);
                if (!piece.isNull() && sheetslicer::writePiece(piece, path, &error)) {
                    const GridSlot slot = gridslots::current(*this);
                    // Using operator[] creates the slot's entry when it has none. Posture 1 stores
                    // the crouching sprite in second; any other value stores the standing one in
                    // first.
                    SpritePaths& paths = skinDictionary[slot.key];
                    (slot.posture == 1 ? paths.second : paths.first) = path;
                    // Each stored piece remembers its box index, which pickMarks uses to mark the
                    // boxes already used.
                    skinPickedBoxes.insert(path, index);
                    // Fast fill moves on to the next slot: the selector's
                    // title and the box's mark tell where this one went.
                    w->frame()->setWindowTitle(
                        QStringLiteral("Sprite Selector - filled %1")
                            .arg(anglerules::slotCaption(
                                skinCrouchingShown->isChecked() ? skinCrouchSpriteName->text()
                                                                : skinSpriteName->text(),
                                skinFrameName, currentFrameKind(), skinInvert->isChecked(),
                                skinAngle->value())));
                    skinFrameChanged();
                    spritePicked();
                    w->update();
                }
            }
            if (!error.isEmpty())
                showError(this, error);
            break;
        }
    }
    // The main window comes back to the front after a click in the selector, whether or not a box
    // was hit.
    activateWindow();
}
