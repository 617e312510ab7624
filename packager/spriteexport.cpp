// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/spriteexport.h"

#include "packager/filecopy.h"
#include "packager/gamereadypng.h"
#include "packager/pngdecode.h"
#include "packager/pngoffset.h"
#include "packager/stagingfolder.h"
#include "skin/grabchunk.h"
#include "skin/messagetext.h"
#include "skin/offsetrule.h"
#include "skin/spritenames.h"

#include <QBuffer>
#include <QFileInfo>

using messagetext::cannotRead;

bool SpriteExport::run(const SkinInput& input, const QString& stagingPath, QString* error)
{
    const QString standing = stagingPath + "/sprites/standing/";
    const QString crouching = stagingPath + "/sprites/crouching/";
    if (!StagingFolder::makeFolder(stagingPath + "/sprites", error)
        || !StagingFolder::makeFolder(standing, error)
        || !StagingFolder::makeFolder(crouching, error))
        return false;

    const bool withCrouch = !input.crouchSpriteName.isEmpty();
    for (const QString& frame : input.frames) {
        const QVector<SpriteNames::Rotation> views =
            SpriteNames::rotations(input.kindOf(frame), input.invert);
        for (const SpriteNames::Rotation& view : views) {
            const QString key = frame + QString::number(view.angleDigit);
            const SpritePaths sources = input.grid.value(key);
            const QString suffix = view.suffix(frame.at(0)) + ".png";
            // A mirrored view is the same file, so the offsets of its slot
            // serve both directions.
            if (!writeSprite(sources.first, standing + input.spriteName + suffix,
                             offsetrule::setOffset(input.offsets, key, 0), error))
                return false;
            if (withCrouch
                && !writeSprite(sources.second, crouching + input.crouchSpriteName + suffix,
                                offsetrule::setOffset(input.offsets, key, 1), error))
                return false;
        }
    }
    return true;
}

bool SpriteExport::writeSprite(const QString& source, const QString& target, QString* error)
{
    return writeSprite(source, target, std::nullopt, error);
}

bool SpriteExport::writeSprite(const QString& source, const QString& target,
                               const std::optional<SpriteOffset>& offset, QString* error)
{
    // The offsets go in while the file is in memory; a sprite is small, and
    // a file past the limit is refused rather than read.
    const QFileInfo info(source);
    if (info.isFile() && info.size() > largestSpriteFile) {
        *error =
            cannotRead(source, QStringLiteral("a sprite file of %1 MB is too large (at most %2 MB)")
                                   .arg((info.size() + (1 << 20) - 1) >> 20)
                                   .arg(largestSpriteFile >> 20));
        return false;
    }
    FileCopy::Source file;
    if (!FileCopy::read(source, &file, error))
        return false;

    // Every row must decode: a file cut off after a valid header would
    // otherwise go into the skin as it is.
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    PngDecode png(&buffer);
    QString problem = png.readHeader();
    if (problem.isEmpty())
        problem = png.decodeAll();
    if (!problem.isEmpty()) {
        *error = cannotRead(source, problem);
        return false;
    }
    const SpriteOffset wanted =
        offsetrule::effective(offset, GrabChunk::read(file.bytes), png.size());

    // What the game cannot read goes in as the preview shows it.
    QByteArray bytes;
    if (!GameReadyPng::mend(file.bytes, &bytes, &problem)) {
        *error = cannotRead(source, problem);
        return false;
    }
    const bool mended = bytes != file.bytes;

    const PngOffset::Edit edit = PngOffset::apply(bytes, wanted.x, wanted.y);
    switch (edit.status) {
    case PngOffset::Status::NotPng:
        *error = cannotRead(source, messagetext::notPngImage());
        return false;
    case PngOffset::Status::Unchanged: return FileCopy::write(target, bytes, file, !mended, error);
    case PngOffset::Status::Changed: break;
    }
    return FileCopy::write(target, edit.bytes, file, false, error);
}
