// SPDX-License-Identifier: GPL-3.0-or-later
// Importing sprite files: names read backwards into grid slots, offsets
// kept from grAb chunks, mirrored views written as flipped copies.
#include "editor/spriteimport.h"

#include "editor/anglerules.h"

#include "archive/gamepicture.h"
#include "archive/imageformat.h"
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
#include <QMap>

#include <algorithm>

// Reasons shown beside the files an import leaves out.
const QString SpriteImport::notInNaming = QStringLiteral("name not in the engine's sprite naming");
const QString SpriteImport::neitherPosture =
    QStringLiteral("name matches neither the sprite name nor the crouching sprite name");
const QString SpriteImport::notPicture = QStringLiteral("not a PNG, JPEG or Doom-format picture");
const QString SpriteImport::doesNotDecode = QStringLiteral("does not decode");
const QString SpriteImport::slotTaken = QStringLiteral("another file fills the same slots");
const QString SpriteImport::drawnMirrored =
    QStringLiteral("another file draws this view as its mirror image");

namespace {

// One file on its way through run(): its parsed name, the posture it goes in as, the decoded
// picture and image, the offsets its file carries, and whether a fill of the layout used it.
struct Candidate {
    QString path;
    SpriteLumpName name;
    int posture = 0;
    std::optional<GamePicture> picture;
    QImage image;
    std::optional<SpriteOffset> fileOffset;
    bool used = false;
};

// A file of the scratch folder that no other file has taken.
QString scratchPath(const QString& scratch, const QString& kind, int* next)
{
    // The counter belongs to the caller and goes up on every try, so calls in one run skip names
    // already handed out or already on disk: with next at 0 and import_flipped_0.png present, the
    // call returns import_flipped_1.png when that name is free.
    QString path;
    do {
        path = QStringLiteral("%1/import_%2_%3.png").arg(scratch, kind).arg((*next)++);
    } while (QFileInfo::exists(path));
    return path;
}

bool writePng(const QImage& image, const QString& path, QString* error)
{
    // The image is encoded into memory first, so a failed encoding writes no file; the stock
    // reason applies when save() failed and wholefile was never asked.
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

QString SpriteImport::otherSpriteName(const Request& request)
{
    // The most common name among the files that match neither of the form's.
    QMap<QString, int> counts;
    for (const QString& path : request.paths) {
        const std::optional<SpriteLumpName> name = SpriteLumpName::ofFile(path);
        // Nothing is counted when the form has no sprite name; names are compared without case but
        // counted as written, so TROO and troo count apart.
        if (!name || request.spriteName.isEmpty()
            || name->sprite.compare(request.spriteName, Qt::CaseInsensitive) == 0
            || (!request.crouchSpriteName.isEmpty()
                && name->sprite.compare(request.crouchSpriteName, Qt::CaseInsensitive) == 0))
            continue;
        ++counts[name->sprite];
    }
    QString most;
    // Ties go to the key QMap orders first, since only a strictly larger count replaces it: with
    // three BOSS files and three TROO files, BOSS is returned.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (most.isEmpty() || it.value() > counts.value(most))
            most = it.key();
    return most;
}

SpriteImport::Result SpriteImport::run(const Request& request)
{
    Result result;
    QList<Candidate> named;
    for (const QString& path : request.paths) {
        const std::optional<SpriteLumpName> name = SpriteLumpName::ofFile(path);
        // A file whose name does not parse is left out before it is opened.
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
    QString otherName;  // files of this name go in as standing ones
    // When the form has no name and the files' sprite names differ, standingName stays empty, and
    // below only files of the crouching name can match.
    if (standingName.isEmpty() && !named.isEmpty()) {
        const QString first = named.first().name.sprite.toUpper();
        const bool shared = std::all_of(named.begin(), named.end(), [&](const Candidate& c) {
            return c.name.sprite.toUpper() == first;
        });
        if (shared) {
            standingName = first;
            result.spriteName = first;
        }
    } else if (request.otherName != OtherName::Refuse) {
        otherName = otherSpriteName(request);
        // With TakeFilesName the other name, when one was found, replaces the form's, so files of
        // the form's own name are then left out unless they match the crouching name; otherwise
        // otherName stays for the match below, where its files go in as standing.
        if (request.otherName == OtherName::TakeFilesName && !otherName.isEmpty()) {
            standingName = otherName;
            result.spriteName = otherName;
        }
    }

    QList<Candidate> readable;
    for (Candidate& c : named) {
        const QString sprite = c.name.sprite;
        // Standing is tried first, so a name equal to both the standing and the crouching name
        // goes in as standing.
        if (!standingName.isEmpty() && sprite.compare(standingName, Qt::CaseInsensitive) == 0)
            c.posture = 0;
        else if (!request.crouchSpriteName.isEmpty()
                 && sprite.compare(request.crouchSpriteName, Qt::CaseInsensitive) == 0)
            c.posture = 1;
        else if (!otherName.isEmpty() && sprite.compare(otherName, Qt::CaseInsensitive) == 0)
            c.posture = 0;
        else {
            result.leftOut.append({c.path, neitherPosture});
            continue;
        }
        QFile file(c.path);
        if (!file.open(QIODevice::ReadOnly)) {
            // The open error's own text is the reason shown.
            result.leftOut.append({c.path, file.errorString()});
            continue;
        }
        // By content, as the game tells pictures: any name or extension.
        const QByteArray bytes = file.readAll();
        c.picture = GamePicture::read(bytes);
        if (!c.picture) {
            // A file recognised as a Doom patch that fails to read is told apart from a file of no
            // known format.
            result.leftOut.append({c.path, ImageFormat::of(bytes) == ImageFormat::Kind::DoomPatch
                                               ? doesNotDecode
                                               : notPicture});
            continue;
        }
        // Drawn with Doom's palette: a file brings none of its own.
        c.image = c.picture->image(GamePalette::doom());
        if (c.image.isNull()) {
            result.leftOut.append({c.path, doesNotDecode});
            continue;
        }
        // Kept as the picture gives them, possibly none.
        c.fileOffset = c.picture->offset();
        readable.append(c);
    }

    QList<SpriteLumpName> names;
    QList<int> postures;
    for (const Candidate& c : readable) {
        names.append(c.name);
        postures.append(c.posture);
    }
    // Names and postures are built in readable's order, so each fill's and each unused entry's
    // source is an index into readable.
    const SpriteLayout layout = SpriteLayout::of(names, postures);
    // With no readable file the rotation fields stay unset, which makes apply() stop after the
    // placements.
    if (!names.isEmpty()) {
        result.rotationMode = layout.rotationMode;
        result.invert = layout.invert;
        result.frameKinds = layout.frameKinds;
    }
    int nextFlipped = 0;
    int nextPicture = 0;
    // One flipped copy per file and posture serves every slot that shows it.
    QMap<int, QString> flippedCopies;
    // The grid holds PNG files: a JPEG or Doom-format picture is written
    // as one, once, with its offsets in a grAb chunk.
    QMap<int, QString> pngCopies;
    for (const SpriteLayout::Fill& fill : layout.fills) {
        Candidate& source = readable[fill.source];
        source.used = true;
        // The offsets the file alone gives, with no offsets set in the skin; used only to mirror
        // them below.
        const SpriteOffset own =
            offsetrule::effective(std::nullopt, source.fileOffset, source.image.size());
        // Starts as the file itself with its own offsets; the branches below may change the path
        // and the offsets.
        Placement placement{
            {fill.key, source.posture}, source.path, source.fileOffset, source.path};
        // A source that fills several slots is converted once, and its copy is kept in pngCopies
        // under the source's index.
        if (source.picture->format() != GamePicture::Format::Png) {
            if (!pngCopies.contains(fill.source)) {
                const QString path = scratchPath(request.scratchFolder, "picture", &nextPicture);
                const QByteArray png = source.picture->png(GamePalette::doom());
                // The preset reason stands when encoding gave no bytes and write() was never
                // called.
                QString reason = QStringLiteral("the image cannot be encoded");
                if (png.isEmpty() || !wholefile::write(path, png, &reason)) {
                    result.error = messagetext::cannotWrite(path, reason);
                    // The first failed write ends the run, returning what was gathered so far
                    // along with this error.
                    return result;
                }
                pngCopies.insert(fill.source, path);
            }
            placement.path = pngCopies.value(fill.source);
        }
        if (fill.flipped) {
            placement.flipped = true;
            // The engine draws this view mirrored, offsets and all.
            if (!flippedCopies.contains(fill.source)) {
                const QString path = scratchPath(request.scratchFolder, "flipped", &nextFlipped);
                // Flipped from the decoded image, so this path replaces any PNG copy set above.
                if (!writePng(source.image.mirrored(true, false), path, &result.error))
                    return result;
                flippedCopies.insert(fill.source, path);
            }
            placement.path = flippedCopies.value(fill.source);
            // The file's own offsets, mirrored across the image's width.
            placement.offset = offsetrule::mirrored(own, source.image.width());
        }
        result.placements.append(placement);
    }
    // Files the layout did not place are left out with the reason the layout gives.
    for (const SpriteLayout::Unused& unused : layout.unused)
        result.leftOut.append(
            {readable.at(unused.source).path,
             unused.why == SpriteLayout::Unused::Why::DrawnMirrored ? drawnMirrored : slotTaken});
    // Only files the layout used are counted, once each however many slots they fill.
    for (const Candidate& c : readable)
        if (c.used)
            ++(c.posture == 0 ? result.standing : result.crouching);
    result.frames = layout.frames;
    return result;
}

void SpriteImport::apply(const Result& result, SkinInput* input)
{
    // The sprite name changes only when run() chose one.
    if (!result.spriteName.isEmpty())
        input->spriteName = result.spriteName;
    for (const Placement& placement : result.placements) {
        // Each placement replaces its posture's path and offsets; a key whose two offsets then are
        // both empty loses its entry, so offsets are stored only where some are set.
        SpritePaths& slot = input->grid[placement.slot.key];
        (placement.slot.posture == 1 ? slot.second : slot.first) = placement.path;
        OffsetPair& offsets = input->offsets[placement.slot.key];
        offsets[size_t(placement.slot.posture)] = placement.offset;
        if (!offsets[0] && !offsets[1])
            input->offsets.remove(placement.slot.key);
    }
    // Without a rotation mode, which run() leaves unset when no file was readable, the frames and
    // the mode stay as they were.
    if (!result.rotationMode)
        return;
    for (const QString& frame : result.frames) {
        if (!input->frames.contains(frame))
            input->frames.append(frame);
        // Every imported frame loses its old kind before the layout's kinds go in, so a frame the
        // layout gives no kind of its own follows the rotation mode.
        input->frameKinds.remove(frame);
    }
    // The frame list stays sorted after new frames are appended.
    std::sort(input->frames.begin(), input->frames.end());
    for (auto it = result.frameKinds.begin(); it != result.frameKinds.end(); ++it)
        input->frameKinds.insert(it.key(), it.value());
    input->rotationMode = *result.rotationMode;
    input->invert = result.invert;
}

QString SpriteImport::summary(const Result& result, const QString& spriteName,
                              const QString& crouchSpriteName)
{
    // Only files that filled a slot are counted.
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
        // Inverted is only reported for five rotations.
        text +=
            *result.rotationMode == 5 && result.invert ? QStringLiteral(", inverted") : QString();
        QStringList own;
        for (auto it = result.frameKinds.begin(); it != result.frameKinds.end(); ++it)
            own << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        if (!own.isEmpty())
            text += QStringLiteral("; frames of their own: ") + own.join(QStringLiteral(", "));
        text += QLatin1Char('.');
    }
    if (!result.placements.isEmpty()) {
        // Each file with the lumps it now fills, in the order they came: its
        // own views first, then those the game draws as their mirror image.
        // A frame of one picture fills every angle with the same lump.
        text += QStringLiteral("\n\nFilled:");
        QStringList files;
        QMap<QString, QPair<QStringList, QStringList>> lumps;  // own, mirrored
        for (const Placement& placement : result.placements) {
            // A file is listed on its first placement only, so files keep the order they came in.
            if (!lumps.contains(placement.source))
                files << placement.source;
            const QString frame = placement.slot.key.left(1);
            // A frame's own kind, else the rotation mode, else 8 when the result has none.
            const int kind = result.frameKinds.value(frame, result.rotationMode.value_or(8));
            const QString sprite = placement.slot.posture == 1 ? crouchSpriteName : spriteName;
            const QString lump = anglerules::viewLump(sprite, placement.slot.key, kind);
            auto& named = lumps[placement.source];
            QStringList& list = placement.flipped ? named.second : named.first;
            if (!list.contains(lump))
                list << lump;
        }
        for (const QString& file : qAsConst(files)) {
            QStringList named = lumps.value(file).first;
            for (const QString& lump : lumps.value(file).second)
                named << lump + QStringLiteral(" (mirrored)");
            // Files show by name only; the left-out list below quotes the whole path.
            text += QStringLiteral("\n%1: %2")
                        .arg(messagetext::quoted(skinproject::fileNameOf(file)),
                             named.join(QStringLiteral(", ")));
        }
    }
    if (!result.leftOut.isEmpty()) {
        text += QStringLiteral("\n\nLeft out:");
        for (const LeftOut& file : result.leftOut)
            text += QStringLiteral("\n%1: %2").arg(messagetext::quoted(file.path), file.reason);
    }
    return text;
}
