// SPDX-License-Identifier: GPL-3.0-or-later
// Walking a lump's tokens; see tokencursor.h.
#include "archive/tokencursor.h"

#include <cstdlib>

// Only a reference to the tokens is kept, so the list must outlive the cursor.
TokenCursor::TokenCursor(const QList<LumpScanner::Token>& tokens, QList<LumpProblem>* problems)
    : tokens_(tokens), problems_(problems)
{
}

int TokenCursor::line() const
{
    if (tokens_.isEmpty())
        return 1;
    // At the end this clamps to the last token, so errors there point at the last line.
    return tokens_.at(qMin(i_, tokens_.size() - 1)).line;
}

bool TokenCursor::string(QString* out)
{
    // After a failure every read returns false and adds no further problem.
    if (failed_)
        return false;
    if (atEnd())
        return fail(QStringLiteral("Missing string (unexpected end of file)."));
    *out = QString::fromLatin1(tokens_.at(i_++).text);
    return true;
}

bool TokenCursor::number(int* out)
{
    QString text;
    if (!string(&text))
        return false;
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    // *out is left untouched when the token is not a whole number.
    const long value = std::strtol(bytes.constData(), &end, 0);
    if (bytes.isEmpty() || *end != '\0')
        return fail(QStringLiteral("SC_GetNumber: Bad numeric constant \"%1\".").arg(text));
    *out = int(value);
    return true;
}

bool TokenCursor::floating(double* out)
{
    QString text;
    if (!string(&text))
        return false;
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    if (bytes.isEmpty() || *end != '\0')
        return fail(QStringLiteral("SC_GetFloat: Bad numeric constant \"%1\".").arg(text));
    *out = value;
    return true;
}

bool TokenCursor::expect(const char* word)
{
    QString text;
    if (!string(&text))
        return false;
    // The token's text is compared whether or not it was quoted, so a quoted "," also satisfies
    // expect(",").
    if (text != QLatin1String(word))
        return fail(QStringLiteral("Expected '%1', got '%2'.").arg(QLatin1String(word), text));
    return true;
}

bool TokenCursor::check(const char* word)
{
    // Unlike expect(), a mismatch, the end of the lump or an earlier failure returns false without
    // recording anything, so loops like `while (!c.check("}"))` rely on their next read to fail.
    if (!failed_ && !atEnd() && tokens_.at(i_).isWord(word)) {
        ++i_;
        return true;
    }
    return false;
}

bool TokenCursor::fail(const QString& text, int line)
{
    // Only the first failure is reported, but failed_ is set on every call.
    if (!failed_)
        problems_->append({line > 0 ? line : this->line(), text, LumpProblem::Effect::ScriptError});
    failed_ = true;
    return false;
}
