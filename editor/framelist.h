// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The rules of the frame list: which characters are frames, how typed text
// is added or removed, and where the frame slider may stand.
namespace framelist {

extern const QString alreadyAddedMessage;  // "Frame already added."
extern const QString invalidMessage;       // "Invalid frame character."

bool isFrameCharacter(const QString& text);

enum class AddOutcome { NothingTyped, Added, AlreadyAdded, Invalid };
// Upper-cases the typed text and adds it to the sorted list when it is a
// frame character not yet listed.
AddOutcome addFrame(QStringList& frames, const QString& typed);
// Upper-cases the typed text and removes it when listed; false otherwise.
bool removeFrame(QStringList& frames, const QString& typed);

// First letter A..Z not listed, else '[', ']', '^'; empty when all 29 are.
QString nextFreeFrameCharacter(const QStringList& frames);

// The slider position kept after the list changed length: v limited to
// 0 .. count-1, and 0 for an empty list.
int sliderPositionFor(int value, int count);
// The slider's highest position for a list of that length.
int sliderMaximumFor(int count);

}  // namespace framelist
