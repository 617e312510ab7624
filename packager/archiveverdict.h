// SPDX-License-Identifier: GPL-3.0-or-later
// The last step of packaging: the archive is written beside the destination,
// checked by the game's rules, and only a skin the game loads takes the
// destination's name.
#pragma once

#include <QString>

#include <functional>

class WorkProgress;

class ArchiveVerdict {
public:
    // Archives `rootPath` to a file beside `destinationPath`, checks it, and
    // renames it over the destination. When the game would stop on the skin
    // or drop it, or would not find a sound the skin names, the archive is
    // removed, the destination stays as it was, and *error names the
    // finding. A cancel through `progress` ends it
    // with nothing written.
    static bool writeChecked(const QString& rootPath, const QString& destinationPath,
                             QString* error, WorkProgress* progress = nullptr);

    // For tests: called with the checked archive's path before the check.
    static void installSeam(std::function<void(const QString&)> seam);
};
