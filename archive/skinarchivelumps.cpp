// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the values of a skin's text lumps; see skinarchivelumps.h.
#include "archive/skinarchivelumps.h"

#include "archive/lumpscanner.h"

namespace skinarchivelumps {

namespace {

using Token = LumpScanner::Token;

// Token text is decoded as UTF-8 to give the QString that every value and error message uses.
QString textOf(const Token& token)
{
    return QString::fromUtf8(token.text);
}

QString lineError(int line, const QString& problem)
{
    return QStringLiteral("line %1: %2").arg(line).arg(problem);
}

// Walks the tokens; past the end it answers with an empty token.
class Tokens {
public:
    // Only a reference to the list is kept, so the list must outlive the walker; each reader keeps
    // it in its local scanned result.
    explicit Tokens(const QList<Token>& tokens) : tokens_(tokens) {}
    bool atEnd() const { return at_ >= tokens_.size(); }
    // next() does not advance past the end, so repeated calls there keep returning end_.
    const Token& next() { return atEnd() ? end_ : tokens_.at(at_++); }
    const Token& peek() const { return atEnd() ? end_ : tokens_.at(at_); }
    int line() const
    {
        return atEnd() ? (tokens_.isEmpty() ? 1 : tokens_.last().line) : peek().line;
    }

private:
    const QList<Token>& tokens_;
    int at_ = 0;
    Token end_;
};

}  // namespace

SkinInfo readSkinInfo(const QByteArray& text)
{
    SkinInfo info;
    const LumpScanner::Result scanned = LumpScanner::scan(text);
    if (!scanned.ok()) {
        info.error = lineError(scanned.errorLine, scanned.error);
        return info;
    }
    Tokens tokens(scanned.tokens);
    while (!tokens.atEnd()) {
        // Tokens outside a block are skipped one at a time until the next "{".
        if (!tokens.next().is("{"))
            continue;
        QList<QPair<QString, QString>> skin;
        for (;;) {
            // Text ending inside a block is an error, reported at the last token's line.
            if (tokens.atEnd()) {
                info.error = lineError(tokens.line(), QStringLiteral("'}' missing"));
                return info;
            }
            const Token key = tokens.next();
            if (key.is("}"))
                break;
            const int line = key.line;
            if (!tokens.next().is("=")) {
                info.error =
                    lineError(line, QStringLiteral("'=' missing after '%1'").arg(textOf(key)));
                return info;
            }
            // The value is peeked first, so "{ name = }" is refused rather than "}" being taken as
            // the value; "{ Name = x }" gives the pair ("name", "x").
            if (tokens.atEnd() || tokens.peek().is("}")) {
                info.error = lineError(line, QStringLiteral("no value for '%1'").arg(textOf(key)));
                return info;
            }
            skin.append({textOf(key).toLower(), textOf(tokens.next())});
        }
        info.skins.append(skin);
    }
    return info;
}

SndInfo readSndInfo(const QByteArray& text)
{
    SndInfo info;
    const LumpScanner::Result scanned = LumpScanner::scan(text);
    if (!scanned.ok()) {
        info.error = lineError(scanned.errorLine, scanned.error);
        return info;
    }
    Tokens tokens(scanned.tokens);
    // Moves up to count tokens into out and returns false if the text ends first.
    const auto words = [&](int count, QStringList* out) {
        for (int i = 0; i < count; ++i) {
            if (tokens.atEnd())
                return false;
            *out << textOf(tokens.next());
        }
        return true;
    };
    while (!tokens.atEnd()) {
        const Token first = tokens.next();
        const int line = first.line;
        QStringList args;
        if (first.isWord("$random")) {
            // With short-circuiting, "{" is only looked for once the name was read.
            if (!words(1, &args) || !tokens.next().is("{")) {
                info.error = lineError(line, QStringLiteral("'$random' needs a name and '{'"));
                return info;
            }
            QStringList members;
            while (!tokens.atEnd() && !tokens.peek().is("}"))
                members << textOf(tokens.next());
            // The loop stops at "}" or at the end; this next() consumes the "}" and catches the
            // case where the text ran out.
            if (!tokens.next().is("}")) {
                info.error = lineError(line, QStringLiteral("'}' missing"));
                return info;
            }
            // A repeated $random name replaces the earlier members, so the last definition wins.
            info.randoms.insert(args.first().toLower(), members);
        } else if (first.isWord("$playeralias")) {
            if (!words(4, &args)) {
                info.error = lineError(line, QStringLiteral("'$playeralias' needs four values"));
                return info;
            }
            info.aliases.append({args[0], args[1], args[2], args[3]});
        } else if (!first.quoted && first.text.startsWith('$')) {
            // The game reads what follows an unknown command as sound
            // definitions; this reader does too.
            info.otherCommands << textOf(first);
        } else {
            if (tokens.atEnd()) {
                info.error =
                    lineError(line, QStringLiteral("no sound for '%1'").arg(textOf(first)));
                return info;
            }
            // Any other token is a sound name followed by its lump, e.g. "pain p1" gives
            // Sound{"pain", "p1", false}.
            const Token lump = tokens.next();
            info.sounds.append({textOf(first), textOf(lump), lump.quoted});
        }
    }
    return info;
}

Textures readTextures(const QByteArray& text)
{
    Textures textures;
    // Commas come back as tokens of their own, and the header loop below skips them with the size
    // values.
    const LumpScanner::Result scanned = LumpScanner::scan(text, LumpScanner::Commas::Tokens);
    if (!scanned.ok()) {
        textures.error = lineError(scanned.errorLine, scanned.error);
        return textures;
    }
    Tokens tokens(scanned.tokens);
    while (!tokens.atEnd()) {
        const Token type = tokens.next();
        const int line = type.line;
        // The first two tokens are the definition's type and name.
        Textures::Definition definition{textOf(type), textOf(tokens.next()), {}};
        // Size and options up to the body.
        while (!tokens.atEnd() && !tokens.peek().is("{"))
            tokens.next();
        if (!tokens.next().is("{")) {
            textures.error = lineError(line, QStringLiteral("'{' missing"));
            return textures;
        }
        // Depth counts nested braces, so the body ends at its matching "}" and only patches
        // directly in the body are listed. For "sprite x, 32, 32 { patch a, 0, 0 { } }" that gives
        // type "sprite", name "x" and patches {"a"}.
        for (int depth = 1; depth > 0;) {
            if (tokens.atEnd()) {
                // An unclosed body is reported at the line where its definition began.
                textures.error = lineError(line, QStringLiteral("'}' missing"));
                return textures;
            }
            const Token token = tokens.next();
            if (token.is("{"))
                ++depth;
            else if (token.is("}"))
                --depth;
            else if (depth == 1 && (token.isWord("patch") || token.isWord("graphic")))
                definition.patches << textOf(tokens.next());
        }
        textures.definitions.append(definition);
    }
    return textures;
}

}  // namespace skinarchivelumps
