// SPDX-License-Identifier: GPL-3.0-or-later
// Judges every PNG lump the game may draw: as a sprite (in sprites/ or
// named after a skin's sprite) or as another picture.
#include "archive/checks/picturescheck.h"

#include "archive/checks/checksupport.h"
#include "archive/gamepicture.h"
#include "archive/imageformat.h"
#include "archive/pngchunks.h"
#include "baseassets/placeholderdigest.h"

#include <QImage>

using namespace checksupport;
using Lump = GameLumps::Lump;

namespace {

// One readable PNG lump the game makes a picture of.
struct PngLump {
    // The lump and the chunk summary are held by reference. A PngLump must not outlive the loop
    // pass in run that builds it from its local `png`.
    const Lump& lump;
    QString entry;
    const PngChunks& png;
    // run sets sprite for lumps in the sprites space or claimed by a skin, and sets frame only for
    // the latter, so frame implies sprite.
    bool sprite = false;  // drawn as a sprite
    bool frame = false;   // one of the skins' frames
};

// Rules 23 and 43: the grAb offsets.
void checkOffsets(const CheckContext& c, const PngLump& p, QList<Finding>* out)
{
    // Judged from the last grAb chunk's length, apart from whether offsets are found below.
    if (p.png.badGrabLength)
        add(out, p.entry, Severity::Damaged, 23,
            QStringLiteral("A grAb chunk of %1 bytes, not 8.").arg(p.png.grabs.last().length),
            QStringLiteral("The game reads the chunks after it wrongly."));
    // The three branches exclude each other. A picture with offsets is never also reported for a
    // grAb after the image data or for a missing grAb.
    if (const auto grab = p.png.lastGrab()) {
        // The offsets put the picture's top-left corner up and to the
        // left of the player's spot; turned, they put it out of sight.
        if (p.frame && grab->x < 0 && grab->y < 0)
            add(out, p.entry, Severity::Damaged, 43,
                QStringLiteral("The grAb offsets %1, %2 are both negative.")
                    .arg(grab->x)
                    .arg(grab->y),
                QStringLiteral("The game draws the picture below and right of the player's "
                               "spot, out of sight; it prints nothing."));
        // Each axis is tested on its own, so offsets bad on both axes give two findings. The
        // quoted message prints the value in hex as an unsigned 32-bit number, e.g. -40000 as
        // 0xffff63c0.
        for (const auto& axis :
             {qMakePair(QStringLiteral("X"), grab->x), qMakePair(QStringLiteral("Y"), grab->y)}) {
            if (axis.second < -32768 || axis.second > 32767)
                add(out, p.entry, Severity::Damaged, 23,
                    QStringLiteral("The grAb %1 offset %2 is beyond -32768 .. 32767.")
                        .arg(axis.first)
                        .arg(axis.second),
                    quotedMessage(QStringLiteral("%1-Offset for PNG texture %2 is bad: %3 "
                                                 "(0x%4)")
                                      .arg(axis.first, c.gameName(p.lump))
                                      .arg(axis.second)
                                      .arg(quint32(axis.second), 0, 16))
                        + QStringLiteral("; the offset is set to 0."));
        }
    } else if (p.sprite && p.png.grabsAfterImage > 0) {
        // Reached only when no grAb offsets were found. A sprite whose grAb chunks stand after the
        // image data gets this finding rather than the missing-chunk one below.
        add(out, p.entry, Severity::Damaged, 23,
            QStringLiteral("The grAb chunk stands after the image data."),
            QStringLiteral("The game never reads it and draws the sprite at offsets 0, 0."));
    } else if (p.sprite && p.frame && (p.png.width > 1 || p.png.height > 1)) {
        // Frames of at most 1 x 1 pixels are left out of this finding.
        add(out, p.entry, Severity::Damaged, 43, QStringLiteral("The sprite has no grAb chunk."),
            QStringLiteral("The game puts its top-left corner on the player's spot: the "
                           "player is drawn low and to the right, without a message."));
    }
}

// Rules 24 and 43: transparency.
void checkTransparency(const PngLump& p, QList<Finding>* out)
{
    // A tRNS chunk over 256 bytes is reported alone, and the colour-key tests are skipped. A
    // transparencyLength below 0 means no tRNS chunk. Colour types 0, 2 and 3 are grey, RGB and
    // palette, the PNG types with no alpha channel.
    if (p.png.transparencyLength > 256)
        add(out, p.entry, Severity::Damaged, 24,
            QStringLiteral("A tRNS chunk of %1 bytes.").arg(p.png.transparencyLength),
            QStringLiteral("The game copies it into 256 bytes and overwrites what follows."));
    else if (p.png.transparencyIgnored())
        add(out, p.entry, p.sprite ? Severity::Damaged : Severity::Note, 43,
            QStringLiteral("A tRNS colour key on a grey or RGB image."),
            QStringLiteral("The software renderer keys only palette and alpha transparency: "
                           "the picture is drawn as an opaque box, without a message."));
    else if (p.frame && p.png.transparencyLength < 0
             && (p.png.colourType == 0 || p.png.colourType == 2 || p.png.colourType == 3))
        add(out, p.entry, Severity::Damaged, 43,
            QStringLiteral("The picture has no transparent pixel (no alpha, no tRNS)."),
            QStringLiteral("Its background is drawn as an opaque box around the player, "
                           "without a message."));
}

// Rule 52 with 43: a Doom-format frame's header offsets act as grAb, and
// turned signs put it out of sight as theirs do.
void checkDoomPicture(const QString& entry, const CheckContext::SkinSource* owner,
                      const QByteArray& data, QList<Finding>* out)
{
    // Only Doom-format pictures that a skin claims are judged, and add files their finding under
    // that skin.
    if (!owner)
        return;
    // An unreadable Doom picture, or one without offsets, yields no finding.
    const std::optional<GamePicture> picture = GamePicture::read(data);
    const std::optional<SpriteOffset> offset = picture ? picture->offset() : std::nullopt;
    if (offset && offset->x < 0 && offset->y < 0)
        add(out, *owner, entry, Severity::Damaged, 43,
            QStringLiteral("The Doom-format picture's offsets %1, %2 are both negative.")
                .arg(offset->x)
                .arg(offset->y),
            QStringLiteral("The game draws the picture below and right of the player's "
                           "spot, out of sight; it prints nothing."));
}

// A sprite that is one of the program's placeholders, pixel for pixel:
// what the form filled in where the modder chose no picture.
void checkPlaceholder(const CheckContext& c, const PngLump& p, QList<Finding>* out)
{
    // Only sprites of a size some placeholder has are decoded, which keeps the full image decode
    // off most lumps.
    if (!p.sprite || !placeholderdigest::sizeKnown(int(p.png.width), int(p.png.height)))
        return;
    // nameOf gives an empty name when the image matches no placeholder. The finding carries rule
    // 0.
    const QString name = placeholderdigest::nameOf(QImage::fromData(c.lumps.data(p.lump), "PNG"));
    if (!name.isEmpty())
        add(out, p.entry, Severity::Note, 0,
            QStringLiteral("The picture is the placeholder sprite %1 of Morvadel, pixel for "
                           "pixel.")
                .arg(name),
            QStringLiteral("The game draws the placeholder figure there, not a picture of the "
                           "skin's own."));
}

// Rules 24 and 25: the size and the pixel data.
void checkImage(const CheckContext& c, const PngLump& p, QList<Finding>* out)
{
    // One finding covers both sides. The pixel data is judged below either way.
    if (p.png.width > 65535 || p.png.height > 65535)
        add(out, p.entry, Severity::Damaged, 24,
            QStringLiteral("The image is %1 x %2 pixels.").arg(p.png.width).arg(p.png.height),
            QStringLiteral("The game keeps sizes in 16 bits and draws it wrongly."));
    // An empty string means the data is sound. Otherwise the text completes the phrase "The image
    // data is …".
    const QString pixels = PngChunks::imageDataProblem(c.lumps.data(p.lump), p.png);
    if (!pixels.isEmpty())
        add(out, p.entry, Severity::Damaged, 25,
            QStringLiteral("The image data is %1.").arg(pixels),
            QStringLiteral("The game shows no message; the picture is undefined from there "
                           "on."));
}

}  // namespace

// Walks every lump once. The findings made for a lump that a skin claims are later filed under
// that skin by aboutSkin, starting from index `from`.
void PicturesCheck::run(const CheckContext& c, QList<Finding>* out)
{
    // The lumps the skins take for frames are drawn as sprites wherever
    // they lie; their findings are the skin's.
    const auto frameOwner = [&](const Lump& lump) -> const CheckContext::SkinSource* {
        // The owner is looked up by the first four characters of the short name, e.g. PLAYA1 by
        // PLAY. Shorter names have no owner.
        return lump.shortName.size() >= 4 ? c.skinOfSprite(lump.shortName.left(4)) : nullptr;
    };

    for (const Lump& lump : c.lumps.lumps()) {
        // Unnamed or unreadable lumps are skipped entirely, the Doom-format check included.
        if (!lump.named || !c.lumps.readable(lump))
            continue;
        // Only a PNG or a Doom-format picture is unpacked whole here.
        const ImageFormat::Kind kind = c.pictureKind(lump);
        // Doom-format pictures get only the negative-offset check and skip the tagging at the end
        // of the loop. checkDoomPicture passes the owner to add itself.
        if (kind == ImageFormat::Kind::DoomPatch) {
            checkDoomPicture(c.entryName(lump), frameOwner(lump), c.lumps.data(lump), out);
            continue;
        }
        if (kind != ImageFormat::Kind::Png)
            continue;
        const QByteArray data = c.lumps.data(lump);
        const QString entry = c.entryName(lump);
        const CheckContext::SkinSource* owner = frameOwner(lump);
        // Marks where this lump's findings start, so aboutSkin touches only them.
        const int from = out->size();
        // A lump outside sprites/ still counts as a sprite when a skin claims its name.
        const bool sprite = lump.space == QLatin1String("sprites") || owner;
        // A readable PNG that is neither a sprite nor in a picture space gets no checks, and an
        // unreadable one gets no finding.
        const bool picture = sprite || isPictureSpace(lump.space);
        const PngChunks png = PngChunks::read(data);
        const QString unreadable = png.unreadableReason();
        // An unreadable PNG is Damaged for a sprite, which the game does not use, but only a Note
        // for other pictures.
        if (!unreadable.isEmpty()) {
            if (sprite)
                add(out, entry, Severity::Damaged, 22,
                    QStringLiteral("A PNG the game cannot read: %1.").arg(unreadable),
                    quotedMessage(QStringLiteral("Invalid data encountered for texture %1")
                                      .arg(c.gameName(lump)))
                        + QStringLiteral("; the picture is not used."));
            else if (picture)
                add(out, entry, Severity::Note, 22,
                    QStringLiteral("A PNG the game cannot read: %1.").arg(unreadable),
                    QStringLiteral("The game makes no picture of it; textures that use it see an "
                                   "unknown patch."));
        } else if (picture) {
            // frame is true exactly when a skin owns the lump. The checks add their findings in
            // this order: offsets, transparency, size and pixels, placeholder.
            const PngLump p{lump, entry, png, sprite, owner != nullptr};
            checkOffsets(c, p, out);
            checkTransparency(p, out);
            checkImage(c, p, out);
            checkPlaceholder(c, p, out);
        }
        // Tagging also covers an unreadable PNG's finding, so it too is filed under the skin.
        if (owner)
            aboutSkin(out, from, *owner);
    }
}
