// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a sprite's frames from the lumps whose short names start with it.
#include "archive/checks/spriteframes.h"

#include "archive/imageformat.h"

#include <QHash>
#include <QPair>

#include <algorithm>

using namespace checksupport;
using Lump = GameLumps::Lump;

namespace {

// The lumps that fill some views of the sprite from outside sprites/, with
// the views (frame * 32 + rotation) each fills.
using Outside = QList<QPair<const Lump*, QList<int>>>;

// Rules 14 and 48: a lump named after the sprite that the game makes no
// picture of. A PNG the game refuses is reported with the PNG rules.
void noteNoPicture(const CheckContext& c, const Lump& lump, const QString& sprite,
                   QList<Finding>* out)
{
    const ImageFormat::Kind kind = c.pictureKind(lump);
    if (kind == ImageFormat::Kind::Png)
        return;
    // A file named as a frame is a frame lost; any other file (a sound
    // whose name happens to start so) only brings the game's message.
    const QString& name = lump.shortName;
    const bool frameName =
        name.size() >= 6 && frameOf(name.at(4)) >= 0 && rotationOf(name.at(5)) <= 16;
    add(out, c.entryName(lump), frameName ? Severity::Damaged : Severity::Note,
        kind == ImageFormat::Kind::Jpeg ? 48 : 14,
        QStringLiteral("The name starts with the sprite name %1, but the file is no "
                       "picture.")
            .arg(sprite),
        quotedMessage(
            QStringLiteral("Invalid data encountered for texture %1").arg(c.gameName(lump)))
            + QStringLiteral("; the file is not used as a frame."));
}

// Rule 15: a frame and rotation pair the game cannot read.
void noteBadFrame(const CheckContext& c, const Lump& lump, QList<Finding>* out)
{
    const QString& name = lump.shortName;
    add(out, c.entryName(lump), Severity::Damaged, 15,
        QStringLiteral("%1 is no sprite frame name (frame A to ], rotation 0 to "
                       "9 or A to G).")
            .arg(name),
        quotedMessage(QStringLiteral("R_InstallSpriteLump: Bad frame characters "
                                     "in lump %1")
                          .arg(name))
            + QStringLiteral("; the picture is not used."));
}

// Rule 14: frames outside sprites/. Alone in its views such a picture is
// those views; beside a sprite of the same view, the first in path order
// shows. `fills` counts the lumps that fill each view.
void noteOutside(const CheckContext& c, const QString& sprite, const Outside& outside,
                 const QHash<int, int>& fills, QList<Finding>* out)
{
    for (const auto& frame : outside) {
        bool shared = false;
        for (int key : frame.second)
            shared = shared || fills.value(key) > 1;
        const Lump& lump = *frame.first;
        if (shared)
            add(out, c.entryName(lump), Severity::Damaged, 14,
                QStringLiteral("A picture outside sprites/ whose name starts with the sprite "
                               "name %1, beside a sprite of the same view.")
                    .arg(sprite),
                QStringLiteral("The game takes it for a frame of the skin (%1) and may draw it "
                               "in place of the sprite.")
                    .arg(lump.shortName));
        else
            add(out, c.entryName(lump), Severity::Note, 14,
                QStringLiteral("A picture outside sprites/ whose name starts with the sprite "
                               "name %1.")
                    .arg(sprite),
                QStringLiteral("The game takes it for a frame of the skin (%1).")
                    .arg(lump.shortName));
    }
}

}  // namespace

SpriteFrames SpriteFrames::read(const CheckContext& c, const QString& sprite, QList<Finding>* out)
{
    SpriteFrames set;
    if (sprite.size() < 4)
        return set;
    QHash<int, int> fills;  // how many lumps fill each view
    Outside outside;
    for (const Lump* each : c.lumpsOfSprite(sprite)) {
        const Lump& lump = *each;
        if (!c.pictureProblem(lump).isEmpty()) {
            if (out)
                noteNoPicture(c, lump, sprite, out);
            continue;
        }
        const QString name = lump.shortName;
        bool used = false;
        QList<int> filled;
        for (int pair = 0; pair < 2; ++pair) {
            const int at = 4 + 2 * pair;
            if (pair == 1 && name.size() <= 6)
                break;
            const int frame = at < name.size() ? frameOf(name.at(at)) : -1;
            const int rotation = at + 1 < name.size() ? rotationOf(name.at(at + 1)) : 17;
            if (frame < 0 || rotation > 16) {
                if (out)
                    noteBadFrame(c, lump, out);
                continue;
            }
            set.rotations[frame] |= 1u << rotation;
            const int key = frame * 32 + rotation;
            fills[key] += 1;
            filled << key;
            if (!set.firstLump[frame])
                set.firstLump[frame] = &lump;
            set.maxFrame = std::max(set.maxFrame, frame);
            used = true;
        }
        if (used) {
            set.pictures << &lump;
            if (lump.space != QLatin1String("sprites"))
                outside.append({&lump, filled});
        }
    }
    if (out)
        noteOutside(c, sprite, outside, fills, out);
    return set;
}
