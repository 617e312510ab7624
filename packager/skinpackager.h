#pragma once

#include "packager/skininput.h"

#include <QString>

#include <functional>

// Lays a skin out in the staging folder "library" of the working directory
// and packs it into the skin archive. Takes values, returns values: the
// window asks the questions and shows the boxes.
class SkinPackager {
public:
    struct Result {
        bool ok = false;
        QString error;  // the text of the error box when not ok
    };

    static const QString stagingPath;  // "library"

    // "<display name without blanks, lower case>-skin.pk3".
    static QString archiveFileName(const QString& displayName);
    // The archive's path in the chosen folder.
    static QString destinationPath(const QString& folder, const QString& displayName);

    // Whether this user may replace the file at `path` (remove it, or rename
    // another file over it). Asks the installed probe, by default
    // fileSystemAllowsReplace().
    static bool mayReplace(const QString& path);
    // The file system's answer: the folder is writable, no sticky bit keeps
    // others' files, and on Windows no other program holds the file.
    static bool fileSystemAllowsReplace(const QString& path);
    // A seam for tests that run with every permission: an empty probe
    // restores the file system's answer.
    static void installReplaceProbe(std::function<bool(const QString&)> probe);

    // Rebuilds the staging folder (the window's "library", or a folder of
    // the caller's own), fills it, archives it to `destinationPath` and
    // removes it again. A file already at the destination is replaced only
    // by a complete archive; on failure it stays as it was and the staging
    // folder is left for the next run to clear.
    static Result package(const SkinInput& input, const QString& destinationPath,
                          const QString& stagingFolder = stagingPath);
};
