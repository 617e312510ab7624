// SPDX-License-Identifier: GPL-3.0-or-later
// Walking a lump's tokens as the game's script reader does.
#pragma once

#include "archive/lumpproblem.h"
#include "archive/lumpscanner.h"

#include <QList>
#include <QString>

// Reads the tokens of one lump in order. The first failure is a script
// error, which the game reports and which ends the reading: it is added
// to `problems`, and every later read fails.
class TokenCursor {
public:
    TokenCursor(const QList<LumpScanner::Token>& tokens, QList<LumpProblem>* problems);

    bool atEnd() const { return i_ >= tokens_.size(); }
    const LumpScanner::Token& peek() const { return tokens_.at(i_); }
    // The line of the next token, or of the last one at the end.
    int line() const;
    bool failed() const { return failed_; }

    bool string(QString* out);
    // A whole number as C's strtol reads it (decimal, hex or octal).
    bool number(int* out);
    bool floating(double* out);
    // The next token must be `word`, letter case and all.
    bool expect(const char* word);
    // Steps over the next token if it is the unquoted `word`, in any case.
    bool check(const char* word);
    // Records a script error at `line` (the current line when 0).
    bool fail(const QString& text, int line = 0);

private:
    const QList<LumpScanner::Token>& tokens_;
    QList<LumpProblem>* problems_;
    int i_ = 0;
    bool failed_ = false;
};
