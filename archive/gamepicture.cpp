// SPDX-License-Identifier: GPL-3.0-or-later
// Telling pictures by their first bytes, as the game's texture loaders do.
#include "archive/gamepicture.h"

#include "archive/imageformat.h"
#include "archive/picturepng.h"
#include "skin/grabchunk.h"

std::optional<GamePicture> GamePicture::read(const QByteArray& bytes, QString* reason)
{
    QString ignored;
    if (!reason)
        reason = &ignored;
    GamePicture picture;
    picture.bytes_ = bytes;
    switch (ImageFormat::of(bytes)) {
    case ImageFormat::Kind::Png:
        picture.format_ = Format::Png;
        picture.offset_ = GrabChunk::read(bytes);
        return picture;
    case ImageFormat::Kind::Jpeg: picture.format_ = Format::Jpeg; return picture;
    case ImageFormat::Kind::DoomPatch:
        picture.format_ = Format::Doom;
        picture.doom_ = DoomPicture::decode(bytes, reason);
        if (!picture.doom_)
            return std::nullopt;
        // A grAb chunk cannot hold -32768: the game reads it as 0, which
        // would bring a picture drawn far out of sight back to the player.
        // The nearest value it takes stands in for it.
        picture.offset_ = picture.doom_->offset();
        picture.offset_->x = qMax(picture.offset_->x, -GrabChunk::limit);
        picture.offset_->y = qMax(picture.offset_->y, -GrabChunk::limit);
        return picture;
    case ImageFormat::Kind::Dds:
    case ImageFormat::Kind::Pcx:
    case ImageFormat::Kind::Tga:
    case ImageFormat::Kind::Imgz:
        *reason = QStringLiteral("it is a picture in a format this program does not read (only "
                                 "PNG, JPEG and Doom-format pictures)");
        return std::nullopt;
    case ImageFormat::Kind::None: break;
    }
    *reason = QStringLiteral("it is no picture the game reads");
    return std::nullopt;
}

QImage GamePicture::image(const GamePalette& palette) const
{
    switch (format_) {
    case Format::Doom: return doom_->image(palette);
    case Format::Jpeg: return QImage::fromData(bytes_, "JPEG");
    case Format::Png: break;
    }
    return QImage::fromData(bytes_, "PNG");
}

QByteArray GamePicture::png(const GamePalette& palette) const
{
    switch (format_) {
    case Format::Doom: return PicturePng::encode(doom_->paletteImage(palette), offset_);
    case Format::Jpeg: return PicturePng::encode(image(palette), std::nullopt);
    case Format::Png: break;
    }
    return bytes_;
}
