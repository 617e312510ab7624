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
        bool dataRead = false;  // false: libzip could not give the data
        QString readError;
    };

    QString archiveName;  // the file name, as the game's messages name the archive
    QByteArray head;      // the first four bytes of the file
    QList<Entry> entries;

    // Reads the archive at `path`: every entry's data up to `limit` bytes.
    // False with *error when the file cannot be opened as a ZIP archive.
    static bool load(const QString& path, ArchiveContents* contents, QString* error,
                     qint64 limit = qint64(256) << 20);
};
