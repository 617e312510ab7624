// SPDX-License-Identifier: GPL-3.0-or-later
// Reads SKININFO and S_SKIN lumps with the game's tokenizer.
#include "archive/skininforeader.h"

#include "archive/lumpscanner.h"

namespace {

using Token = LumpScanner::Token;

// The token's bytes are taken as Latin-1, one character per byte, so keys and values keep every
// byte as written.
QString textOf(const Token& token)
{
    return QString::fromLatin1(token.text);
}

// Unknown keys change nothing here but stay in skin.keys, which readPairs filled first. A repeated
// key overwrites the earlier value. Only name, sprite, crouchsprite and face set a has-flag; the
// other four are told missing only by being empty.
void setValue(SkinInfoReader::Skin& skin, const QString& key, const QString& value)
{
    if (key == QLatin1String("name")) {
        skin.name = value;
        skin.hasName = true;
    } else if (key == QLatin1String("sprite")) {
        skin.sprite = value;
        skin.hasSprite = true;
    } else if (key == QLatin1String("crouchsprite")) {
        skin.crouchSprite = value;
        skin.hasCrouchSprite = true;
    } else if (key == QLatin1String("face")) {
        skin.face = value;
        skin.hasFace = true;
    } else if (key == QLatin1String("gender")) {
        skin.gender = value;
    } else if (key == QLatin1String("class")) {
        skin.className = value;
    } else if (key == QLatin1String("game")) {
        skin.game = value;
    } else if (key == QLatin1String("scale")) {
        skin.scale = value;
    }
}

// Reads `key = value` pairs from tokens[*pos] on, up to a "}" when
// `braced`, else to the end. Returns the skin; *pos ends after it.
SkinInfoReader::Skin readPairs(const QList<Token>& tokens, int* pos, bool braced, int number,
                               int line, QList<LumpProblem>* problems)
{
    SkinInfoReader::Skin skin;
    skin.line = line;
    // An S_SKIN pair list expects no "}", so it starts closed; a SKININFO block becomes closed
    // only when its "}" is consumed.
    skin.closed = !braced;
    // The reference moves the caller's index along, so readSkinInfo resumes its search for the
    // next "{" right after this skin.
    int& i = *pos;
    while (i < tokens.size()) {
        const Token& keyToken = tokens.at(i);
        if (braced && keyToken.is("}")) {
            ++i;
            skin.closed = true;
            break;
        }
        const QString key = textOf(keyToken).toLower();
        // A key with no "=" after it, or a key as the last token, drops the whole skin rather than
        // one pair.
        if (i + 1 >= tokens.size() || !tokens.at(i + 1).is("=")) {
            problems->append(
                {keyToken.line,
                 QStringLiteral("Bad format for skin %1: %2").arg(number).arg(textOf(keyToken)),
                 LumpProblem::Effect::DropsSkin});
            skin.dropped = true;
            // The rest of the block belongs to the dropped skin.
            while (i < tokens.size() && !(braced && tokens.at(i).is("}")))
                ++i;
            // Only a braced read can stop short of the end, at its "}". That token is consumed so
            // the caller's scan goes on after the block. With no "}", closed stays false and the
            // missing-brace problem below is added too.
            if (i < tokens.size()) {
                ++i;
                skin.closed = true;
            }
            break;
        }
        // The key and "=" are the last two tokens. The value is missing, so the pair is ignored
        // and reading ends at the end of the lump.
        if (i + 2 >= tokens.size()) {
            problems->append({keyToken.line,
                              QStringLiteral("The key %1 has no value.").arg(textOf(keyToken)),
                              LumpProblem::Effect::Ignored});
            i = tokens.size();
            break;
        }
        // The third token is taken as the value whatever it is, so in `name = }` the "}" becomes
        // the name and the block reads on past it.
        const Token& valueToken = tokens.at(i + 2);
        const QString value = textOf(valueToken);
        skin.keys.append({key, value, keyToken.line});
        // A '*' key names itself, and a legacy key may name several sounds: "dsoof" gives "*grunt"
        // and "*land". The name and gender are taken as they stand now, so in `{ dsoof = STEP name
        // = Ranger }` the sound's nameSoFar is empty.
        QStringList playerSounds;
        if (key.startsWith(QLatin1Char('*')))
            playerSounds << key;
        else
            playerSounds = SkinInfoReader::legacySoundKey(key);
        if (!playerSounds.isEmpty())
            skin.sounds.append({key, playerSounds, value, keyToken.line, skin.name, skin.gender});
        else
            setValue(skin, key, value);
        // Steps over key, "=" and value.
        i += 3;
    }
    if (!skin.closed)
        problems->append({line, QStringLiteral("The skin's block has no closing \"}\"."),
                          LumpProblem::Effect::Ignored});
    return skin;
}

// The game stops at the fault; nothing of the lump counts.
SkinInfoReader::Reading scanFailed(const LumpScanner::Result& scan)
{
    SkinInfoReader::Reading reading;
    reading.problems.append(scan.problem());
    return reading;
}

}  // namespace

SkinInfoReader::Reading SkinInfoReader::readSkinInfo(const QByteArray& text)
{
    const LumpScanner::Result scan = LumpScanner::scan(text);
    if (!scan.ok())
        return scanFailed(scan);
    Reading reading;
    const QList<Token>& tokens = scan.tokens;
    // Only a lump with no tokens at all gets the phantom skin. A lump with tokens but no "{" gives
    // no skins.
    if (tokens.isEmpty()) {
        Skin phantom;
        phantom.line = 1;
        phantom.phantom = true;
        reading.skins.append(phantom);
        return reading;
    }
    int i = 0;
    while (i < tokens.size()) {
        // Tokens outside any block are skipped one by one.
        if (!tokens.at(i).is("{")) {
            ++i;
            continue;
        }
        const int line = tokens.at(i).line;
        ++i;
        // The skin number counts from 1 over all skins read so far, dropped ones included. It
        // appears only in the "Bad format" message.
        reading.skins.append(
            readPairs(tokens, &i, true, reading.skins.size() + 1, line, &reading.problems));
    }
    return reading;
}

SkinInfoReader::Reading SkinInfoReader::readSSkin(const QByteArray& text)
{
    const LumpScanner::Result scan = LumpScanner::scan(text);
    if (!scan.ok())
        return scanFailed(scan);
    Reading reading;
    int i = 0;
    // The line of the first key, or 1 for an empty lump.
    const int line = scan.tokens.isEmpty() ? 1 : scan.tokens.first().line;
    // S_SKIN always yields exactly one skin, even from empty text.
    reading.skins.append(readPairs(scan.tokens, &i, false, 1, line, &reading.problems));
    return reading;
}

QStringList SkinInfoReader::legacySoundKey(const QString& lowerKey)
{
    // Matching is exact, so the key must already be lower case, as readPairs passes it. The player
    // sounds come back in the order listed.
    static const QList<QPair<QString, QStringList>> keys{
        {QStringLiteral("dsplpain"),
         {QStringLiteral("*pain100"), QStringLiteral("*pain75"), QStringLiteral("*pain50"),
          QStringLiteral("*pain25"), QStringLiteral("*poison")}},
        {QStringLiteral("dsoof"), {QStringLiteral("*grunt"), QStringLiteral("*land")}},
        {QStringLiteral("dspldeth"), {QStringLiteral("*death")}},
        {QStringLiteral("dspdiehi"), {QStringLiteral("*xdeath")}},
        {QStringLiteral("dsslop"), {QStringLiteral("*gibbed")}},
        {QStringLiteral("dsnoway"), {QStringLiteral("*usefail")}},
        {QStringLiteral("dsjump"), {QStringLiteral("*jump")}},
        {QStringLiteral("dspunch"), {QStringLiteral("*fist")}},
        {QStringLiteral("dstaunt"), {QStringLiteral("*taunt")}},
    };
    for (const auto& entry : keys)
        if (entry.first == lowerKey)
            return entry.second;
    return QStringList();
}
