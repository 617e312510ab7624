// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where a skin archive must not go: into the staging folder, which every run
// rebuilds and removes, or into the scratch folder ".tempassets", which the
// window empties when it closes. Either would lose the archive right after
// it was reported as made. Paths are compared as the file system resolves
// them, so a symbolic link to either folder is caught too.
class DestinationRule {
public:
    static const QString scratchPath;  // ".tempassets"

    // Empty when the archive may be written to `destinationPath`; otherwise
    // the text of the error box, naming the chosen folder and saying why.
    // `stagingFolder` is the staging folder the run will use, `scratchFolder`
    // the scratch folder of the program that runs it (none when empty).
    static QString problem(const QString& destinationPath, const QString& stagingFolder,
                           const QString& scratchFolder = scratchPath);
};
