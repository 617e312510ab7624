// SPDX-License-Identifier: GPL-3.0-or-later
// Grid slots and rotation kinds from sprite lump names.
#include "skin/spritelayout.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

QString keyOf(QChar frame, int rotation)
{
    return QString(frame) + QString::number(SpriteLumpName::angleDigitOf(rotation));
}

// The names of one frame in one posture, by the view they draw.
struct FrameNames {
    int zero = -1;
    std::array<int, 9> own;     // [rotation]: the name drawn there as it is
    std::array<int, 9> mirror;  // [rotation]: the name drawn there mirrored
    FrameNames()
    {
        own.fill(-1);
        mirror.fill(-1);
    }
};

// A frame's kind; `invert` matters for 5 only.
struct Kind {
    int kind = 8;
    bool invert = false;
    bool operator==(const Kind& o) const
    {
        return kind == o.kind && (kind != 5 || invert == o.invert);
    }
};

}  // namespace

SpriteLayout SpriteLayout::of(const QList<SpriteLumpName>& names)
{
    return of(names, QList<int>());
}

SpriteLayout SpriteLayout::of(const QList<SpriteLumpName>& names, const QList<int>& postures)
{
    const auto postureOf = [&](int i) { return i < postures.size() ? postures.at(i) : 0; };
    // [posture][frame]
    std::array<QMap<QChar, FrameNames>, 2> byFrame;
    for (int i = 0; i < names.size(); ++i) {
        const SpriteLumpName& name = names.at(i);
        QMap<QChar, FrameNames>& frames = byFrame[size_t(postureOf(i))];
        FrameNames& own = frames[name.frame];
        int& slot = name.rotation == 0 ? own.zero : own.own[size_t(name.rotation)];
        if (slot < 0)
            slot = i;
        if (name.hasMirror()) {
            int& mirrored = frames[name.mirrorFrame].mirror[size_t(name.mirrorRotation)];
            if (mirrored < 0)
                mirrored = i;
        }
    }

    SpriteLayout layout;
    QSet<int> used;
    QSet<int> lostToMirror;
    QMap<QChar, QList<Kind>> kinds;  // per frame, one per posture that fills it
    for (size_t posture = 0; posture < 2; ++posture) {
        QMap<QString, Fill> slots;
        for (auto it = byFrame[posture].begin(); it != byFrame[posture].end(); ++it) {
            const QChar frame = it.key();
            const FrameNames& views = it.value();
            bool allOwn = true;
            for (int r = 1; r <= 8; ++r)
                allOwn = allOwn && views.own[size_t(r)] >= 0;
            QList<int> ownViews;
            QList<int> mirroredViews;
            for (int r = 1; r <= 8; ++r) {
                const int own = views.own[size_t(r)];
                const int mirror = views.mirror[size_t(r)];
                // The mirror of a pair wins over a picture drawn for the view
                // alone, unless that one is a pair too or the frame has all
                // eight drawn apart: the game then draws them as eight views.
                if (own >= 0 && (allOwn || mirror < 0 || names.at(own).hasMirror())) {
                    slots.insert(keyOf(frame, r), {keyOf(frame, r), own, false});
                    used.insert(own);
                    ownViews << r;
                } else if (mirror >= 0) {
                    slots.insert(keyOf(frame, r), {keyOf(frame, r), mirror, true});
                    used.insert(mirror);
                    mirroredViews << r;
                    if (own >= 0)
                        lostToMirror.insert(own);
                }
            }
            bool zeroFills = false;
            if (views.zero >= 0) {
                for (int r = 1; r <= 8; ++r) {
                    if (!slots.contains(keyOf(frame, r))) {
                        slots.insert(keyOf(frame, r), {keyOf(frame, r), views.zero, false});
                        used.insert(views.zero);
                        zeroFills = true;
                    }
                }
            }

            Kind kind;
            if (ownViews.isEmpty() && mirroredViews.isEmpty()) {
                kind.kind = 1;
            } else if (!mirroredViews.isEmpty() && !zeroFills) {
                // Five views: every mirror is the pair r / 10 - r of this
                // frame, all on one half, and nothing drawn apart there.
                const bool high = mirroredViews.first() >= 6;
                bool five = true;
                for (const int r : mirroredViews) {
                    const SpriteLumpName& source = names.at(views.mirror[size_t(r)]);
                    five = five && source.frame == frame && source.rotation == 10 - r
                           && (r >= 6) == high && r != 1 && r != 5;
                }
                for (const int r : ownViews)
                    five = five && !(high ? r >= 6 && r <= 8 : r >= 2 && r <= 4);
                if (five) {
                    kind.kind = 5;
                    kind.invert = high;
                }
            }
            kinds[frame].append(kind);
        }
        for (const Fill& fill : slots)
            layout.fills.append(fill);
    }

    // One kind per frame: postures that disagree need all eight views.
    QMap<QChar, Kind> frameKind;
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        Kind kind = it.value().first();
        for (const Kind& other : it.value())
            if (!(other == kind))
                kind = Kind{8, false};
        frameKind.insert(it.key(), kind);
        layout.frames << QString(it.key());
    }

    // The skin's mode: the most common kind of the frames of several views.
    int fives[2] = {0, 0};
    int eights = 0;
    for (const Kind& kind : frameKind) {
        if (kind.kind == 5)
            ++fives[kind.invert ? 1 : 0];
        else if (kind.kind == 8)
            ++eights;
    }
    const int five = std::max(fives[0], fives[1]);
    layout.invert = fives[1] > fives[0];
    layout.rotationMode = five == 0 && eights == 0 ? 1 : five >= eights ? 5 : 8;
    for (auto it = frameKind.begin(); it != frameKind.end(); ++it) {
        int kind = it.value().kind;
        // A frame's five views are the half the skin's invert chooses.
        if (kind == 5 && it.value().invert != layout.invert)
            kind = 8;
        if (kind != layout.rotationMode)
            layout.frameKinds.insert(QString(it.key()), kind);
    }

    for (int i = 0; i < names.size(); ++i)
        if (!used.contains(i))
            layout.unused.append({i, lostToMirror.contains(i) ? Unused::Why::DrawnMirrored
                                                              : Unused::Why::SlotTaken});
    std::sort(layout.frames.begin(), layout.frames.end());
    return layout;
}
