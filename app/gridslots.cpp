// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gridslots.h"

#include "app/mainwindow.h"
#include "editor/anglerules.h"
#include "skin/grabchunk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QSignalBlocker>
#include <QSlider>

namespace gridslots {

GridSlot current(const MainWindow& w)
{
    // The key is the frame name followed by the digit anglerules gives for the slider's value;
    // posture is 1 while crouching is shown, else 0.
    return {w.skinFrameName + QString::number(anglerules::angleDigit(w.skinAngle->value())),
            w.skinCrouchingShown->isChecked() ? 1 : 0};
}

QString pathOf(const MainWindow& w, const GridSlot& slot)
{
    // A key missing from the grid yields empty paths.
    const SpritePaths paths = w.skinDictionary.value(slot.key);
    return slot.posture == 1 ? paths.second : paths.first;
}

int kindOf(const MainWindow& w, const QString& frame)
{
    return w.skinFrameKinds.value(frame, w.skinRotationChoice);
}

OffsetEdits::ImageOf imagesOf(const MainWindow& w)
{
    const SkinGrid& grid = w.skinDictionary;
    // Captures the grid by reference: each call reads the window's current grid, so the function
    // must not outlive the window.
    return [&grid](const GridSlot& slot) {
        const SpritePaths paths = grid.value(slot.key);
        const QString path = slot.posture == 1 ? paths.second : paths.first;
        // Size and grAb data are read from the file on every call; nothing is cached.
        return SlotImage{QImageReader(path).size(), GrabChunk::readFile(path)};
    };
}

OffsetEdits editsOf(MainWindow& w)
{
    return OffsetEdits(w.skinOffsets, imagesOf(w));
}

QImage readImage(const QString& path)
{
    QImageReader reader(path);
    // A file that can't be read yields a null image.
    return reader.read();
}

void refillFrameChoice(QComboBox* box, const QStringList& items, const QString& keep,
                       const QString& fallback)
{
    QStringList now;
    for (int i = 0; i < box->count(); ++i)
        now << box->itemText(i);
    // Same items in the same order: the box and its selection are left as they are.
    if (now == items)
        return;
    // Blocked signals keep the clear and refill from reporting choice changes to handlers.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    int index = items.indexOf(keep);
    if (index < 0)
        index = items.indexOf(fallback);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace gridslots
