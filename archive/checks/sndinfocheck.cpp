// SPDX-License-Identifier: GPL-3.0-or-later
// Judges the root SNDINFO lumps line by line, and the SNDINFO lumps the game
// does not read.
#include "archive/checks/sndinfocheck.h"

#include "archive/checks/checksupport.h"
#include "archive/checks/soundreference.h"

#include <QScopeGuard>
#include <QSet>

using namespace checksupport;
using Lump = GameLumps::Lump;

namespace {

// The first folder of sound names the game's own sounds use: a skin that
// defines one changes it for every player.
bool isGlobalSoundName(const QString& name)
{
    // Split once on first use. Names are compared case-insensitively on their first folder only.
    static const QStringList folders =
        QStringLiteral("weapons misc world plats doors switches menu "
                       "intermission brain skeleton fatso vile imp demon "
                       "spectre caco baron knight skull spider baby cyber "
                       "pain wolfss keen grunt shotguy chainguy")
            .split(QLatin1Char(' '));
    const int slash = name.indexOf(QLatin1Char('/'));
    // A name with no slash, or one starting with a slash, is never global: "Weapons/pistol" is
    // global, "myskin/pain" is not.
    return slash > 0 && folders.contains(name.left(slash).toLower());
}

// Whether a logical sound name the archive does not define may be one the
// game's own sound definitions make: a player sound, or a name in one of the
// game's folders of sounds.
bool mayBeTheGames(const QString& name)
{
    // Names starting with "*" are player sounds. Such names and global ones get a Note rather than
    // Damaged when the archive leaves them undefined.
    return name.startsWith(QLatin1Char('*')) || isGlobalSoundName(name);
}

// Rules 31 and 44: the reading's problems.
void checkProblems(const CheckContext& c, const CheckContext::SndInfoSource& s, QList<Finding>* out)
{
    const QString entry = c.entryName(*s.lump);
    for (const LumpProblem& p : s.reading.problems) {
        // A script error is rule 44 when its text ends with one of the two phrases about
        // non-player sounds, otherwise rule 31. Both stop the game.
        if (p.effect == LumpProblem::Effect::ScriptError)
            add(out, entry, Severity::Fatal,
                p.text.endsWith(QLatin1String("non-player sound"))
                        || p.text.endsWith(QLatin1String("is not a player sound"))
                    ? 44
                    : 31,
                QStringLiteral("Line %1: %2").arg(p.line).arg(p.text),
                quotedMessage(scriptError(c, *s.lump, p)) + QStringLiteral(" and the game stops."));
        else
            add(out, entry, Severity::Damaged, 31,
                QStringLiteral("Line %1: %2").arg(p.line).arg(p.text),
                QStringLiteral("Its arguments are read as sound definitions, which name no "
                               "sound file: sounds are lost."));
    }
}

// Rules 30, 34, 40 and 45: the sound definitions. Lump names only the
// game's own files may hold go to `gameNames`.
void checkDefinitions(const CheckContext& c, const CheckContext::SndInfoSource& s,
                      QStringList* gameNames, QList<Finding>* out)
{
    const QString entry = c.entryName(*s.lump);
    for (const auto& d : s.reading.definitions) {
        // Every definition is checked for its lump, and the global-name finding may follow for the
        // same line.
        SoundReference::check(c, entry, d.line, d.name, d.lump, out, gameNames);
        if (isGlobalSoundName(d.name))
            add(out, entry, Severity::Damaged, 45,
                QStringLiteral("Line %1: The sound %2 is one of the game's own.")
                    .arg(d.line)
                    .arg(d.name),
                QStringLiteral("The skin changes it for every player and everything that "
                               "plays it, without a message."));
    }
}

// Rule 45: random sounds. `logical` holds every sound name the archive
// defines, in lower case.
void checkRandoms(const CheckContext& c, const CheckContext::SndInfoSource& s,
                  const QSet<QString>& logical, QList<Finding>* out)
{
    const QString entry = c.entryName(*s.lump);
    for (const auto& r : s.reading.randoms) {
        // Self-reference is tested case-insensitively. The members are still checked one by one
        // below.
        if (r.members.contains(r.name, Qt::CaseInsensitive))
            add(out, entry, Severity::Damaged, 45,
                QStringLiteral("Line %1: The random sound %2 lists itself.")
                    .arg(r.line)
                    .arg(r.name),
                quotedMessage(QStringLiteral("Definition of random sound '%1' refers to "
                                             "itself recursively.")
                                  .arg(r.name))
                    + QStringLiteral("; it plays silence."));
        // Each undefined member gets its own finding. A member naming the random sound itself is
        // defined, so it adds nothing here.
        for (const QString& member : r.members)
            if (!logical.contains(member.toLower()))
                add(out, entry, mayBeTheGames(member) ? Severity::Note : Severity::Damaged, 45,
                    QStringLiteral("Line %1: The random sound %2 names %3, which the archive "
                                   "does not define.")
                        .arg(r.line)
                        .arg(r.name, member),
                    QStringLiteral("Unless the game itself defines it, the game lists it as "
                                   "\"not present\" and that choice plays silence."));
    }
}

// Rules 31 and 45: the player sounds; `classes` are the classes that have
// them: the skins' names and the default player's.
void checkPlayerSounds(const CheckContext& c, const CheckContext::SndInfoSource& s,
                       const QSet<QString>& logical, const QSet<QString>& classes,
                       QStringList* gameNames, QList<Finding>* out)
{
    const QString entry = c.entryName(*s.lump);
    for (const auto& p : s.reading.playerSounds) {
        const int from = out->size();
        // The guard runs when each pass ends. It files this player sound's findings under the skin
        // its class names, cut to 24 characters as the game keeps names.
        const auto tag = qScopeGuard([&] {
            if (const CheckContext::SkinSource* skin = c.skinNamed(p.className.left(24)))
                aboutSkin(out, from, *skin);
        });
        // classes holds "player" and every kept skin name, all lower case.
        if (!classes.contains(p.className.toLower()))
            add(out, entry, Severity::Damaged, 31,
                QStringLiteral("Line %1: The class %2 is the name of no skin in the archive.")
                    .arg(p.line)
                    .arg(p.className),
                QStringLiteral("The player sound %1 is not the skin's: the skin plays the "
                               "default sound instead.")
                    .arg(p.sound));
        // playersound names a lump, checked like a definition. playeralias names a logical sound,
        // checked against `logical`. Other commands get only the class check.
        if (p.command == QLatin1String("playersound"))
            SoundReference::check(c, entry, p.line, p.sound, p.target, out, gameNames);
        else if (p.command == QLatin1String("playeralias") && !logical.contains(p.target.toLower()))
            add(out, entry, mayBeTheGames(p.target) ? Severity::Note : Severity::Damaged, 45,
                QStringLiteral("Line %1: The player sound %2 is an alias of %3, which the "
                               "archive does not define.")
                    .arg(p.line)
                    .arg(p.sound, p.target),
                QStringLiteral("Unless the game itself defines it, the game lists it as "
                               "\"not present\" and the sound plays silence."));
    }
}

}  // namespace

void SndInfoCheck::run(const CheckContext& c, QList<Finding>* out)
{
    // Only a named SNDINFO inside a space is reported here. The lumps in c.sndInfos are judged
    // below.
    for (const Lump& lump : c.lumps.lumps())
        if (lump.named && !lump.space.isEmpty() && lump.shortName == QLatin1String("SNDINFO"))
            add(out, c.entryName(lump), Severity::Damaged, 40,
                QStringLiteral("A SNDINFO lump in the folder %1/.").arg(lump.space),
                QStringLiteral("The game reads SNDINFO at the root only and ignores this one "
                               "without a message: none of its sounds exist."));

    // Built from every SNDINFO before any is checked, so a random or alias may name a sound
    // defined in another lump or further down the same one.
    QSet<QString> logical;  // every sound name the archive defines, lower case
    for (const CheckContext::SndInfoSource& s : c.sndInfos) {
        for (const auto& d : s.reading.definitions)
            logical << d.name.toLower();
        for (const auto& r : s.reading.randoms)
            logical << r.name.toLower();
        for (const auto& a : s.reading.aliases)
            logical << a.name.toLower();
    }
    // "player" is the default player's class. Dropped or nameless skins add no class.
    QSet<QString> classes{QStringLiteral("player")};
    for (const CheckContext::SkinSource& s : c.skins)
        if (!s.skin.dropped && s.skin.hasName)
            classes << nameOf(s.skin).toLower();
    for (const CheckContext::SndInfoSource& s : c.sndInfos) {
        // gameNames is per lump, so each SNDINFO gets its own note.
        QStringList gameNames;
        // Per lump: reading problems first, then definitions, randoms and player sounds.
        checkProblems(c, s, out);
        checkDefinitions(c, s, &gameNames, out);
        checkRandoms(c, s, logical, out);
        checkPlayerSounds(c, s, logical, classes, &gameNames, out);
        SoundReference::noteGameNames(c.entryName(*s.lump), gameNames, out);
    }
}
