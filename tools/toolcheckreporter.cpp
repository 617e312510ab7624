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

bool ToolCheckReporter::ignoreWarning(const QString& text)
{
    toolcommandline::printWarning(placed(text));
    stoppedAtWarning_ = !ignoreWarnings_;
    return ignoreWarnings_;
}

QString ToolCheckReporter::placed(const QString& text) const
{
    const QString place = placeOf_ ? placeOf_(text) : QString();
    return place.isEmpty() ? text : place + QStringLiteral(": ") + text;
}
