// SPDX-License-Identifier: GPL-3.0-or-later
// "Align to Anchors" in the window: a row of the offsets panel and the
// "Sprite" menu. The views whose offsets the user set, or whose files carry
// a grAb chunk, are the anchors; SkinAlign predicts the others, and with
// "Align new picks" a sprite picked from a sheet into a rotation that has
// an anchor.

#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "editor/anglerules.h"
#include "editor/skinalign.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QImage readImage(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

// The row of the panel that holds `member`.
QBoxLayout* rowOf(QWidget* panel, QWidget* member)
{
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
    if (QBoxLayout* onion = rowOf(skinOffsetsPanel, skinOnionShown)) {
        onion->addWidget(skinAlignButton);
        onion->addWidget(skinAlignStatus);
    }
    connect(skinAlignButton, &QPushButton::pressed, this, &MainWindow::alignToAnchors);
}

void MainWindow::buildSpriteMenu()
{
    spriteMenu = menuBar()->addMenu(QStringLiteral("&Sprite"));
    alignAnchorsAction = spriteMenu->addAction(QStringLiteral("Align to &Anchors"));
    connect(alignAnchorsAction, &QAction::triggered, this, &MainWindow::alignToAnchors);
}

void MainWindow::alignToAnchors()
{
    SkinInput input = skinInput();
    const SkinAlign::Outcome outcome = SkinAlign::alignAll(input, &skinAlignPredicted, readImage);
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
    skinOffsetBaseSlot.clear();
    refreshOffsetsView();
}

void MainWindow::placePickedSprite()
{
    if (!skinAlignNewPicks || !skinAlignNewPicks->isChecked())
        return;
    const GridSlot slot{skinFrameName + QString::number(anglerules::angleDigit(skinAngle->value())),
                        skinCrouchingShown->isChecked() ? 1 : 0};
    const std::optional<SpriteOffset> placed =
        SkinAlign::placeNew(skinInput(), slot, skinAlignPredicted, readImage);
    if (!placed)
        return;
    skinOffsets[slot.key][size_t(slot.posture)] = *placed;
    skinAlignPredicted.insert(SkinAlign::slotName(slot), *placed);
}
