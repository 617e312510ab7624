// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The staging folder on disk, and the folders made inside it. Clearing it
// never follows a symbolic link: a link in its place or anywhere inside it
// is removed as a link, and the folder it points to is left as it is, so
// nothing outside the staging folder is ever deleted. Failures give the
// system's reason.
class StagingFolder {
public:
    // Removes `path` and everything below it. A plain file of that name is
    // not ours and stays. False with *reason set when anything is left.
    static bool clear(const QString& path, QString* reason);

    // Creates the one folder `path` (its parent must exist). False with
    // *error set to "Cannot create the folder '<path>': <reason>.".
    static bool makeFolder(const QString& path, QString* error);
};
