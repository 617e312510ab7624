// SPDX-License-Identifier: GPL-3.0-or-later
// A skin archive in memory as the checks see it: its entries with their
// stored names, methods and data, and the first bytes of the file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct ArchiveContents {
    struct Entry {
        QString name;  // as stored
        bool directory = false;
        bool encrypted = false;
        int method = 8;  // ZIP compression method number
        quint64 size = 0;
        QByteArray data;
        bool dataRead = false;  // false: the data could not be had
        QString readError;
        // The packed data does not unpack (or not to what the archive lists
        // for it): the game stops when it reads it.
        bool corrupt = false;
    };

    QString archiveName;  // the file name, as the game's messages name the archive
    QByteArray head;      // the first bytes of the file (up to eight)
    QList<Entry> entries;

    // Reads the archive at `path`: every entry's data up to `limit` bytes,
    // each entry on its own, so that one the reader cannot unpack leaves the
    // others whole. False with *error when the file cannot be opened as a
    // ZIP archive; `head` is set even then when the file could be read.
    static bool load(const QString& path, ArchiveContents* contents, QString* error,
                     qint64 limit = qint64(256) << 20);
};
