// SPDX-License-Identifier: GPL-3.0-or-later
// Importing sprite files: names read backwards into grid slots, offsets
// kept from grAb chunks, mirrored views written as flipped copies.
#include "editor/spriteimport.h"

#include "skin/grabchunk.h"
#include "skin/messagetext.h"
#include "skin/offsetrule.h"
#include "skin/skinproject.h"
#include "skin/spritelayout.h"
#include "skin/spritelumpname.h"
#include "skin/wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

const QString SpriteImport::notInNaming = QStringLiteral("name not in the engine's sprite naming");
const QString SpriteImport::neitherPosture =
    QStringLiteral("name matches neither the sprite name nor the crouching sprite name");
const QString SpriteImport::notPng = QStringLiteral("not a PNG image");
const QString SpriteImport::doesNotDecode = QStringLiteral("does not decode");
const QString SpriteImport::slotTaken = QStringLiteral("another file fills the same slots");

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

struct Candidate {
    QString path;
    SpriteLumpName name;
    int posture = 0;
    QImage image;
    std::optional<SpriteOffset> fileOffset;
    bool used = false;
};

QString flippedPath(const QString& scratch, int* next)
{
    QString path;
    do {
        path = QStringLiteral("%1/import_flipped_%2.png").arg(scratch).arg((*next)++);
    } while (QFileInfo::exists(path));
    return path;
}

bool writePng(const QImage& image, const QString& path, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (!image.save(&buffer, "PNG") || !wholefile::write(path, bytes, &reason)) {
        *error =
            messagetext::cannotWrite(path, reason.isEmpty() ? QStringLiteral("the image "
                                                                             "cannot be encoded")
                                                            : reason);
        return false;
    }
    return true;
}

}  // namespace

SpriteImport::Result SpriteImport::run(const Request& request)
{
    Result result;
    QList<Candidate> named;
    for (const QString& path : request.paths) {
        const std::optional<SpriteLumpName> name = SpriteLumpName::parse(skinproject::stemOf(path));
        if (!name)
            result.leftOut.append({path, notInNaming});
        else {
            Candidate candidate;
            candidate.path = path;
            candidate.name = *name;
            named.append(candidate);
        }
    }

    // A form still without a sprite name takes the one name all files share.
    QString standingName = request.spriteName;
    if (standingName.isEmpty() && !named.isEmpty()) {
        const QString first = named.first().name.sprite.toUpper();
        const bool shared = std::all_of(named.begin(), named.end(), [&](const Candidate& c) {
            return c.name.sprite.toUpper() == first;
        });
        if (shared) {
            standingName = first;
            result.spriteName = first;
        }
    }

    QList<Candidate> readable;
    for (Candidate& c : named) {
        const QString sprite = c.name.sprite;
        if (!standingName.isEmpty() && sprite.compare(standingName, Qt::CaseInsensitive) == 0)
            c.posture = 0;
        else if (!request.crouchSpriteName.isEmpty()
                 && sprite.compare(request.crouchSpriteName, Qt::CaseInsensitive) == 0)
            c.posture = 1;
        else {
            result.leftOut.append({c.path, neitherPosture});
            continue;
        }
        QFile file(c.path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.leftOut.append({c.path, file.errorString()});
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith(pngSignature)) {
            result.leftOut.append({c.path, notPng});
            continue;
        }
        c.image = QImage::fromData(bytes, "PNG");
        if (c.image.isNull()) {
            result.leftOut.append({c.path, doesNotDecode});
            continue;
        }
        c.fileOffset = GrabChunk::read(bytes);
        readable.append(c);
    }

    int nextFlipped = 0;
    QStringList frames;
    for (int posture : {0, 1}) {
        QList<int> indexes;
        QList<SpriteLumpName> names;
        for (int i = 0; i < readable.size(); ++i) {
            if (readable[i].posture == posture) {
                indexes.append(i);
                names.append(readable[i].name);
            }
        }
        if (names.isEmpty())
            continue;
        const SpriteLayout layout = SpriteLayout::of(names);
        // The standing files decide the mode; crouching ones only without them.
        if (!result.rotationMode) {
            result.rotationMode = layout.rotationMode;
            result.invert = layout.invert;
        }
        for (const QString& frame : layout.frames)
            if (!frames.contains(frame))
                frames.append(frame);
        for (const SpriteLayout::Fill& fill : layout.fills) {
            Candidate& source = readable[indexes.at(fill.source)];
            source.used = true;
            const SpriteOffset own =
                offsetrule::effective(std::nullopt, source.fileOffset, source.image.size());
            Placement placement{{fill.key, posture}, source.path, source.fileOffset};
            if (fill.flipped) {
                // The engine draws this view mirrored, offsets and all.
                placement.path = flippedPath(request.scratchFolder, &nextFlipped);
                if (!writePng(source.image.mirrored(true, false), placement.path, &result.error))
                    return result;
                placement.offset = offsetrule::mirrored(own, source.image.width());
            }
            result.placements.append(placement);
        }
    }
    for (const Candidate& c : readable) {
        if (!c.used)
            result.leftOut.append({c.path, slotTaken});
        else
            ++(c.posture == 0 ? result.standing : result.crouching);
    }
    std::sort(frames.begin(), frames.end());
    result.frames = frames;
    return result;
}

QString SpriteImport::summary(const Result& result, const QString& spriteName,
                              const QString& crouchSpriteName)
{
    const int files = result.standing + result.crouching;
    QString text = files == 1 ? QStringLiteral("1 sprite file imported")
                              : QStringLiteral("%1 sprite files imported").arg(files);
    QStringList where;
    if (result.standing)
        where << QStringLiteral("%1 standing (%2)").arg(result.standing).arg(spriteName);
    if (result.crouching)
        where << QStringLiteral("%1 crouching (%2)").arg(result.crouching).arg(crouchSpriteName);
    text += where.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + where.join(", ") + '.';
    if (result.rotationMode) {
        text += QStringLiteral("\nFrames %1 filled, %2 rotations")
                    .arg(result.frames.join(QString()))
                    .arg(*result.rotationMode);
        text += *result.rotationMode == 5 && result.invert ? QStringLiteral(", inverted.")
                                                           : QStringLiteral(".");
    }
    if (!result.leftOut.isEmpty()) {
        text += QStringLiteral("\n\nLeft out:");
        for (const LeftOut& file : result.leftOut)
            text += QStringLiteral("\n%1: %2").arg(messagetext::quoted(file.path), file.reason);
    }
    return text;
}
