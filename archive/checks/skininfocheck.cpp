// SPDX-License-Identifier: GPL-3.0-or-later
// Judges the skins of the SKININFO and S_SKIN lumps key by key, as the game
// reads them.
#include "archive/checks/skininfocheck.h"

#include "archive/checks/checksupport.h"
#include "archive/checks/soundreference.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace checksupport;
using Lump = GameLumps::Lump;
using Skin = SkinInfoReader::Skin;

namespace {

// The key of `known` that `key` is one or two letters off, if any.
QString misspeltKey(const QString& key, const QStringList& known)
{
    // Returns the first key in `known` that is close enough. Keys shorter than 4 letters are never
    // offered, and a length gap over 2 rules a key out before the distance is computed. The
    // comparison is case-sensitive.
    for (const QString& k : known) {
        if (k.size() < 4 || qAbs(k.size() - key.size()) > 2)
            continue;
        // Levenshtein distance, two rows.
        QVector<int> previous(key.size() + 1), current(key.size() + 1);
        // Row 0 is the distance from the empty prefix of k: j insertions.
        for (int j = 0; j <= key.size(); ++j)
            previous[j] = j;
        // current[j] is the distance between the first i letters of k and the first j of key. The
        // swap leaves the finished row in previous, which is why the result is read from previous.
        for (int i = 1; i <= k.size(); ++i) {
            current[0] = i;
            for (int j = 1; j <= key.size(); ++j)
                current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                       previous[j - 1] + (k.at(i - 1) == key.at(j - 1) ? 0 : 1)});
            std::swap(previous, current);
        }
        // Known keys of 6 letters or more allow two edits, shorter ones one. "sprit" is one edit
        // from "sprite" and matches, while "nmae" is two edits from "name" and is refused.
        if (previous[key.size()] <= (k.size() >= 6 ? 2 : 1))
            return k;
    }
    return QString();
}

// Rules 6 and 40: an archive without a skin lump the game reads.
void checkNoSkinInfo(const CheckContext& c, QList<Finding>* out)
{
    // The folder was zipped rather than its contents.
    for (const Lump& lump : c.lumps.lumps()) {
        // The short name comes from the last path part, so a skin lump is found at any folder
        // depth.
        const QString name =
            GameLumps::shortNameOf(lump.path.mid(lump.path.lastIndexOf(QLatin1Char('/')) + 1));
        // A lump carrying a skin lump's name but not seen by the game under it shows a zipped
        // folder. Its space is the folder reported.
        if (!lump.named && (name == QLatin1String("SKININFO") || name == QLatin1String("S_SKIN"))) {
            add(out, c.entryName(lump), Severity::Dropped, 40,
                QStringLiteral("The skin's files stand in the folder %1/, which is no "
                               "namespace.")
                    .arg(lump.space),
                QStringLiteral("The game finds no skin in the archive and says nothing."));
            // One such finding stands for the whole archive, and the rule 6 finding is then not
            // added.
            return;
        }
    }
    // An empty entry name files the finding under the archive as a whole.
    add(out, QString(), Severity::Dropped, 6,
        QStringLiteral("The archive holds no SKININFO (or S_SKIN) lump."),
        QStringLiteral("The game finds no skin in it."));
}

// Rules 7, 8, 42 and 55: what the reading of each lump ran into. The game
// numbers a skin it drops for its format by its place in the list then.
void checkReadings(const CheckContext& c, QList<Finding>* out)
{
    // skinInfoLumps and skinInfoReadings run in parallel: the reading at i belongs to the lump at
    // i.
    for (int i = 0; i < c.skinInfoLumps.size(); ++i) {
        const Lump& lump = *c.skinInfoLumps.at(i);
        const SkinInfoReader::Reading& reading = c.skinInfoReadings.at(i);
        // The skins of this lump that the game drops, in order: one for
        // each "Bad format".
        QList<const CheckContext::SkinSource*> dropped;
        // Each DropsSkin problem below takes the next of these, in c.skins order. Extra problems
        // with no skin left add nothing.
        for (const CheckContext::SkinSource& s : c.skins)
            if (s.lump == &lump && s.skin.dropped)
                dropped << &s;
        for (const LumpProblem& p : reading.problems) {
            const QString where = lineAt(p.line);
            switch (p.effect) {
            case LumpProblem::Effect::DropsSkin: {
                if (dropped.isEmpty())
                    break;
                const CheckContext::SkinSource& s = *dropped.takeFirst();
                // The key is the problem text after its first ": ", e.g. "Bad format: colour"
                // gives "colour".
                const QString key = p.text.mid(p.text.indexOf(QLatin1String(": ")) + 2);
                // The quoted game message numbers the skin by gameNumber, its place in the list
                // when it was dropped.
                add(out, s, c.entryName(lump), Severity::Dropped, 8,
                    where + QStringLiteral("A key is not followed by \"=\"."),
                    quotedMessage(
                        QStringLiteral("Bad format for skin %1: %2").arg(s.gameNumber).arg(key))
                        + QStringLiteral("; the skin is removed."));
                break;
            }
            case LumpProblem::Effect::ScriptError:
                // Fatal, because the game stops on a script error. scriptError builds the message
                // the game prints.
                add(out, c.entryName(lump), Severity::Fatal, 7, where + p.text,
                    quotedMessage(scriptError(c, lump, p))
                        + QStringLiteral(" and the game stops."));
                break;
            case LumpProblem::Effect::Ignored:
                add(out, c.entryName(lump), Severity::Note, 7, where + p.text,
                    QStringLiteral("The game reads on."));
                break;
            }
        }
        // Only a SKININFO lump must hold a block. An S_SKIN lump without one gets no such finding.
        if (reading.skins.isEmpty() && lump.shortName == QLatin1String("SKININFO"))
            add(out, c.entryName(lump), Severity::Dropped, 42,
                QStringLiteral("The lump holds no \"{ ... }\" block."),
                QStringLiteral("The game reads its keys as a block's and prints \"Bad format for "
                               "skin …\"; no skin is made of it."));
    }
}

// Rules 9, 42 and 55: the name. `boundClasses` are the classes SNDINFO
// gives player sounds.
void checkName(const CheckContext& c, const CheckContext::SkinSource& s,
               const QSet<QString>& boundClasses, QList<Finding>* out)
{
    const Skin& skin = s.skin;
    const QString entry = skinEntry(c, s);
    const QString at = lineAt(skin.line);
    // A nameless skin is only a Note, unless some SNDINFO gives player sounds to a class. Those
    // definitions then name a class this skin cannot have.
    if (!skin.hasName) {
        if (boundClasses.isEmpty())
            add(out, s, entry, Severity::Note, 42, at + QStringLiteral("The skin has no name."),
                QStringLiteral("The game lists it as %1.").arg(s.listedName));
        else
            add(out, s, entry, Severity::Damaged, 42, at + QStringLiteral("The skin has no name."),
                QStringLiteral("The game lists it as %1: the sound definitions written "
                               "for it bind to a class no skin has, and it has no sounds of "
                               "its own.")
                    .arg(s.listedName));
        return;
    }
    // Counts every name key, e.g. three keys give "given 3 times". nameOf gives the value the game
    // keeps.
    int nameKeys = 0;
    for (const SkinInfoReader::KeyValue& kv : skin.keys)
        nameKeys += kv.key == QLatin1String("name");
    if (nameKeys > 1)
        add(out, s, entry, Severity::Note, 42,
            at + QStringLiteral("The name is given %1 times.").arg(nameKeys),
            QStringLiteral("The game keeps the last: \"%1\".").arg(nameOf(skin)));
    // The length test is on the raw name, while the message quotes the kept name.
    if (skin.name.size() > 24)
        add(out, s, entry, Severity::Note, 9,
            at + QStringLiteral("The name has %1 characters.").arg(skin.name.size()),
            QStringLiteral("The game keeps the first 24: \"%1\".").arg(nameOf(skin)));
    // Compared case-insensitively with the kept name, so "Base" or "BASE" is caught too.
    if (nameOf(skin).compare(QLatin1String("base"), Qt::CaseInsensitive) == 0)
        add(out, s, entry, Severity::Dropped, 9, at + QStringLiteral("The skin is named base."),
            QStringLiteral("\"base\" means the class's own skin: the game never lists "
                           "this one, and no player can choose it."));
    // A listed name that differs from the kept one is treated as a duplicate, and the message
    // quotes both names.
    if (s.listedName != nameOf(skin))
        add(out, s, entry, Severity::Damaged, 9,
            at + QStringLiteral("Another skin of the archive is named \"%1\".").arg(nameOf(skin)),
            quotedMessage(
                QStringLiteral("Skin %1 duplicated as %2").arg(nameOf(skin), s.listedName))
                + QStringLiteral("; its sounds no longer match its name."));
}

// Rules 6, 10 and 42: the sprite names and the face.
void checkSprites(const CheckContext& c, const CheckContext::SkinSource& s, QList<Finding>* out)
{
    const Skin& skin = s.skin;
    const QString entry = skinEntry(c, s);
    const QString at = lineAt(skin.line);
    // These findings are added without the skin, and run files them under it afterwards. An
    // old-form skin without a sprite key takes its sprite name from the next lump, if there is
    // one.
    if (!skin.hasSprite && s.oldForm)
        add(out, entry, Severity::Note, 6, at + QStringLiteral("The skin has no sprite key."),
            s.nextLump ? QStringLiteral("The game takes the sprite name from the lump that "
                                        "follows, %1: %2.")
                             .arg(c.entryName(*s.nextLump), spriteOf(skin))
                       : QStringLiteral("No lump follows to give it a sprite name."));
    else if (!skin.hasSprite)
        add(out, entry, Severity::Note, 54, at + QStringLiteral("The skin has no sprite key."),
            QStringLiteral("The game keeps it with the class's own look and the skin's own "
                           "sounds."));
    else if (skin.sprite.size() < 4)
        add(out, entry, Severity::Note, 10,
            at + QStringLiteral("The sprite name %1 has fewer than 4 characters.").arg(skin.sprite),
            QStringLiteral("No lump name can match it."));
    else if (skin.sprite.size() > 4)
        add(out, entry, Severity::Note, 10,
            at + QStringLiteral("The sprite name %1 has more than 4 characters.").arg(skin.sprite),
            QStringLiteral("The game uses %1.").arg(spriteOf(skin)));
    // Compared on the first four characters, upper-cased, against spriteOf. A crouch sprite equal
    // to the sprite is reported before any length problem.
    if (skin.hasCrouchSprite) {
        if (skin.crouchSprite.left(4).toUpper() == spriteOf(skin))
            add(out, entry, Severity::Note, 10,
                at + QStringLiteral("The crouching sprite is the sprite itself."),
                QStringLiteral("The game ignores the crouchsprite key."));
        else if (skin.crouchSprite.size() != 4)
            add(out, entry, Severity::Note, 10,
                at
                    + QStringLiteral("The crouching sprite name %1 does not have 4 characters.")
                          .arg(skin.crouchSprite),
                skin.crouchSprite.size() > 4
                    ? QStringLiteral("The game uses %1.").arg(crouchSpriteOf(skin))
                    : QStringLiteral("No lump name can match it."));
    }
    // Only a face of exactly 3 characters passes. A longer one is cut and upper-cased, e.g. "stfx"
    // gives "STF".
    if (skin.hasFace && skin.face.size() != 3)
        add(out, entry, Severity::Note, 10,
            at + QStringLiteral("The face %1 does not have 3 characters.").arg(skin.face),
            skin.face.size() > 3
                ? QStringLiteral("The game uses %1.").arg(skin.face.left(3).toUpper())
                : QStringLiteral("The game shows its default STF face."));
}

// Rules 10 and 42: the gender and the scale, as the game reads them.
void checkGenderAndScale(const CheckContext& c, const CheckContext::SkinSource& s,
                         QList<Finding>* out)
{
    const Skin& skin = s.skin;
    const QString entry = skinEntry(c, s);
    const QString at = lineAt(skin.line);
    // Matched case-insensitively. An empty gender is not reported.
    static const QStringList genders{"male", "0", "female", "1", "other", "2", "cyborg"};
    if (!skin.gender.isEmpty() && !genders.contains(skin.gender.toLower()))
        add(out, entry, Severity::Note, 10,
            at + QStringLiteral("The gender %1 is not one the game knows.").arg(skin.gender),
            QStringLiteral("The game takes it for male."));
    if (skin.scale.isEmpty())
        return;
    // scale starts at 0, so a text the parser cannot read leaves it non-positive. whole is false
    // when the text is no plain number.
    double scale = 0;
    const bool whole = parseScale(skin.scale, &scale);
    // Non-positive is tested first, so "-2" gets the Damaged finding rather than a Note. The range
    // test applies only to plain positive numbers, e.g. 300 is above 256.
    if (scale <= 0)
        add(out, entry, Severity::Damaged, 42,
            at + QStringLiteral("The game reads the scale %1 as %2.").arg(skin.scale).arg(scale),
            QStringLiteral("It draws the skin at 1/65536 of its size: the player is "
                           "invisible, without a message."));
    else if (!whole)
        add(out, entry, Severity::Note, 42,
            at + QStringLiteral("The scale %1 is no plain number.").arg(skin.scale),
            QStringLiteral("The game reads it as %1.").arg(scale));
    else if (scale < 1.0 / 65536 || scale > 256)
        add(out, entry, Severity::Note, 10,
            at + QStringLiteral("The scale %1 is out of range.").arg(skin.scale),
            QStringLiteral("The game clamps it to 1/65536 .. 256."));
}

// Rules 13 and 42: the other keys.
void checkKeys(const CheckContext& c, const CheckContext::SkinSource& s, QList<Finding>* out)
{
    const QString entry = skinEntry(c, s);
    // The keys the check accepts. misspeltKey also draws its suggestions from this list, in this
    // order.
    static const QStringList known{"name", "sprite", "crouchsprite", "face",  "gender", "class",
                                   "game", "scale",  "hidden",       "cheat", "color"};
    for (const SkinInfoReader::KeyValue& kv : s.skin.keys) {
        const QString line = lineAt(kv.line);
        // The branches exclude each other. A hidden or color key that fails its own test never
        // reaches the unknown-key branch, being known anyway.
        if (kv.key == QLatin1String("hidden")
            && kv.value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            add(out, entry, Severity::Note, 49, line + QStringLiteral("hidden = false."),
                QStringLiteral("The game reads the key the other way round and hides the skin: "
                               "it leaves the skin out of its list but keeps it, and a player "
                               "who sets the skin by name gets it."));
        else if (kv.key == QLatin1String("color") && kv.value.size() >= 16)
            add(out, entry, Severity::Damaged, 13,
                line + QStringLiteral("The color value has %1 characters.").arg(kv.value.size()),
                QStringLiteral("The game copies it into 16 bytes and overwrites what follows."));
        else if (!known.contains(kv.key) && !kv.key.startsWith(QLatin1Char('*'))
                 && SkinInfoReader::legacySoundKey(kv.key).isEmpty()) {
            // Keys starting with "*" and legacy sound keys were excluded above, since
            // checkSoundKeys judges them. A near miss is Damaged because the value meant for the
            // known key is lost, while a key close to none is only a Note.
            const QString meant = misspeltKey(kv.key, known);
            if (!meant.isEmpty())
                add(out, entry, Severity::Damaged, 42,
                    line + QStringLiteral("Unknown key %1; %2 is meant?").arg(kv.key, meant),
                    QStringLiteral("The game ignores it without a message: the skin has no "
                                   "%1 of its own.")
                        .arg(meant));
            else
                add(out, entry, Severity::Note, 13,
                    line + QStringLiteral("Unknown key %1.").arg(kv.key),
                    QStringLiteral("The game ignores it."));
        }
    }
}

// Rule 13 and the sound rules: the skin's own sound keys.
void checkSoundKeys(const CheckContext& c, const CheckContext::SkinSource& s, QList<Finding>* out)
{
    const Skin& skin = s.skin;
    const QString entry = skinEntry(c, s);
    QStringList gameNames;
    for (const SkinInfoReader::Sound& sound : skin.sounds) {
        // nameSoFar and genderSoFar are what had been read when the sound key was met. Any
        // difference from the final values means the sound went to another name or gender.
        if (sound.nameSoFar != skin.name || sound.genderSoFar != skin.gender)
            add(out, entry, Severity::Damaged, 13,
                lineAt(sound.line)
                    + QStringLiteral("The sound key %1 comes before the skin's name or gender.")
                          .arg(sound.key),
                QStringLiteral("The game registers the sound at once, for the name and "
                               "gender read so far, so the skin does not get it."));
        // gameNames gathers, across all of the skin's sound keys, names only the game's own files
        // hold, for one note at the end.
        SoundReference::check(c, entry, sound.line, sound.key, sound.lump, out, &gameNames);
    }
    SoundReference::noteGameNames(entry, gameNames, out);
}

}  // namespace

void SkinInfoCheck::run(const CheckContext& c, QList<Finding>* out)
{
    // Without any skin lump, only the no-skin findings are made.
    if (c.skinInfoLumps.isEmpty()) {
        checkNoSkinInfo(c, out);
        return;
    }
    // Reading problems are added first, before any skin's findings.
    checkReadings(c, out);
    // Only whether this set is empty matters to checkName.
    QSet<QString> boundClasses;  // classes SNDINFO gives player sounds
    for (const CheckContext::SndInfoSource& info : c.sndInfos)
        for (const auto& p : info.reading.playerSounds)
            boundClasses << p.className.toLower();

    for (const CheckContext::SkinSource& s : c.skins) {
        // Dropped skins were already reported by checkReadings and get no more findings.
        if (s.skin.dropped)
            continue;
        const int from = out->size();
        // A phantom skin, or a block with no keys, gets a single Note and no further checks.
        if (s.skin.phantom) {
            add(out, skinEntry(c, s), Severity::Note, 56,
                QStringLiteral("The lump holds nothing but comments."),
                QStringLiteral("The game makes one nameless skin of it, listed with an empty "
                               "name, with the class's own look; it prints no \"Bad format\"."));
        } else if (s.skin.keys.isEmpty()) {
            add(out, skinEntry(c, s), Severity::Note, 13,
                lineAt(s.skin.line) + QStringLiteral("The block holds no key."),
                QStringLiteral("The game makes a nameless skin, %1, with the class's own look.")
                    .arg(s.listedName));
        } else {
            checkName(c, s, boundClasses, out);
            checkSprites(c, s, out);
            checkGenderAndScale(c, s, out);
            checkKeys(c, s, out);
            checkSoundKeys(c, s, out);
        }
        // Every finding from index `from` on, including those added without the skin, is filed
        // under this skin.
        aboutSkin(out, from, s);
    }
}
