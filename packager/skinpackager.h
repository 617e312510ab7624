// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/skininput.h"
#include "skin/workprogress.h"

#include <QString>

#include <functional>

// Lays a skin out in the staging folder "library" of the working directory
// and packs it into the skin archive. Takes values, returns values: the
// window asks the questions and shows the boxes.
class SkinPackager {
public:
    struct Result {
        bool ok = false;
        QString error;           // the text of the error box when not ok
        bool cancelled = false;  // not ok because the progress was cancelled
    };

    static const QString stagingPath;  // "library"

    // "<display name without blanks, lower case>-skin.pk3".
    static QString archiveFileName(const QString& displayName);
    // The archive's path in the chosen folder.
    static QString destinationPath(const QString& folder, const QString& displayName);

    // Empty when the archive may be written to `destinationPath` with
    // `stagingFolder` as the staging folder; otherwise the text of the error
    // box: the archive would be lost inside the staging or scratch folder.
    // `scratchFolder` is the window's ".tempassets" unless the caller has
    // none (empty). package() asks it first; the window asks before its
    // questions.
    static QString destinationProblem(const QString& destinationPath,
                                      const QString& stagingFolder = stagingPath,
                                      const QString& scratchFolder = scratchPath());

    // Empty when this user may replace the file at `path` (remove it, or
    // rename another file over it); otherwise why not. Asks the installed
    // probe, by default fileSystemReplaceProblem().
    static QString replaceProblem(const QString& path);
    // The file system's answer: the folder is writable, no sticky bit keeps
    // others' files, and on Windows no other program holds the file. The
    // file's own permission bits do not matter: a read-only old archive in a
    // writable folder is replaced.
    static QString fileSystemReplaceProblem(const QString& path);
    // A seam for tests that run with every permission: an empty probe
    // restores the file system's answer.
    static void installReplaceProbe(std::function<QString(const QString&)> probe);

    // Rebuilds the staging folder (the window's "library", or a folder of
    // the caller's own), fills it, archives it to `destinationPath` and
    // removes it again. A destination inside the staging or scratch folder
    // is refused before anything is touched. A symbolic link in place of the
    // staging folder, or inside it, is removed as a link: nothing outside
    // the staging folder is deleted. A file already at the destination is
    // replaced only by a complete archive; on failure it stays as it was and
    // the staging folder is left for the next run to clear.
    //
    // The steps "Writing the sprites", "Copying the sounds" (when there are
    // sounds to copy) and "Packing the archive" are told to `progress`. A
    // cancel ends the run before the archive takes its name: the file at the
    // destination stays as it was, and the staging folder goes.
    static Result package(const SkinInput& input, const QString& destinationPath,
                          const QString& stagingFolder = stagingPath,
                          const QString& scratchFolder = scratchPath(),
                          WorkProgress* progress = nullptr);

    // A seam for tests: called with the path of the finished archive before
    // it is checked and takes the destination's name, so that a test can
    // break it. An empty function removes it.
    static void installArchiveSeam(std::function<void(const QString& archivePath)> seam);

    // ".tempassets", the window's scratch folder.
    static QString scratchPath();
};
