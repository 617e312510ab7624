// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/framelist.h"

#include "skin/skinproject.h"

#include <algorithm>

namespace framelist {

const QString alreadyAddedMessage = QStringLiteral("Frame already added.");
const QString invalidMessage = QStringLiteral("Invalid frame character.");

bool isFrameCharacter(const QString& text)
{
    // Only a single character that appears in frameCharacters counts.
    return text.size() == 1 && skinproject::frameCharacters.contains(text[0]);
}

AddOutcome addFrame(QStringList& frames, const QString& typed)
{
    // Upper-casing first: a sharp s becomes "SS" and is then no frame.
    const QString text = typed.toUpper();
    if (text.isEmpty())
        return AddOutcome::NothingTyped;
    // This check runs before the validity check, so retyping a listed character reports
    // AlreadyAdded.
    if (frames.contains(text))
        return AddOutcome::AlreadyAdded;
    if (!isFrameCharacter(text))
        return AddOutcome::Invalid;
    frames.append(text);
    // The list is kept sorted by UTF-16 code, which puts the letters before '[', ']' and '^'.
    std::sort(frames.begin(), frames.end(),
              [](const QString& a, const QString& b) { return a[0].unicode() < b[0].unicode(); });
    return AddOutcome::Added;
}

bool removeFrame(QStringList& frames, const QString& typed)
{
    return frames.removeOne(typed.toUpper());
}

QString nextFreeFrameCharacter(const QStringList& frames)
{
    // Searches in frameCharacters order.
    for (QChar c : skinproject::frameCharacters)
        if (!frames.contains(QString(c)))
            return QString(c);
    return QString();
}

int sliderMaximumFor(int count)
{
    // An empty list gives maximum 0, not -1.
    return std::max(0, count - 1);
}

int sliderPositionFor(int value, int count)
{
    // A value of 7 with count 5 gives 4, and a count of 0 gives 0.
    return std::max(0, std::min(value, count - 1));
}

}  // namespace framelist
