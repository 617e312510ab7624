#include "packager/spriteexport.h"

#include "app/messagetext.h"
#include "packager/filecopy.h"
#include "packager/pngoffset.h"
#include "packager/spritenames.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

namespace {

bool makeFolder(const QString& path, QString* error)
{
    if (QDir().mkdir(path))
        return true;
    *error = messagetext::cannotCreateFolder(path);
    return false;
}

}  // namespace

bool SpriteExport::run(const SkinInput& input, const QString& stagingPath, QString* error)
{
    const QString standing = stagingPath + "/sprites/standing/";
    const QString crouching = stagingPath + "/sprites/crouching/";
    if (!makeFolder(stagingPath + "/sprites", error) || !makeFolder(standing, error)
        || !makeFolder(crouching, error))
        return false;

    const bool withCrouch = !input.crouchSpriteName.isEmpty();
    const QVector<SpriteNames::Rotation> views =
        SpriteNames::rotations(input.rotationMode, input.invert);
    for (const QString& frame : input.frames) {
        for (const SpriteNames::Rotation& view : views) {
            const SpritePaths sources = input.grid.value(frame + QString::number(view.angleDigit));
            const QString suffix = view.suffix(frame.at(0)) + ".png";
            if (!writeSprite(sources.first, standing + input.spriteName + suffix, error))
                return false;
            if (withCrouch
                && !writeSprite(sources.second, crouching + input.crouchSpriteName + suffix, error))
                return false;
        }
    }
    return true;
}

bool SpriteExport::writeSprite(const QString& source, const QString& target, QString* error)
{
    FileCopy::Source file;
    if (!FileCopy::read(source, &file, error))
        return false;

    // The size comes from the image header; the file is in memory already.
    QBuffer buffer(&file.bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        *error = QStringLiteral("Cannot open '%1' as an image: %2").arg(source, reader.errorString());
        return false;
    }

    const PngOffset::Edit edit = PngOffset::apply(file.bytes, size.width() / 2, size.height() - 1);
    switch (edit.status) {
    case PngOffset::Status::NotPng:
        *error = QStringLiteral("'%1' is not a PNG image.").arg(source);
        return false;
    case PngOffset::Status::Unchanged:
        return FileCopy::write(target, file.bytes, file, true, error);
    case PngOffset::Status::Changed:
        break;
    }
    return FileCopy::write(target, edit.bytes, file, false, error);
}
