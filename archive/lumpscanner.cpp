// SPDX-License-Identifier: GPL-3.0-or-later
// The game's tokenizer for skin text lumps.
#include "archive/lumpscanner.h"

namespace {

bool isSpace(char c)
{
    // Every byte up to 0x20 separates tokens, CR and tab included; the unsigned cast keeps bytes
    // from 0x80 up, such as those of a UTF-8 mark, out of this test, so they join words.
    return static_cast<unsigned char>(c) <= 0x20;
}

bool isSingle(char c, LumpScanner::Commas commas)
{
    // With Commas::Ordinary, "a,b" stays one word; with Commas::Tokens it gives a, the comma and
    // b.
    return c == '{' || c == '}' || c == '=' || c == '|'
           || (c == ',' && commas == LumpScanner::Commas::Tokens);
}

bool startsComment(const QByteArray& text, int i)
{
    if (text.at(i) == ';')
        return true;
    // Lets a word stop at a comment touching it: "frame//x" gives the word "frame", while a lone
    // '/' stays inside the word.
    return text.at(i) == '/' && i + 1 < text.size()
           && (text.at(i + 1) == '/' || text.at(i + 1) == '*');
}

}  // namespace

LumpScanner::Result LumpScanner::scan(const QByteArray& text, Commas commas)
{
    Result result;
    int line = 1;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const char c = text.at(i);
        if (c == '\n') {
            ++line;
            ++i;
        } else if (isSpace(c)) {
            ++i;
        } else if (c == ';' || (c == '/' && i + 1 < n && text.at(i + 1) == '/')) {
            while (i < n && text.at(i) != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && text.at(i + 1) == '*') {
            // An unterminated comment is reported at the line where it opened, not where the text
            // ran out.
            const int startLine = line;
            i += 2;
            while (i < n && !(text.at(i) == '*' && i + 1 < n && text.at(i + 1) == '/')) {
                if (text.at(i) == '\n')
                    ++line;
                ++i;
            }
            if (i >= n) {
                result.error = QStringLiteral("unterminated comment");
                result.errorLine = startLine;
                return result;
            }
            i += 2;
        } else if (c == '"') {
            Token token{QByteArray(), true, line};
            ++i;
            while (i < n && text.at(i) != '"') {
                if (text.at(i) == '\\' && i + 1 < n
                    && (text.at(i + 1) == '"' || text.at(i + 1) == '\\'))
                    ++i;
                // Newlines inside a string are kept and counted, while the token keeps the line of
                // its opening quote.
                if (text.at(i) == '\n')
                    ++line;
                token.text += text.at(i);
                ++i;
            }
            if (i >= n) {
                result.error = QStringLiteral("unterminated string");
                result.errorLine = token.line;
                return result;
            }
            ++i;
            result.tokens.append(token);
        } else if (isSingle(c, commas)) {
            result.tokens.append({QByteArray(1, c), false, line});
            ++i;
        } else {
            Token token{QByteArray(), false, line};
            // The first byte is none of these stoppers, as the branches above show, so the word is
            // never empty.
            while (i < n && !isSpace(text.at(i)) && !isSingle(text.at(i), commas)
                   && text.at(i) != '"' && !startsComment(text, i)) {
                token.text += text.at(i);
                ++i;
            }
            result.tokens.append(token);
        }
    }
    return result;
}

LumpProblem LumpScanner::Result::problem() const
{
    return {errorLine, QStringLiteral("The text has an %1.").arg(error),
            LumpProblem::Effect::ScriptError};
}
