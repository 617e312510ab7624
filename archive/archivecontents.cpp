// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a skin archive's entries for the checks.
#include "archive/archivecontents.h"

#include "archive/gamelumps.h"
#include "archive/skinarchivefile.h"

#include <QFileInfo>

bool ArchiveContents::load(const QString& path, ArchiveContents* contents, QString* error,
                           qint64 limit)
{
    *contents = ArchiveContents();
    contents->archiveName = QFileInfo(path).fileName();
    SkinArchiveFile archive;
    const bool opened = archive.open(path);
    contents->head = archive.head();
    if (!opened) {
        *error = archive.errorString();
        return false;
    }
    contents->entries.reserve(archive.entries().size());
    for (const SkinArchiveFile::Entry& stored : archive.entries()) {
        Entry entry;
        entry.name = stored.name;
        entry.directory = stored.directory;
        entry.encrypted = stored.encrypted;
        entry.method = stored.method;
        entry.size = stored.size;
        // What the game skips is not read: it is a finding of its own.
        if (!entry.directory && !entry.encrypted && GameLumps::methodSupported(entry.method)) {
            SkinArchiveFile::Failure failure = SkinArchiveFile::Failure::None;
            entry.dataRead =
                archive.read(stored.index, &entry.data, &entry.readError, limit, &failure);
            entry.corrupt = failure == SkinArchiveFile::Failure::Corrupt;
        }
        contents->entries.append(entry);
    }
    return true;
}
