// SPDX-License-Identifier: GPL-3.0-or-later
// Severity words and ordering of findings.
#include "archive/finding.h"

#include <algorithm>

// Each of the four severities returns its word; the empty string after the switch is reached only
// by a value outside them.
QString Finding::severityWord(Severity severity)
{
    switch (severity) {
    case Severity::Note: return QStringLiteral("note");
    case Severity::Damaged: return QStringLiteral("damaged");
    case Severity::Dropped: return QStringLiteral("dropped");
    case Severity::Fatal: return QStringLiteral("fatal");
    }
    return QString();
}

bool Finding::breaksSkin(const QList<Finding>& findings)
{
    // True at the first fatal or dropped finding; an empty list gives false.
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Severity::Fatal || f.severity == Severity::Dropped;
    });
}

Finding::Severity Finding::worst(const QList<Finding>& findings)
{
    // Starting from Note relies on the enumerators' order, Note lowest and Fatal highest, so an
    // empty list yields Note.
    Severity worst = Severity::Note;
    for (const Finding& f : findings)
        worst = std::max(worst, f.severity);
    return worst;
}

void Finding::sortWorstFirst(QList<Finding>* findings)
{
    // Comparing with > puts Fatal before Dropped, Damaged and Note; the stable sort keeps equal
    // ones in their given order.
    std::stable_sort(findings->begin(), findings->end(),
                     [](const Finding& a, const Finding& b) { return a.severity > b.severity; });
}

QString Finding::skinLabel(const Finding& f)
{
    if (f.skinNumber == 0)
        return QString();
    const QString where = f.skinLine > 0
                              ? QStringLiteral("%1 line %2").arg(f.skinEntry).arg(f.skinLine)
                              : f.skinEntry;
    return QStringLiteral("skin \"%1\" (%2)").arg(f.skin, where);
}
