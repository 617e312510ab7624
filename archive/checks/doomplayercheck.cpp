// SPDX-License-Identifier: GPL-3.0-or-later
// Judges each skin by what Doom's player draws and plays.
#include "archive/checks/doomplayercheck.h"

#include "archive/checks/checksupport.h"
#include "archive/checks/spriteframes.h"
#include "archive/doomnames.h"
#include "archive/imageformat.h"
#include "archive/pngchunks.h"

#include <QSet>

using namespace checksupport;
using Lump = GameLumps::Lump;
using Skin = SkinInfoReader::Skin;

namespace {

// Up to `shown` names, then how many more: a long list of names drowns the
// other findings.
QString firstNames(const QStringList& names, int shown = 6)
{
    // For example, 8 names with `shown` 6 give "A, B, C, D, E, F and 2 more".
    if (names.size() <= shown)
        return names.join(QStringLiteral(", "));
    return names.mid(0, shown).join(QStringLiteral(", "))
           + QStringLiteral(" and %1 more").arg(names.size() - shown);
}

const QStringList& doomPlayerSounds()
{
    // Built once on the first call: the 13 player sounds Doom's player uses, in lower case to
    // match the lower-cased names checkSounds gathers.
    static const QStringList sounds =
        QStringLiteral(
            "*death *xdeath *gibbed *pain100 *pain75 *pain50 *pain25 *grunt *land *jump *fist "
            "*usefail *taunt")
            .split(QLatin1Char(' '));
    return sounds;
}

// Only PNG, from its header chunk, and Doom patches give a size. Any other format returns false,
// and checkSizeCap then skips that frame.
bool pictureSize(const QByteArray& data, int* width, int* height)
{
    switch (ImageFormat::of(data)) {
    case ImageFormat::Kind::Png: {
        const PngChunks png = PngChunks::read(data);
        if (!png.header)
            return false;
        *width = int(png.width);
        *height = int(png.height);
        return true;
    }
    case ImageFormat::Kind::DoomPatch: return ImageFormat::doomPatchSize(data, width, height);
    default: return false;
    }
}

// Whether a face name can be found as a picture: a TEXTURES definition (of
// `textures`) or a picture lump of that short name.
bool pictureNamed(const CheckContext& c, const QSet<QString>& textures, const QString& name)
{
    // The TEXTURES names were cut to 8 characters and upper-cased in run.
    if (textures.contains(name))
        return true;
    // Only a lump in a picture namespace that the game really makes a picture of counts. A lump of
    // that short name elsewhere does not.
    for (const Lump* lump : c.lumps.allByShortName(name))
        if (isPictureSpace(lump->space) && c.pictureProblem(*lump).isEmpty())
            return true;
    return false;
}

// Rule 20: the frames A to W that Doom's player uses.
void checkFrameLetters(const QString& entry, const QString& sprite, const SpriteFrames& frames,
                       QList<Finding>* out)
{
    QStringList missing;
    // 'W' - 'A' is 22, so frames 0 to 22 are the 23 frames A to W.
    for (int frame = 0; frame <= 'W' - 'A'; ++frame)
        if (!frames.rotations[frame])
            missing << frameLetter(frame);
    // A sprite with no frame or only frame A (maxFrame ≤ 0) gets no report here. That skin is
    // removed, as listSkins decides.
    if (!missing.isEmpty() && frames.maxFrame > 0)
        add(out, entry, Severity::Damaged, 20,
            QStringLiteral("Sprite %1 lacks %2 of the 23 frames A to W that Doom's player "
                           "uses: %3.")
                .arg(sprite)
                .arg(missing.size())
                .arg(firstNames(missing)),
            QStringLiteral("The player is not drawn in those frames (A to G: alive, H to N: "
                           "dying, O to W: gibbed)."));
}

// Rule 21: the size cap on frames A to G, at the skin's scale.
void checkSizeCap(const CheckContext& c, const Skin& skin, const QString& sprite,
                  const SpriteFrames& frames, QList<Finding>* out)
{
    const double scale = skinScale(skin);
    const bool play = sprite == QLatin1String("PLAY");
    for (const Lump* lump : frames.pictures) {
        // The fifth character of the short name is the frame letter. Only frames A to G (0 to 6),
        // the living player, are capped.
        const int frame = frameOf(lump->shortName.at(4));
        if (frame < 0 || frame > 'G' - 'A')
            continue;
        int width = 0, height = 0;
        // Frames that cannot be unpacked, or whose size cannot be read, are skipped rather than
        // judged.
        if (!c.lumps.readable(*lump) || !pictureSize(c.lumps.data(*lump), &width, &height))
            continue;
        // Scaled sizes are truncated. For example, a height of 50 at scale 2 gives 100, over 95,
        // and a width of 56 at scale 2 gives 112, over 111. When both are too large, the message
        // names only the height.
        const int tall = int(height * scale), wide = int(width * scale);
        if (tall > 95 || wide > 111)
            add(out, c.entryName(*lump), play ? Severity::Fatal : Severity::Damaged, 21,
                QStringLiteral("The frame is %1 x %2 pixels at scale %3; Doom's player allows "
                               "110 x 94.")
                    .arg(width)
                    .arg(height)
                    .arg(scale),
                quotedMessage(tall > 95 ? QStringLiteral("…is too tall (%1px, max is 94px). "
                                                         "Downsizing.")
                                              .arg(tall)
                                        : QStringLiteral("…is too wide (%1px, max is 110px). "
                                                         "Downsizing.")
                                              .arg(wide))
                    + (play ? QStringLiteral("; with the player's own sprite PLAY the game "
                                             "stops.")
                            : QStringLiteral("; the whole skin is drawn smaller.")));
    }
}

// Rules 28 and 47: the status bar's faces; `textures` are the names the
// TEXTURES lumps define.
void checkFaces(const CheckContext& c, const QString& entry, const Skin& skin,
                const QSet<QString>& textures, QList<Finding>* out)
{
    // Only the first 3 characters, upper-cased, make the face. A shorter face key gives no faces
    // to check.
    if (!skin.hasFace || skin.face.size() < 3)
        return;
    const QString face = skin.face.left(3).toUpper();
    QStringList absent;
    // A face counts as present when TEXTURES defines it, a usable picture lump has its name, or
    // the game's files hold it. Any answer from gameFiles but Holds counts as absent.
    for (const QString& name : DoomPlayerCheck::faceNames(face))
        if (!pictureNamed(c, textures, name)
            && c.gameFiles.holds(name, GameFiles::Use::Face) != GameFiles::Answer::Holds)
            absent << name;
    if (!absent.isEmpty())
        add(out, entry, Severity::Damaged, 47,
            QStringLiteral("%1 of the status bar's 47 face pictures are missing: %2.")
                .arg(absent.size())
                .arg(firstNames(absent)),
            QStringLiteral("No face is drawn in those states, without a message."));
    // Only defined QUAD faces are reported. A missing QUAD face is not.
    if (pictureNamed(c, textures, face + QStringLiteral("QUAD")))
        add(out, entry, Severity::Note, 28,
            QStringLiteral("The face picture %1QUAD is defined.").arg(face),
            QStringLiteral("The game never looks it up."));
}

// Rule 32: the player sounds, from the skin's sound keys and SNDINFO.
void checkSounds(const CheckContext& c, const QString& entry, const Skin& skin, QList<Finding>* out)
{
    QSet<QString> sounds;
    // Sounds come from two places: the skin's own sound keys, and the SNDINFO player sounds whose
    // class matches the skin's name (cut to 24 characters), ignoring case.
    for (const SkinInfoReader::Sound& sound : skin.sounds)
        for (const QString& name : sound.playerSounds)
            sounds << name.toLower();
    for (const CheckContext::SndInfoSource& info : c.sndInfos)
        for (const auto& p : info.reading.playerSounds)
            if (p.className.compare(nameOf(skin), Qt::CaseInsensitive) == 0)
                sounds << p.sound.toLower();
    QStringList lacking;
    for (const QString& name : doomPlayerSounds())
        if (!sounds.contains(name))
            lacking << name;
    // Unlike the frames and faces, every lacking sound is named, since there are at most 13.
    if (!lacking.isEmpty())
        add(out, entry, Severity::Note, 32,
            QStringLiteral("The skin has no %1.").arg(lacking.join(", ")),
            QStringLiteral("The game plays the male sound of the skin, or else the default "
                           "player's."));
}

}  // namespace

QStringList DoomPlayerCheck::faceNames(const QString& face)
{
    return DoomNames::faceNames(face);
}

void DoomPlayerCheck::run(const CheckContext& c, QList<Finding>* out)
{
    // The names TEXTURES defines, unless it stops the game first.
    QSet<QString> textures;
    // A TEXTURES lump that stops the game adds no names. Names are cut to 8 characters and
    // upper-cased, as pictureNamed looks them up.
    for (const CheckContext::TexturesSource& t : c.textures)
        if (!t.reading.stopped())
            for (const auto& d : t.reading.definitions)
                textures << d.name.left(8).toUpper();

    for (const CheckContext::SkinSource& s : c.skins) {
        const Skin& skin = s.skin;
        // Dropped skins and skins with no keys are not judged.
        if (skin.dropped || skin.keys.isEmpty())
            continue;
        // Every finding added from here on, including those from the helpers, is marked as about
        // this skin at the end of the loop.
        const int from = out->size();
        const QString entry = skinEntry(c, s);
        const QString sprite = spriteOf(skin);
        if (skin.game.compare(QLatin1String("strife"), Qt::CaseInsensitive) == 0)
            add(out, entry, Severity::Dropped, 12, QStringLiteral("The skin is for Strife."),
                QStringLiteral("Doom removes it without a message."));
        // Read without a finding list, unlike in FramesCheck, which passes its list for the same
        // sprite.
        const SpriteFrames frames = SpriteFrames::read(c, sprite, nullptr);
        checkFrameLetters(entry, sprite, frames, out);
        checkSizeCap(c, skin, sprite, frames, out);
        // DoomNames::sprites() lists the sprite names of Doom's actors, so a skin using one of
        // them is reported.
        if (DoomNames::sprites().contains(sprite))
            add(out, entry, Severity::Damaged, 36,
                QStringLiteral("The sprite name %1 belongs to one of Doom's actors.").arg(sprite),
                QStringLiteral("The skin's pictures replace that actor's sprite everywhere."));
        checkFaces(c, entry, skin, textures, out);
        checkSounds(c, entry, skin, out);
        aboutSkin(out, from, s);
    }
}
