// SPDX-License-Identifier: GPL-3.0-or-later
// Frame timing of the preview's animation, in whole milliseconds.
#include "editor/animationclock.h"

#include <algorithm>

qint64 AnimationClock::changesBy(qint64 elapsedMs, int ticsPerFrame)
{
    const qint64 tics = std::max<qint64>(0, elapsedMs) * ticsPerSecond / 1000;
    return tics / std::max(1, ticsPerFrame);
}

int AnimationClock::frameAt(qint64 elapsedMs, int ticsPerFrame, int count)
{
    if (count <= 0)
        return 0;
    return int(changesBy(elapsedMs, ticsPerFrame) % count);
}

qint64 AnimationClock::nextChangeAt(qint64 elapsedMs, int ticsPerFrame)
{
    const qint64 next = changesBy(elapsedMs, ticsPerFrame) + 1;
    const qint64 tics = next * std::max(1, ticsPerFrame);
    // Rounded up, so that the frame is due at that millisecond.
    return (tics * 1000 + ticsPerSecond - 1) / ticsPerSecond;
}

QStringList AnimationClock::framesBetween(const QStringList& frames, const QString& first,
                                          const QString& last)
{
    int from = frames.indexOf(first);
    int to = frames.indexOf(last);
    if (from < 0 || to < 0)
        return frames;
    if (from > to)
        std::swap(from, to);
    return frames.mid(from, to - from + 1);
}
