// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of the preview's animation: the game runs at 35 tics a second and
// each frame lasts a whole number of tics. Frames are found from the time
// since the start, so a late repaint never slows the animation down.
#pragma once

#include <QString>
#include <QStringList>

class AnimationClock {
public:
    static constexpr int ticsPerSecond = 35;

    // The position, 0 to count - 1, of the frame shown `elapsedMs` after the
    // start; the frames loop.
    static int frameAt(qint64 elapsedMs, int ticsPerFrame, int count);
    // How many frame changes lie between the start and `elapsedMs`.
    static qint64 changesBy(qint64 elapsedMs, int ticsPerFrame);
    // The first millisecond after the start at which the frame after the one
    // shown at `elapsedMs` is due.
    static qint64 nextChangeAt(qint64 elapsedMs, int ticsPerFrame);

    // The frames of the list from `first` to `last`, both included, in list
    // order; the whole list when either is not in it.
    static QStringList framesBetween(const QStringList& frames, const QString& first,
                                     const QString& last);
};
