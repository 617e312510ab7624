// SPDX-License-Identifier: GPL-3.0-or-later
// What closing the window removes from the scratch folder, kept apart from
// the window so that the rule is tested without one.
#pragma once

#include <QString>

namespace scratchfolder {

// The names the slicer itself writes into the scratch folder: the three
// scratch sheets and spritesheet_piece_<n>.png, n written as a pick writes
// it (decimal, without leading zeros).
bool isSlicerFile(const QString& name);

// Notes that this run of the program writes `path` into a scratch folder;
// called before the file is written, from any thread.
void noteWritten(const QString& path);

// Empties the scratch folder at close. A folder of the program's own loses
// every file whose name does not begin with a dot. A symbolic link in its
// place leads to a folder of the user's (a pictures folder, say), which
// loses only the files this run noted as written there: a file of the
// user's is never removed for its name alone. Sub-folders, files that
// cannot be removed and a missing folder are left as they are.
void empty(const QString& folder);

}  // namespace scratchfolder
