// SPDX-License-Identifier: GPL-3.0-or-later
// Reads SNDINFO lumps with the game's tokenizer and its command table.
#include "archive/sndinforeader.h"

#include "archive/lumpscanner.h"
#include "archive/tokencursor.h"

namespace {

bool isPlayerSound(const QString& name)
{
    return name.startsWith(QLatin1Char('*'));
}

// How many plain arguments the commands this reader does not model take.
// The game parses them; here they are only stepped over.
int plainArguments(const QString& command)
{
    // Names are matched lower case without the "$". A result of -1 marks a command that is not in
    // this table, which read tests with ">= 0".
    static const QList<QPair<const char*, int>> counts{
        {"alias", 2},       {"pitchshiftrange", 1}, {"registered", 0},  {"archivepath", 1},
        {"musicvolume", 2}, {"musicalias", 2},      {"edfoverride", 0}, {"map", 2},
        {"ifdoom", 0},      {"ifheretic", 0},       {"ifhexen", 0},     {"ifstrife", 0},
        {"endif", 0},
    };
    for (const auto& entry : counts)
        if (command == QLatin1String(entry.first))
            return entry.second;
    return -1;
}

// Whether a sound name is defined so far as an ordinary (non-player) sound.
bool definedPlain(const SndInfoReader::Reading& reading, const QString& name)
{
    // Matching ignores case and covers definitions, randoms and aliases read so far, so it depends
    // on order in the lump. Player sound entries do not count.
    for (const auto& d : reading.definitions)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    for (const auto& r : reading.randoms)
        if (r.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    for (const auto& a : reading.aliases)
        if (a.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The arguments after the sound's name of the commands that set one of its
// properties: how many, -1 for $rolloff, whose type word is optional.
int settingArguments(const QString& command)
{
    // A result of -2 marks a non-setting command. Callers test "> -2" so that $rolloff's -1 still
    // counts as a setting.
    static const QList<QPair<const char*, int>> counts{
        {"volume", 1},     {"limit", 1},       {"singular", 0},
        {"pitchshift", 1}, {"attenuation", 1}, {"rolloff", -1},
    };
    for (const auto& entry : counts)
        if (command == QLatin1String(entry.first))
            return entry.second;
    return -2;
}

// The next word as written: quoted again when it was.
bool writtenWord(TokenCursor& c, QString* text, QString* written)
{
    // The quoted flag must be read before string() consumes the token, and peek() needs a token
    // left.
    const bool quoted = !c.atEnd() && c.peek().quoted;
    if (!c.string(text))
        return false;
    *written = quoted ? QLatin1Char('"') + *text + QLatin1Char('"') : *text;
    return true;
}

bool isNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

void readSetting(TokenCursor& c, const QString& word, const QString& lower, int line,
                 SndInfoReader::Reading* reading)
{
    SndInfoReader::Setting setting;
    setting.command = lower;
    setting.line = line;
    // The command word keeps its "$" and its case as written.
    QStringList words{word};
    QString text, written;
    if (!writtenWord(c, &setting.name, &written))
        return;
    words << written;
    // Worked example: `$rolloff Hell/Shield linear 600 1500` gives count 3, while `$rolloff
    // Hell/Shield 600 1500` gives 2. A missing word fails the cursor and no setting is recorded.
    int count = settingArguments(lower);
    if (count < 0) {
        // $rolloff NAME [linear|log|custom] MIN MAX
        count = 2;
        // At the end count stays 2, and the next read fails with the end-of-file error.
        if (!c.atEnd() && !isNumber(QString::fromLatin1(c.peek().text)))
            ++count;
    }
    for (; count > 0; --count) {
        if (!writtenWord(c, &text, &written))
            return;
        words << written;
    }
    setting.text = words.join(QLatin1Char(' '));
    reading->settings.append(setting);
}

bool definedPlayerSound(const SndInfoReader::Reading& reading, const QString& name)
{
    // The built-in list or any earlier player-sound command counts, case ignored.
    if (SndInfoReader::isGamePlayerSound(name))
        return true;
    for (const auto& p : reading.playerSounds)
        if (p.sound.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void readPlayerSound(TokenCursor& c, const QString& lower, SndInfoReader::Reading* reading)
{
    SndInfoReader::PlayerSound sound;
    sound.command = lower;
    // The line of the class name, which is the next token.
    sound.line = c.line();
    if (!c.string(&sound.className) || !c.string(&sound.gender) || !c.string(&sound.sound))
        return;
    // The game's own sound definitions make *pain a random sound, and a
    // command without its gender reads the sound's name in the place of
    // the player sound.
    if (sound.sound.compare(QLatin1String("*pain"), Qt::CaseInsensitive) == 0
        || (!isPlayerSound(sound.sound) && definedPlain(*reading, sound.sound))) {
        c.fail(QStringLiteral("%1 has already been used for a non-player sound").arg(sound.sound));
        return;
    }
    if (!c.string(&sound.target))
        return;
    // Only $playersounddup checks its target. The targets of the other commands are stored
    // unchecked.
    if (lower == QLatin1String("playersounddup") && !definedPlayerSound(*reading, sound.target)) {
        c.fail(QStringLiteral("%1 is not a player sound").arg(sound.target));
        return;
    }
    reading->playerSounds.append(sound);
}

}  // namespace

bool SndInfoReader::isGamePlayerSound(const QString& name)
{
    static const QStringList sounds =
        QStringLiteral("*death *xdeath *gibbed *pain100 *pain75 *pain50 *pain25 *grunt *land "
                       "*jump *fist *usefail *taunt *poison *splat *burndeath *fallingscream "
                       "*puzzfail *evillaugh *weaponlaugh *surface *dive *gasp *medkit "
                       "*crazydeath *wimpydeath *falling")
            .split(QLatin1Char(' '));
    // The list holds lower-case names, so the argument is lowered before lookup.
    return sounds.contains(name.toLower());
}

int SndInfoReader::genderNumber(const QString& word)
{
    const QString lower = word.toLower();
    if (lower == QLatin1String("female"))
        return 1;
    // Any other word, including an empty one, falls through to 0.
    if (lower == QLatin1String("other") || lower == QLatin1String("cyborg"))
        return 2;
    return 0;
}

bool SndInfoReader::Reading::stopped() const
{
    // Problems marked Ignored, such as an unknown command, do not count as a stop.
    for (const LumpProblem& problem : problems)
        if (problem.effect == LumpProblem::Effect::ScriptError)
            return true;
    return false;
}

SndInfoReader::Reading SndInfoReader::read(const QByteArray& text)
{
    const LumpScanner::Result scan = LumpScanner::scan(text);
    Reading reading;
    // The game stops at the fault; nothing of the lump counts.
    if (!scan.ok()) {
        reading.problems.append(scan.problem());
        return reading;
    }
    // The cursor appends its failures to reading.problems. Since fail records only the first,
    // there is at most one script error.
    TokenCursor c(scan.tokens, &reading.problems);
    while (!c.atEnd() && !c.failed()) {
        const int line = c.peek().line;
        QString word;
        // This cannot fail: the loop condition has checked that a token is left and that nothing
        // has failed.
        c.string(&word);
        if (word.startsWith(QLatin1Char('$'))) {
            // Dropping the "$" and lowering lets "$PlayerSound" match "playersound".
            const QString lower = word.mid(1).toLower();
            if (lower == QLatin1String("playersound") || lower == QLatin1String("playersounddup")
                || lower == QLatin1String("playeralias")
                || lower == QLatin1String("playercompat")) {
                readPlayerSound(c, lower, &reading);
            } else if (lower == QLatin1String("random")) {
                Random random;
                random.line = line;
                if (!c.string(&random.name) || !c.expect("{"))
                    break;
                QString member;
                // check() accepts only an unquoted "}", so a quoted "}" becomes a member. At the
                // end check() is false and string() then fails, so an unclosed $random is never
                // appended.
                while (!c.check("}")) {
                    if (!c.string(&member))
                        break;
                    random.members << member;
                }
                if (!c.failed())
                    reading.randoms.append(random);
            } else if (settingArguments(lower) > -2) {
                readSetting(c, word, lower, line, &reading);
            } else if (lower == QLatin1String("alias")) {
                Alias alias;
                alias.line = line;
                // If either word is missing the cursor has failed, no alias is kept and the loop
                // ends.
                if (c.string(&alias.name) && c.string(&alias.target))
                    reading.aliases.append(alias);
            } else if (plainArguments(lower) >= 0) {
                QString skipped;
                // Steps over the arguments, stopping early if a read fails.
                for (int n = plainArguments(lower); n > 0 && c.string(&skipped); --n) {
                }
            } else {
                // The game skips an unknown command and reads on as if its
                // arguments were sound definitions.
                reading.problems.append(
                    {line, QStringLiteral("Unknown command %1: the game ignores it.").arg(word),
                     LumpProblem::Effect::Ignored});
            }
            continue;
        }
        Definition definition;
        definition.name = word;
        definition.line = line;
        // A name alone at the end of the lump fails here with the end-of-file error.
        if (!c.string(&definition.lump))
            break;
        // The lump word is read first, but the error is reported at the name's line through the
        // explicit line argument.
        if (isPlayerSound(definition.name)) {
            c.fail(QStringLiteral("Sounds that are reserved for players cannot be reassigned"),
                   line);
            break;
        }
        reading.definitions.append(definition);
    }
    return reading;
}
