// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a skin archive once for all the rule groups: the skins of its
// SKININFO and S_SKIN lumps in the game's order, its root TEXTURES and
// SNDINFO, and which lumps the game makes a picture of.
#include "archive/checks/checkcontext.h"

#include "archive/checks/checksupport.h"
#include "archive/checks/spriteframes.h"
#include "archive/imageformat.h"
#include "archive/pngchunks.h"

#include <QSet>

using Lump = GameLumps::Lump;

namespace {

// A file that starts like a JPEG is one for the game only when a frame
// header with a size comes before the scan.
bool jpegHasImage(const QByteArray& d)
{
    int pos = 2;
    while (pos + 4 <= d.size()) {
        if (quint8(d.at(pos)) != 0xff)
            return false;
        const int marker = quint8(d.at(pos + 1));
        if (marker == 0xff) {
            ++pos;
            continue;
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda)
            return false;  // the scan or the end before any frame header
        const int length = quint8(d.at(pos + 2)) << 8 | quint8(d.at(pos + 3));
        if (length < 2 || pos + 2 + length > d.size())
            return false;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 8)
                return false;
            const int height = quint8(d.at(pos + 5)) << 8 | quint8(d.at(pos + 6));
            const int width = quint8(d.at(pos + 7)) << 8 | quint8(d.at(pos + 8));
            return width > 0 && height > 0;
        }
        pos += 2 + length;
    }
    return false;
}

// Whether the first bytes could begin a Doom patch, whose column table is
// checked against the whole lump.
bool couldBeDoomPatch(const QByteArray& head)
{
    if (head.size() < 4)
        return false;
    const int width = quint8(head.at(0)) | quint8(head.at(1)) << 8;
    const int height = quint8(head.at(2)) | quint8(head.at(3)) << 8;
    return width > 0 && width <= 2048 && height > 0 && height <= 2048;
}

}  // namespace

CheckContext::CheckContext(const ArchiveContents& contents_, Options options_)
    : contents(contents_), options(options_),
      gameFiles(options_.gameFiles.known() || !options_.doom ? options_.gameFiles
                                                             : GameFiles::doom()),
      lumps(contents_)
{
    // Every S_SKIN first, then every SKININFO.
    int number = 0;
    const QList<Lump>& all = lumps.lumps();
    for (const bool sSkin : {true, false}) {
        for (int i = 0; i < all.size(); ++i) {
            const Lump& lump = all.at(i);
            if (!lump.named
                || lump.shortName != (sSkin ? QLatin1String("S_SKIN") : QLatin1String("SKININFO")))
                continue;
            skinInfoLumps << &lump;
            const QByteArray& text = lumps.data(lump);
            SkinInfoReader::Reading reading =
                sSkin ? SkinInfoReader::readSSkin(text) : SkinInfoReader::readSkinInfo(text);
            for (SkinInfoReader::Skin& skin : reading.skins) {
                SkinSource source;
                source.lump = &lump;
                source.skin = skin;
                source.number = ++number;
                source.oldForm = sSkin;
                source.entry = contents.entries.at(lump.entry).name;
                // Without a sprite key, the old form takes the name of the
                // lump that follows it.
                if (sSkin && !skin.hasSprite && i + 1 < all.size()) {
                    source.nextLump = &all.at(i + 1);
                    source.skin.sprite = source.nextLump->shortName.left(4);
                }
                skins.append(source);
            }
            skinInfoReadings << reading;
        }
    }
    for (const Lump& lump : all) {
        if (!lump.named)
            continue;
        if (lump.shortName.size() >= 4)
            bySprite_[lump.shortName.left(4)].append(&lump);
        if (lump.space.isEmpty() && lump.shortName == QLatin1String("TEXTURES")) {
            textures.append({&lump, TexturesReader::read(lumps.data(lump))});
        } else if (lump.space.isEmpty() && lump.shortName == QLatin1String("SNDINFO")) {
            sndInfos.append({&lump, SndInfoReader::read(lumps.data(lump))});
        }
    }
    listSkins();
}

void CheckContext::listSkins()
{
    int kept = 0;         // Base
    QSet<QString> names;  // listed names of the skins kept so far, lower case
    for (SkinSource& s : skins) {
        const SkinInfoReader::Skin& skin = s.skin;
        s.gameNumber = kept + 1;
        if (skin.phantom)
            s.listedName = QString();
        else if (!skin.hasName || names.contains(checksupport::nameOf(skin).toLower()))
            s.listedName = QStringLiteral("skin%1").arg(s.gameNumber);
        else
            s.listedName = checksupport::nameOf(skin);
        for (const SkinInfoReader::KeyValue& kv : skin.keys)
            if (kv.key == QLatin1String("hidden"))
                s.hidden = kv.value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        s.removed = skin.dropped
                    || (options.doom
                        && skin.game.compare(QLatin1String("strife"), Qt::CaseInsensitive) == 0);
        // Without a sprite key the class's own sprite shows: kept.
        if (!s.removed && !skin.keys.isEmpty() && (skin.hasSprite || s.oldForm))
            s.removed =
                SpriteFrames::read(*this, checksupport::spriteOf(skin), nullptr).maxFrame <= 0;
        if (!s.removed) {
            ++kept;
            names << s.listedName.toLower();
        }
    }
}

const QList<const Lump*>& CheckContext::lumpsOfSprite(const QString& sprite) const
{
    static const QList<const Lump*> none;
    const auto it = bySprite_.constFind(sprite);
    return it == bySprite_.cend() ? none : *it;
}

const CheckContext::SkinSource* CheckContext::skinOfSprite(const QString& sprite) const
{
    if (sprite.size() != 4)
        return nullptr;
    for (const SkinSource& s : skins)
        if (!s.skin.phantom && !s.skin.keys.isEmpty() && (s.skin.hasSprite || s.oldForm)
            && (checksupport::spriteOf(s.skin) == sprite
                || checksupport::crouchSpriteOf(s.skin) == sprite))
            return &s;
    return nullptr;
}

const CheckContext::SkinSource* CheckContext::skinNamed(const QString& name) const
{
    for (const SkinSource& s : skins)
        if (!s.skin.phantom && s.listedName.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString CheckContext::pictureProblem(const Lump& lump) const
{
    const auto cached = pictureProblems_.constFind(lump.entry);
    if (cached != pictureProblems_.cend())
        return *cached;
    QString problem;
    // What libzip cannot unpack (shrink, implode) the game can: not judged.
    if (lumps.readable(lump)) {
        switch (pictureKind(lump)) {
        case ImageFormat::Kind::None: problem = QStringLiteral("no picture"); break;
        case ImageFormat::Kind::Png:
            problem = PngChunks::read(lumps.data(lump)).unreadableReason();
            break;
        case ImageFormat::Kind::Jpeg:
            if (!jpegHasImage(lumps.data(lump)))
                problem = QStringLiteral("JPEG data without an image");
            break;
        default: break;
        }
    }
    pictureProblems_.insert(lump.entry, problem);
    return problem;
}

ImageFormat::Kind CheckContext::pictureKind(const Lump& lump) const
{
    const QByteArray head = lumps.firstBytes(lump, ArchiveContents::headSize);
    // Every other format is told by a header within the first bytes.
    if (quint64(head.size()) >= lumps.size(lump) || !couldBeDoomPatch(head))
        return ImageFormat::of(head);
    return ImageFormat::of(lumps.data(lump));
}

QString CheckContext::gameName(const Lump& lump) const
{
    return contents.archiveName + QLatin1Char(':') + lump.path;
}

QString CheckContext::entryName(const Lump& lump) const
{
    return contents.entries.at(lump.entry).name;
}
