// SPDX-License-Identifier: GPL-3.0-or-later
// The grid as the window holds it, for the handlers of the offsets panel,
// its aids and the picks: the slot the preview shows, the file of a slot,
// a frame's rotation kind, what an offset edit needs to know of a file, and
// the boxes that offer a choice of frames.
#pragma once

#include "editor/offsetedits.h"

#include <QImage>
#include <QString>
#include <QStringList>

class MainWindow;
class QComboBox;

namespace gridslots {

// The frame, angle and posture the preview shows.
GridSlot current(const MainWindow& w);
QString pathOf(const MainWindow& w, const GridSlot& slot);
// The frame's own rotation kind, else the skin's mode.
int kindOf(const MainWindow& w, const QString& frame);
// The size and grAb offsets of each slot's file, read when asked.
OffsetEdits::ImageOf imagesOf(const MainWindow& w);
OffsetEdits editsOf(MainWindow& w);
QImage readImage(const QString& path);

// Gives the box the items anew, when they changed, quietly: `keep` stays
// chosen where the items have it, else `fallback`, else the first.
void refillFrameChoice(QComboBox* box, const QStringList& items, const QString& keep,
                       const QString& fallback = QString());

}  // namespace gridslots
