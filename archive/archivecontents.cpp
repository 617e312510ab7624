// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a skin archive's entries for the checks.
#include "archive/archivecontents.h"

#include "archive/skinarchivefile.h"

#include <QFile>
#include <QFileInfo>

bool ArchiveContents::load(const QString& path, ArchiveContents* contents, QString* error,
                           qint64 limit)
{
    *contents = ArchiveContents();
    contents->archiveName = QFileInfo(path).fileName();
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            contents->head = file.read(4);
    }
    SkinArchiveFile archive;
    if (!archive.open(path)) {
        *error = archive.errorString();
        return false;
    }
    for (const SkinArchiveFile::Entry& stored : archive.entries()) {
        Entry entry;
        entry.name = stored.name;
        entry.directory = stored.directory;
        entry.encrypted = stored.encrypted;
        entry.method = stored.method;
        entry.size = stored.size;
        if (!entry.directory && !entry.encrypted)
            entry.dataRead = archive.read(stored.index, &entry.data, &entry.readError, limit);
        contents->entries.append(entry);
    }
    return true;
}
