// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

typedef struct zip zip_t;

// A ZIP archive of a folder tree, written with libzip: an entry for every
// folder below the root ("sprites/"), every file deflated at the default
// level, names relative to the root, each entry with the modification time
// of its file or folder.
//
// libzip writes straight to disk, reading each file in pieces as it goes, so
// memory does not grow with the files; it writes ZIP64 records by itself
// where an entry or the archive outgrows the classic format. It writes into
// a temporary file of a unique name beside the archive ("<archive>.XXXXXX")
// and renames that into place only when it is complete: a file already at
// the archive's path stays as it was unless all went well, and the
// temporary file is gone either way.
class SkinArchive {
public:
    explicit SkinArchive(const QString& archivePath);
    ~SkinArchive();
    SkinArchive(const SkinArchive&) = delete;
    SkinArchive& operator=(const SkinArchive&) = delete;

    // Adds the folders and files below `rootPath`; the root has no entry.
    // Files are read only by finish().
    bool addTree(const QString& rootPath);
    // Reads, compresses and writes everything added and puts the archive in
    // place. False when any entry could not be written whole.
    bool finish();
    QString errorString() const { return error_; }

    // ZIP stores local time from 1980 to 2107 in steps of two seconds;
    // earlier moments are stored as 1980-01-01 00:00, later ones as the last.
    static void toDosTime(const QDateTime& moment, quint16* dosTime, quint16* dosDate);

    // Archives the tree to `destinationPath`. False with *error set, naming
    // the archive and giving the reason.
    static bool write(const QString& rootPath, const QString& destinationPath, QString* error);

private:
    bool fail(const QString& what);

    zip_t* zip_ = nullptr;
    QString error_;
};
