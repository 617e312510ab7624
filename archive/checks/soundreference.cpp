// SPDX-License-Identifier: GPL-3.0-or-later
// Looks a sound up as the game does and judges the file it finds.
#include "archive/checks/soundreference.h"

#include "archive/checks/checksupport.h"

using namespace checksupport;
using Lump = GameLumps::Lump;

namespace {

// Judges the format only from the leading bytes, and the caller passes at most the first 64. On a
// shorter array each startsWith test simply fails, so an empty or truncated lump ends up false
// unless a later test matches.
bool isKnownSound(const QByteArray& d)
{
    if (d.startsWith("RIFF") || d.startsWith("OggS") || d.startsWith("fLaC") || d.startsWith("ID3")
        || d.startsWith("Creative Voice File") || d.startsWith("FORM") || d.startsWith("MThd")
        || d.startsWith("IMPM") || d.startsWith("Extended Module"))
        return true;
    // The size guard keeps at(1) in range. The test needs the first byte all ones and the top
    // three bits of the second set: bytes FF FB pass, FF 1B fail.
    if (d.size() >= 2 && quint8(d.at(0)) == 0xff && (quint8(d.at(1)) & 0xe0) == 0xe0)
        return true;  // an MPEG audio frame
    // Needs at least 8 bytes, and the first two must be 3 and 0.
    if (d.size() >= 8 && d.at(0) == 3 && d.at(1) == 0)
        return true;  // a Doom DMX sound
    // The four bytes at offset 44 end at byte 48, which is why the lump must hold at least 48
    // bytes before the signature is compared.
    if (d.size() >= 48 && d.mid(44, 4) == "SCRM")
        return true;
    return false;
}

// The lump a SNDINFO sound (or skin sound key) names: by full path, or by
// short name in sounds/ for names of up to 8 characters without '.' or '/'.
const Lump* soundLump(const GameLumps& lumps, const QString& name, bool* byShortName)
{
    // A lump at the exact path wins before any short-name lookup, even when the name is also short
    // enough to be one.
    if (const Lump* lump = lumps.byPath(name)) {
        *byShortName = false;
        return lump;
    }
    *byShortName = name.size() <= 8 && !name.contains('.') && !name.contains('/');
    return *byShortName ? lumps.byShortName(name, QStringLiteral("sounds")) : nullptr;
}

}  // namespace

void SoundReference::check(const CheckContext& c, const QString& entry, int line,
                           const QString& sound, const QString& lumpName, QList<Finding>* out,
                           QStringList* gameNames)
{
    const QString where = QStringLiteral("Line %1: ").arg(line);
    // The game looks a sound's path up as written: a backslash is no
    // folder separator there.
    if (lumpName.contains(QLatin1Char('\\'))) {
        add(out, entry, Severity::Damaged, 45,
            where
                + QStringLiteral("The sound %1 names the file %2, with a backslash.")
                      .arg(sound, lumpName),
            QStringLiteral("The game lists it as \"not present\" and plays silence."));
        // A name with a backslash gets only this finding; no lookup follows.
        return;
    }
    bool shortName = false;
    const Lump* lump = soundLump(c.lumps, lumpName, &shortName);
    // Only for a short name the sounds/ lookup missed. The first lump of that short name in any
    // other folder, the root included, gives rule 40 and ends the check, so no rule 30 finding
    // follows for the same line.
    if (!lump && shortName) {
        for (const Lump* other : c.lumps.allByShortName(lumpName))
            if (other->space != QLatin1String("sounds")) {
                add(out, entry, Severity::Damaged, 40,
                    where
                        + QStringLiteral("The sound %1 names %2 by its short name, but the file "
                                         "stands in %3, not in sounds/.")
                              .arg(sound, lumpName,
                                   other->space.isEmpty() ? QStringLiteral("the root")
                                                          : other->space + QLatin1Char('/')),
                    QStringLiteral("The game looks short names up in sounds/ only: it lists the "
                                   "sound as \"not present\" and plays silence."));
                return;
            }
    }
    if (!lump) {
        // A short name may be one of the game's own sound lumps.
        const GameFiles::Answer game = shortName
                                           ? c.gameFiles.holds(lumpName, GameFiles::Use::Sound)
                                           : GameFiles::Answer::Lacks;
        // The game's files answer only for a short name; a full path counts as Lacks. MayHold
        // names are collected once each, case-insensitively, for the single note of noteGameNames.
        // Holds reports nothing.
        if (game == GameFiles::Answer::MayHold) {
            if (!gameNames->contains(lumpName, Qt::CaseInsensitive))
                gameNames->append(lumpName);
        } else if (game == GameFiles::Answer::Lacks) {
            // Rule 30, with one text for a short name that names the game's source and one for a
            // path.
            add(out, entry, Severity::Damaged, 30,
                where
                    + (shortName ? QStringLiteral("The sound %1 names the lump %2, which neither "
                                                  "the archive nor %3 holds.")
                                       .arg(sound, lumpName, c.gameFiles.source())
                                 : QStringLiteral("The sound %1 names the file %2, which is not "
                                                  "in the archive.")
                                       .arg(sound, lumpName)),
                QStringLiteral("The game lists it as \"not present\" and plays silence."));
        }
        // Missing lumps end here; only a found lump has its first bytes judged below.
        return;
    }
    // The first bytes tell the format: a sound is never unpacked whole.
    if (c.lumps.readable(*lump) && !isKnownSound(c.lumps.firstBytes(*lump, 64)))
        add(out, c.entryName(*lump), Severity::Damaged, 34,
            QStringLiteral("Not a sound format the game decodes (WAV, Ogg, FLAC, MP3, VOC)."),
            QStringLiteral("The sound %1 plays silence.").arg(sound));
}

// Called once per entry after all its sounds, with the names that check collected.
void SoundReference::noteGameNames(const QString& entry, const QStringList& names,
                                   QList<Finding>* out)
{
    if (names.isEmpty())
        return;
    // %1 takes the joined list and %2 the count: for "DSFOO, DSBAR" the text reads "2 sound lumps
    // are not in the archive: DSFOO, DSBAR."
    add(out, entry, Severity::Note, 30,
        (names.size() == 1 ? QStringLiteral("The sound lump %1 is not in the archive.")
                           : QStringLiteral("%2 sound lumps are not in the archive: %1."))
            .arg(names.join(QStringLiteral(", ")))
            .arg(names.size()),
        (names.size() == 1
             ? QStringLiteral("The game's own files may hold it, as they hold their sounds; "
                              "where they do not, the game lists the sound as \"not present\" "
                              "and plays silence.")
             : QStringLiteral("The game's own files may hold them, as they hold their sounds; "
                              "where they do not, the game lists those sounds as \"not "
                              "present\" and plays silence.")));
}
