// SPDX-License-Identifier: GPL-3.0-or-later
// Judges the archive's entries and where they stand, before any lump is
// read as what it names.
#include "archive/checks/archivenamescheck.h"

#include "archive/checks/checksupport.h"
#include "archive/imageformat.h"

#include <QSet>

using namespace checksupport;
using Lump = GameLumps::Lump;

namespace {

// Whether the game would use a lump of this path: one in a namespace
// folder, or a text lump it reads at the root. A README it skips loses
// nothing.
bool wouldBeUsed(const QString& name)
{
    // Backslashes become slashes and case is dropped, so "Sprites\PLAYA1.png" is judged by its
    // folder "sprites".
    const QString path = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
    const int slash = path.indexOf(QLatin1Char('/'));
    // Only the first folder decides, however deep the path goes.
    if (slash >= 0)
        return GameLumps::isNamespace(path.left(slash));
    // A lump at the root counts only when its short name is one of these four text lumps.
    const QString shortName = GameLumps::shortNameOf(path);
    return shortName == QLatin1String("SKININFO") || shortName == QLatin1String("S_SKIN")
           || shortName == QLatin1String("SNDINFO") || shortName == QLatin1String("TEXTURES");
}

// Rules 1, 39 and 48: the ZIP entries.
void checkEntries(const CheckContext& c, QList<Finding>* out)
{
    // Even a file that does not begin as a ZIP archive has its entries judged below.
    if (!c.contents.head.startsWith(QByteArray("PK\x03\x04", 4)))
        add(out, QString(), Severity::Dropped, 1,
            QStringLiteral("The file does not begin with a ZIP entry (PK\\3\\4)."),
            QStringLiteral("The game does not load it as an archive; the skin is missing."));
    for (const ArchiveContents::Entry& entry : c.contents.entries) {
        if (entry.directory)
            continue;
        // A skipped entry the skin needs shows in the rules that need it.
        const Severity skipped = wouldBeUsed(entry.name) ? Severity::Damaged : Severity::Note;
        // The branches are tried in this order and at most one finding is made per entry;
        // encrypted entries and unsupported methods were never unpacked, so corrupt and dataRead
        // say nothing about them.
        if (entry.encrypted) {
            add(out, entry.name, skipped, 39, QStringLiteral("The entry is encrypted."),
                quotedMessage(QStringLiteral("'%1' is encrypted. Encryption is not supported.")
                                  .arg(entry.name))
                    + QStringLiteral("; the game skips it."));
        } else if (!GameLumps::methodSupported(entry.method)) {
            add(out, entry.name, skipped, 39,
                QStringLiteral("Packed with compression method %1.").arg(entry.method),
                quotedMessage(QStringLiteral("'%1' uses an unsupported compression algorithm "
                                             "(#%2).")
                                  .arg(entry.name)
                                  .arg(entry.method))
                    + QStringLiteral("; the game skips it."));
        } else if (entry.corrupt) {
            // The message says "at start-up" for a named lump in a picture namespace or at the
            // root.
            const GameLumps::Lump* lump = c.lumps.byPath(entry.name);
            const bool atStart =
                lump && lump->named && (isPictureSpace(lump->space) || lump->space.isEmpty());
            // Fatal whether or not the skin uses the entry, since the game stops on reading it.
            add(out, entry.name, Severity::Fatal, 48,
                QStringLiteral("The packed data is corrupt: %1").arg(entry.readError),
                QStringLiteral("\"Corrupt zlib stream\" when the game reads it%1, and the game "
                               "stops.")
                    .arg(atStart ? QStringLiteral(" at start-up") : QString()));
        } else if (!entry.dataRead) {
            // The entry was refused under the cap, ran out of memory, or failed without being
            // known corrupt.
            add(out, entry.name, Severity::Note, 1,
                QStringLiteral("Its data could not be checked: %1").arg(entry.readError),
                QStringLiteral("The game may read it; nothing is known of its content."));
        }
    }
}

// Rules 2 to 5: paths, short names, namespaces.
void checkPaths(const CheckContext& c, QList<Finding>* out)
{
    // A lump these name by its full path is still used even without a short name, so it is not
    // reported as unseen.
    QSet<QString> referenced;  // full paths named by SNDINFO and TEXTURES
    for (const auto& s : c.sndInfos) {
        for (const auto& d : s.reading.definitions)
            referenced << d.lump.toLower();
        for (const auto& p : s.reading.playerSounds)
            referenced << p.target.toLower();
    }
    for (const auto& t : c.textures)
        for (const auto& d : t.reading.definitions)
            for (const auto& p : d.patches)
                referenced << p.name.toLower();

    const QList<Lump>& lumps = c.lumps.lumps();
    for (int i = 0; i < lumps.size(); ++i) {
        const Lump& lump = lumps.at(i);
        const QString entry = c.entryName(lump);
        // Only neighbouring lumps are compared, so a duplicate is found only where lumps() lists
        // equal paths next to each other; every lump of such a run but the last gets the note.
        if (i + 1 < lumps.size() && lumps.at(i + 1).path == lump.path)
            add(out, entry, Severity::Note, 5,
                QStringLiteral("Another entry has the same path when case is ignored."),
                QStringLiteral("A lookup by name finds only the last of them."));
        // The stored name is shown with its backslash; lump.path shows the path the game makes of
        // it.
        if (entry.contains(QLatin1Char('\\')))
            add(out, entry, Severity::Note, 2, QStringLiteral("The name holds a backslash."),
                QStringLiteral("The game reads it as a folder separator: %1.").arg(lump.path));
        if (!lump.named && !referenced.contains(lump.path)) {
            // A folder named one letter short of a namespace.
            const QString meant = lump.space + QLatin1Char('s');
            if (GameLumps::isNamespace(meant))
                add(out, entry, Severity::Note, 40,
                    QStringLiteral("The folder %1/ is no namespace; the game's is %2/.")
                        .arg(lump.space, meant),
                    QStringLiteral("The file gets no short name: the skin, its sprites and its "
                                   "textures never see it."));
            else
                add(out, entry, Severity::Note, 4,
                    QStringLiteral("The folder %1/ is none of the game's namespaces.")
                        .arg(lump.space),
                    QStringLiteral("The file gets no short name: the skin, its sprites and its "
                                   "textures never see it."));
        }
        // Only a WAD at the root gets this note; one in a folder falls under the namespace checks
        // above.
        if (lump.space.isEmpty() && lump.path.endsWith(QLatin1String(".wad")))
            add(out, entry, Severity::Note, 4, QStringLiteral("A WAD file at the root."),
                QStringLiteral("The game loads it as an archive of its own; it is not checked "
                               "here."));
    }
}

// Rules 40 and 41: where files stand.
void checkPlacement(const CheckContext& c, QList<Finding>* out)
{
    for (const Lump& lump : c.lumps.lumps()) {
        const QString entry = c.entryName(lump);
        // The part after the last slash, or the whole path when there is none: "sprites/a/b.png"
        // gives "b.png".
        const QString fileName = lump.path.mid(lump.path.lastIndexOf(QLatin1Char('/')) + 1);
        // Looked at for every lump, named or not, before the picture-folder tests below.
        if (fileName.endsWith(QLatin1String(".pk3")) || fileName.endsWith(QLatin1String(".pk7")))
            add(out, entry, Severity::Note, 40, QStringLiteral("An archive inside the archive."),
                QStringLiteral("The game does not read it; nothing in it counts."));
        // The rest concerns only named lumps in picture namespaces.
        if (!lump.named || !isPictureSpace(lump.space))
            continue;
        // The path is lower case, so these names match whatever case the archive stored.
        const bool foreign = fileName == QLatin1String("thumbs.db")
                             || fileName == QLatin1String(".ds_store")
                             || fileName.startsWith(QLatin1String("._"))
                             || lump.path.contains(QLatin1String("/__macosx/"));
        const bool skinInfo = lump.shortName == QLatin1String("SKININFO");
        // An empty problem means the game accepts the file as a picture, so none of the notes
        // below applies.
        const QString problem = c.pictureProblem(lump);
        // Rule 53: any other file in sprites/ that is no picture; one named
        // after a skin's sprite, or a PNG the game refuses, is judged with
        // the frames and the pictures.
        if (!foreign && !skinInfo && lump.space == QLatin1String("sprites") && !problem.isEmpty()
            && ImageFormat::of(c.lumps.data(lump)) != ImageFormat::Kind::Png
            && !(lump.shortName.size() >= 4 && c.skinOfSprite(lump.shortName.left(4))))
            add(out, entry, Severity::Note, 53,
                QStringLiteral("A file that is no picture, in sprites/."),
                quotedMessage(
                    QStringLiteral("Invalid data encountered for texture %1").arg(c.gameName(lump)))
                    + QStringLiteral("; the game tries it as a sprite and then ignores it."));
        // System files and SKININFO lumps get rule 41 or 40 here, and are kept out of rule 53
        // above so that no file is reported twice.
        if ((foreign || skinInfo) && !problem.isEmpty())
            add(out, entry, Severity::Note, foreign ? 41 : 40,
                foreign
                    ? QStringLiteral("A file the system made, in the picture folder %1/.")
                          .arg(lump.space)
                    : QStringLiteral("A SKININFO lump in the picture folder %1/.").arg(lump.space),
                quotedMessage(
                    QStringLiteral("Invalid data encountered for texture %1").arg(c.gameName(lump)))
                    + QStringLiteral("; the game tries it as a picture."));
    }
}

// Rules 7 and 44: byte-order marks.
void checkByteOrderMarks(const CheckContext& c, QList<Finding>* out)
{
    // The severity and consequence differ by lump type, while the rule number and problem text
    // stay the same.
    const auto check = [&](const Lump& lump, Severity severity, const QString& consequence) {
        if (c.lumps.data(lump).startsWith(byteOrderMark))
            add(out, c.entryName(lump), severity, 7,
                QStringLiteral("The text begins with a UTF-8 byte-order mark."), consequence);
    };
    // Only S_SKIN loses its first key; the other skin-info lumps lose only ignored text.
    for (const Lump* lump : c.skinInfoLumps) {
        if (lump->shortName == QLatin1String("S_SKIN"))
            check(*lump, Severity::Damaged,
                  QStringLiteral("The mark sticks to the first key, which the game then does not "
                                 "know."));
        else
            check(*lump, Severity::Note,
                  QStringLiteral("The mark sticks to the text before the first \"{\", which the "
                                 "game ignores."));
    }
    for (const auto& t : c.textures) {
        if (!c.lumps.data(*t.lump).startsWith(byteOrderMark))
            continue;
        // The game prints the mark as "\ufeff".
        QString reason;
        for (const LumpProblem& p : t.reading.problems)
            if (p.line == 1)
                reason = QString(p.text).replace(QString::fromLatin1(byteOrderMark),
                                                 QStringLiteral("\\ufeff"));
        add(out, c.entryName(*t.lump), Severity::Fatal, 44,
            QStringLiteral("The text begins with a UTF-8 byte-order mark."),
            QStringLiteral("The mark sticks to the first keyword: ")
                + quotedMessage(QStringLiteral("Script error, \"%1\" line 1:%2")
                                    .arg(c.gameName(*t.lump),
                                         reason.isEmpty() ? reason : QLatin1Char('\n') + reason))
                + QStringLiteral(" and the game stops."));
    }
    // Every SNDINFO lump that begins with the mark loses its first sound.
    for (const auto& s : c.sndInfos)
        check(*s.lump, Severity::Damaged,
              QStringLiteral("The mark sticks to the first sound name, so that sound is defined "
                             "under another name and plays silence."));
}

}  // namespace

// Findings are appended to `out` in this order (entries, paths, placement, byte-order marks),
// after anything `out` already holds.
void ArchiveNamesCheck::run(const CheckContext& c, QList<Finding>* out)
{
    checkEntries(c, out);
    checkPaths(c, out);
    checkPlacement(c, out);
    checkByteOrderMarks(c, out);
}
