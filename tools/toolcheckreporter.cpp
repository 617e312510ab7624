// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/toolcheckreporter.h"

#include "tools/toolcommandline.h"

ToolCheckReporter::ToolCheckReporter(bool ignoreWarnings, PlaceOf placeOf)
    : ignoreWarnings_(ignoreWarnings), placeOf_(std::move(placeOf))
{
}

void ToolCheckReporter::error(const QString& text)
{
    toolcommandline::printError(placed(text));
}

// The window's warnings end in a line that tells what its Ignore button
// leaves out; on the command line, the option does that.
QString ToolCheckReporter::commandLineWording(const QString& warning)
{
    static const QString ignoreLine = QStringLiteral("\nIgnore to skip ");
    const int at = warning.indexOf(ignoreLine);
    if (at < 0)
        return warning;
    QString skipped = warning.mid(at + ignoreLine.size());
    if (skipped.endsWith(QLatin1Char('.')))
        skipped.chop(1);
    return warning.left(at) + QStringLiteral(" (--ignore-warnings skips the ") + skipped
           + QLatin1Char(')');
}

bool ToolCheckReporter::ignoreWarning(const QString& text)
{
    toolcommandline::printWarning(placed(commandLineWording(text)));
    stoppedAtWarning_ = !ignoreWarnings_;
    return ignoreWarnings_;
}

QString ToolCheckReporter::placed(const QString& text) const
{
    const QString place = placeOf_ ? placeOf_(text) : QString();
    return place.isEmpty() ? text : place + QStringLiteral(": ") + text;
}
