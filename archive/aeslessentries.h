// SPDX-License-Identifier: GPL-3.0-or-later
// Entries packed with method 99 but without the extra field that makes
// them WinZip AES entries. libzip refuses a whole archive that holds one;
// the game only skips such an entry, as it skips any method it does not
// know. An archive with them is read from a copy in which they carry a
// stand-in method, and their method is then given back.
#pragma once

#include "archive/archivecontents.h"

#include <QList>
#include <QString>

class AesLessEntries {
public:
    // Loads the archive at `path` as ArchiveContents::load does, when
    // entries of method 99 without the AES field are what keeps libzip from
    // opening it. False when there are none, or the copy cannot be made or
    // read.
    static bool load(const QString& path, ArchiveContents* contents);

private:
    struct Place {
        int index = 0;                  // in the central directory's order
        qint64 central = 0, local = 0;  // where each header begins
    };
    // The entries of method 99 without the AES field, from the central
    // directory of the file's last 64 KiB and a little; empty when none or
    // when the directory is not where it should be.
    static QList<Place> find(const QString& path);
};
