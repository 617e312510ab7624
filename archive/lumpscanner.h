// SPDX-License-Identifier: GPL-3.0-or-later
// The game's tokenizer for the text lumps of a skin (SKININFO, SNDINFO,
// TEXTURES), so that the program reads them as the game does.
#pragma once

#include "archive/lumpproblem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Whitespace is any byte up to 0x20 (CR and tab included); comments run
// from "//" or ";" to the end of the line, or from "/*" to "*/"; the
// characters { } = | are tokens of their own even without spaces around
// them; a quoted string may hold spaces (\" and \\ stand for " and \).
// A comma is an ordinary character unless commas are asked for as tokens,
// as in TEXTURES. A UTF-8 byte-order mark is no whitespace: it sticks to the
// first token, as it does in the game.
class LumpScanner {
public:
    struct Token {
        QByteArray text;  // without the quotes of a quoted string
        bool quoted = false;
        int line = 1;

        bool is(const char* word) const { return !quoted && text == word; }
        // Keys and commands are compared ignoring case.
        bool isWord(const char* word) const
        {
            return !quoted && text.compare(word, Qt::CaseInsensitive) == 0;
        }
    };

    struct Result {
        QList<Token> tokens;
        QString error;  // "unterminated string" or "unterminated comment"
        int errorLine = 0;
        bool ok() const { return error.isEmpty(); }
        // A failed scan as the script error the game reports.
        LumpProblem problem() const;
    };

    enum class Commas { Ordinary, Tokens };

    static Result scan(const QByteArray& text, Commas commas = Commas::Ordinary);
};
