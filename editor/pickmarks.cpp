// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pickmarks.h"

#include "editor/anglerules.h"
#include "skin/spritenames.h"

#include <algorithm>

namespace pickmarks {

QMap<int, QStringList> byBox(const SkinInput& input, const QHash<QString, int>& boxOfPiece)
{
    QMap<int, QStringList> marks;
    if (boxOfPiece.isEmpty())
        return marks;
    for (auto it = input.grid.begin(); it != input.grid.end(); ++it) {
        const QString& key = it.key();
        if (key.size() != 2 || !input.frames.contains(key.left(1)))
            continue;
        // Only the views the frame writes: a slot of the half a frame of five
        // leaves out, or beside a frame of one picture, stays in the grid
        // unseen.
        const int kind = input.kindOf(key.left(1));
        const int digit = key.mid(1).toInt();
        const auto views = SpriteNames::rotations(kind, input.invert);
        if (std::none_of(views.begin(), views.end(),
                         [digit](const SpriteNames::Rotation& v) { return v.angleDigit == digit; }))
            continue;
        const QString paths[] = {it.value().first, it.value().second};
        const QString sprites[] = {input.spriteName, input.crouchSpriteName};
        for (int posture = 0; posture < 2; ++posture) {
            const auto box = boxOfPiece.find(paths[posture]);
            if (box != boxOfPiece.end() && !paths[posture].isEmpty())
                marks[*box] << anglerules::viewLump(sprites[posture], key, kind);
        }
    }
    return marks;
}

}  // namespace pickmarks
