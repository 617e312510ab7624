// SPDX-License-Identifier: GPL-3.0-or-later
// Groups a check's findings by skin.
#include "archive/checkreport.h"

namespace {

// Lets line() keep each finding on one line even when its texts hold line breaks.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

QList<CheckReport::Group> CheckReport::groups(const SkinArchiveCheck::Result& result)
{
    // Group 0, with no skin, is the archive's; the skin groups follow in the order result.skins
    // lists them.
    QList<Group> groups{Group()};
    for (const SkinArchiveCheck::Skin& skin : result.skins)
        groups.append(Group{&skin, {}});
    for (const Finding& f : result.findings) {
        // A finding whose skinNumber matches no listed skin, 0 included, stays in the archive's
        // group.
        int at = 0;
        for (int i = 1; i < groups.size(); ++i)
            if (groups.at(i).skin->number == f.skinNumber)
                at = i;
        // Within a group, findings keep the order result.findings gives them.
        groups[at].findings.append(f);
    }
    return groups;
}

SkinArchiveCheck::Result CheckReport::forSkin(const SkinArchiveCheck::Result& result, int number)
{
    SkinArchiveCheck::Result one;
    for (const Finding& f : result.findings)
        if (f.skinNumber == 0 || f.skinNumber == number || f.severity == Finding::Severity::Fatal)
            one.findings.append(f);
    // Another skin's finding that stops the game stays under that skin.
    for (const SkinArchiveCheck::Skin& skin : result.skins) {
        // A skin is kept when it is the one asked for, or when any finding kept above is its own.
        bool kept = skin.number == number;
        for (const Finding& f : one.findings)
            kept = kept || f.skinNumber == skin.number;
        if (kept)
            one.skins.append(skin);
    }
    return one;
}

QString CheckReport::line(const Finding& f)
{
    QString text;
    // Without an entry name, the line begins with the severity word.
    if (!f.entry.isEmpty())
        text += f.entry + QStringLiteral(": ");
    return text + Finding::severityWord(f.severity) + QStringLiteral(": ") + oneLine(f.problem)
           + QStringLiteral(" — in the game: ") + oneLine(f.consequence);
}
