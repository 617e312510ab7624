// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the rule groups over an archive, and words an archive that does not
// open. Each group looks at the lumps as the game makes them and words what
// it finds as the game's consequence, quoting the game's own message where
// it prints one.
#include "archive/skinarchivecheck.h"

#include "archive/aeslessentries.h"
#include "archive/checks/archivenamescheck.h"
#include "archive/checks/checksupport.h"
#include "archive/checks/doomplayercheck.h"
#include "archive/checks/framescheck.h"
#include "archive/checks/picturescheck.h"
#include "archive/checks/skininfocheck.h"
#include "archive/checks/sndinfocheck.h"
#include "archive/checks/texturescheck.h"

#include <QFileInfo>
#include <new>

using namespace checksupport;

namespace {

struct RuleGroup {
    const char* name;
    void (*run)(const CheckContext& c, QList<Finding>* out);
    bool doomOnly = false;  // a rule of Doom's player, not of the archive
};

// In the order their findings are listed; findings of equal severity keep
// it. A new group is a new file pair under checks/ and one line here.
const RuleGroup ruleGroups[] = {
    {"archive and names", ArchiveNamesCheck::run},  // rules 1 to 5, 7, 39 to 41, 44, 48
    {"SKININFO", SkinInfoCheck::run},               // rules 6 to 10, 13, 40, 42
    {"frames and coverage", FramesCheck::run},      // rules 14 to 19, 48
    {"pictures", PicturesCheck::run},               // rules 22 to 25, 43
    {"TEXTURES and the face", TexturesCheck::run},  // rules 26, 27, 46
    {"SNDINFO and sounds", SndInfoCheck::run},      // rules 30, 31, 34, 40, 44, 45
    {"Doom's player", DoomPlayerCheck::run, true},  // rules 12, 20, 21, 28, 32, 36, 47
};

}  // namespace

QStringList SkinArchiveCheck::doomFaceNames(const QString& face)
{
    return DoomPlayerCheck::faceNames(face);
}

QString SkinArchiveCheck::Skin::label() const
{
    Finding f;
    f.skinNumber = number;
    f.skin = name;
    f.skinEntry = entry;
    f.skinLine = line;
    return Finding::skinLabel(f);
}

QList<Finding> SkinArchiveCheck::run(const ArchiveContents& contents, Options options)
{
    return check(contents, options).findings;
}

QList<Finding> SkinArchiveCheck::runFile(const QString& path, Options options)
{
    return checkFile(path, options).findings;
}

SkinArchiveCheck::Result SkinArchiveCheck::check(const ArchiveContents& contents, Options options)
{
    // A lump is unpacked whole only when a rule reads it whole; there may be
    // no memory left for it. That ends the check with a word, never the
    // program.
    try {
        const CheckContext c(contents, options);
        Result result;
        for (const RuleGroup& group : ruleGroups)
            if (!group.doomOnly || options.doom)
                group.run(c, &result.findings);
        Finding::sortWorstFirst(&result.findings);
        for (const CheckContext::SkinSource& s : c.skins)
            result.skins.append({s.number, s.listedName, s.entry, s.oldForm ? 0 : s.skin.line,
                                 s.hidden, s.removed});
        return result;
    } catch (const std::bad_alloc&) {
        return {outOfMemory(), {}};
    }
}

SkinArchiveCheck::Result SkinArchiveCheck::checkFile(const QString& path, Options options)
{
    try {
        ArchiveContents contents;
        QString error;
        if (!ArchiveContents::load(path, &contents, &error)) {
            const QByteArray head = contents.head;
            if (!AesLessEntries::load(path, &contents))
                return {unopened(error, head, QFileInfo(path).fileName()), {}};
        }
        return check(contents, options);
    } catch (const std::bad_alloc&) {
        return {outOfMemory(), {}};
    }
}

QList<Finding> SkinArchiveCheck::outOfMemory()
{
    QList<Finding> findings;
    add(&findings, QString(), Severity::Note, 1,
        QStringLiteral("The archive could not be checked to the end: there is not enough memory "
                       "to unpack its lumps."),
        QStringLiteral("Nothing is known of what the game makes of it."));
    return findings;
}

QList<Finding> SkinArchiveCheck::unopened(const QString& error, const QByteArray& head,
                                          const QString& archiveName)
{
    QList<Finding> findings;
    if (head.startsWith(QByteArray("7z\xbc\xaf\x27\x1c", 6)))
        add(&findings, QString(), Severity::Fatal, 39,
            QStringLiteral("A 7z archive, not a ZIP archive."),
            QStringLiteral("The game opens it with its 7z reader, which cannot unpack LZMA2 "
                           "(7-Zip's default) and then reads uninitialised bytes: a script error "
                           "with garbage, and the game stops."));
    else if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        add(&findings, QString(), Severity::Dropped, 39,
            QStringLiteral("The ZIP archive is cut off or damaged: %1").arg(error),
            quotedMessage(QStringLiteral("%1: ZIP file corrupt!").arg(archiveName))
                + QStringLiteral("; the game does not load it, and the skin is missing."));
    else
        add(&findings, QString(), Severity::Dropped, 1,
            QStringLiteral("Not a ZIP archive the game can read: %1").arg(error),
            QStringLiteral("The game does not load it as an archive; the skin is missing."));
    return findings;
}
