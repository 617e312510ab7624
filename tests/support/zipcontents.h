// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

// A finished archive opened again with libzip, entry by entry, so tests see
// what a game would read.
class ZipContents {
public:
    struct Entry {
        QString name;
        int method = -1;  // 8: deflate
        QByteArray data;
        QDateTime modified;
    };

    // An entry as the central directory describes it, data left unread:
    // for entries too large to hold in memory.
    struct Stat {
        QString name;
        int method = -1;
        quint64 size = 0;
        quint32 crc = 0;
    };

    // False with *error set when the archive cannot be opened or read whole.
    static bool read(const QString& path, QList<Entry>* entries, QString* error);
    // False with *error set when the archive cannot be opened.
    static bool stat(const QString& path, QList<Stat>* stats, QString* error);
    static QStringList names(const QList<Entry>& entries);  // sorted
    // Entry name to data; empty when the archive cannot be read.
    static QMap<QString, QByteArray> dataByName(const QString& path);
};
