// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/boxtext.h"

#include <QStringList>

namespace boxtext {

Split split(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A trailing newline counts as one more, empty line. Example: 20 lines exceed longest (15), so
    // the box shows the first 10, an ellipsis line and "10 more lines: 20 in all".
    if (lines.size() <= longest)
        return {text, QString()};
    const QStringList first = lines.mid(0, shownLines);
    const QString counts = QStringLiteral("(%1 more lines: %2 in all, under \"Show Details...\")")
                               .arg(lines.size() - shownLines)
                               .arg(lines.size());
    return {first.join(QLatin1Char('\n')) + QStringLiteral("\n…\n") + counts, text};
}

}  // namespace boxtext
