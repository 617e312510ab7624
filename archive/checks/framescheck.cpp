// SPDX-License-Identifier: GPL-3.0-or-later
// Judges each skin's sprite and crouching sprite by the frames the game
// installs for them.
#include "archive/checks/framescheck.h"

#include "archive/checks/checksupport.h"
#include "archive/checks/spriteframes.h"

#include <QSet>

using namespace checksupport;

namespace {

// Views 1 to 8, each by rotation k or k + 8.
QList<int> missingViews(quint32 rotations)
{
    // Bit k of `rotations` stands for rotation k. For example, bits 1 to 4 alone leave views 5 to
    // 8 missing, while bit 9 alone covers view 1.
    QList<int> missing;
    for (int view = 1; view <= 8; ++view)
        if (!(rotations & (1u << view)) && !(rotations & (1u << (view + 8))))
            missing << view;
    return missing;
}

// Rules 16 and 17 (19 for the crouching sprite): every frame with more
// than rotation 0 needs all eight views.
void checkCoverage(const CheckContext& c, const QString& sprite, const SpriteFrames& set, int rule,
                   QList<Finding>* out)
{
    for (int frame = 0; frame < frameCount; ++frame) {
        const quint32 rotations = set.rotations[frame];
        // A frame with no rotation, or with rotation 0 only, needs no views and is skipped.
        if (!(rotations & ~1u))
            continue;
        // The finding names the entry of the frame's first lump.
        const QString entry = c.entryName(*set.firstLump[frame]);
        const QList<int> missing = missingViews(rotations);
        if (!missing.isEmpty()) {
            QStringList views;
            for (int view : missing)
                views << QString::number(view);
            // `rule` is 16 for the sprite and 19 for the crouching sprite.
            add(out, entry, Severity::Fatal, rule,
                QStringLiteral("Frame %1 of sprite %2 has no picture for rotation %3.")
                    .arg(frameLetter(frame), sprite, views.join(QStringLiteral(", "))),
                quotedMessage(QStringLiteral("R_InstallSprite: Sprite %1 frame %2 is missing "
                                             "rotations")
                                  .arg(sprite, frameLetter(frame)))
                    + QStringLiteral("; the game stops."));
        }
        // This note is rule 17 for both the sprite and the crouching sprite.
        if (rotations & 1u)
            add(out, entry, Severity::Note, 17,
                QStringLiteral("Frame %1 of sprite %2 has rotation 0 beside other rotations.")
                    .arg(frameLetter(frame), sprite),
                QStringLiteral("Which picture shows depends on the order of the paths."));
    }
}

}  // namespace

void FramesCheck::run(const CheckContext& c, QList<Finding>* out)
{
    // Both sprites and crouching sprites go into the same set.
    QSet<QString> done;  // a sprite name shared by two skins is judged once
    for (const CheckContext::SkinSource& s : c.skins) {
        const SkinInfoReader::Skin& skin = s.skin;
        if (skin.dropped || skin.keys.isEmpty())
            continue;
        // Without a sprite key the class's own sprite shows (reported
        // with the keys).
        if (!skin.hasSprite && !s.oldForm)
            continue;
        const int from = out->size();
        const QString entry = skinEntry(c, s);
        const QString sprite = spriteOf(skin);
        const SpriteFrames frames =
            SpriteFrames::read(c, sprite, done.contains(sprite) ? nullptr : out);
        if (!done.contains(sprite))
            checkCoverage(c, sprite, frames, 16, out);
        done << sprite;
        // A maxFrame below 0 means no frame exists; 0 means only frame A. The quoted message
        // numbers the skin with its listed name and gameNumber, as the game numbers it.
        if (frames.maxFrame <= 0)
            add(out, entry, Severity::Dropped, 18,
                sprite.isEmpty() ? QStringLiteral("The skin names no sprite, so it has no frame.")
                : frames.maxFrame < 0
                    ? QStringLiteral("No frame of sprite %1 is in the archive.").arg(sprite)
                    : QStringLiteral("Sprite %1 has only frame A; the game needs a frame letter "
                                     "beyond A.")
                          .arg(sprite),
                quotedMessage(QStringLiteral("Skin %1 (#%2) has no frames. Removing.")
                                  .arg(s.listedName)
                                  .arg(s.gameNumber))
                    + QStringLiteral("; the skin is removed."));
        else if (!c.options.doom) {
            QStringList gaps;
            // Each frame below maxFrame that has no rotation at all is a gap.
            for (int frame = 0; frame < frames.maxFrame; ++frame)
                if (!frames.rotations[frame])
                    gaps << frameLetter(frame);
            if (!gaps.isEmpty())
                add(out, entry, Severity::Note, 17,
                    QStringLiteral("Sprite %1 has no frame %2.").arg(sprite, gaps.join(", ")),
                    QStringLiteral("The game draws nothing where those frames are used."));
        }

        const QString crouch = crouchSpriteOf(skin);
        // With no separate crouching sprite, this skin's findings are marked and the loop moves
        // on.
        if (crouch.isEmpty()) {
            aboutSkin(out, from, s);
            continue;
        }
        const SpriteFrames crouching =
            SpriteFrames::read(c, crouch, done.contains(crouch) ? nullptr : out);
        if (!done.contains(crouch))
            checkCoverage(c, crouch, crouching, 19, out);
        done << crouch;
        // Only a crouching sprite with no frame is reported. One with only frame A is not.
        if (crouching.maxFrame < 0)
            add(out, entry, Severity::Damaged, 19,
                QStringLiteral("No frame of the crouching sprite %1 is in the archive.")
                    .arg(crouch),
                QStringLiteral("A crouching player is not drawn."));
        // Marks the findings of both sprites, added since `from`, as about this skin.
        aboutSkin(out, from, s);
    }
}
