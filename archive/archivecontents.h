// SPDX-License-Identifier: GPL-3.0-or-later
// A skin archive as the checks see it: its entries with their stored names,
// methods and data, and the first bytes of the file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class SkinArchiveFile;

struct ArchiveContents {
    struct Entry {
        QString name;  // as stored
        bool directory = false;
        bool encrypted = false;
        int method = 8;    // ZIP compression method number
        quint64 size = 0;  // as the archive lists it: what the game reads
        QByteArray data;   // the whole data, or its first bytes when `partial`
        bool partial = false;
        bool dataRead = false;  // false: the data could not be had
        QString readError;
        // The packed data does not unpack (or not to what the archive lists
        // for it): the game stops when it reads it.
        bool corrupt = false;
    };

    // What one check unpacks at most, as Open Skin Archive does: an archive
    // of a few megabytes may list gigabytes. An entry that would take the
    // total past it is not read, and says so with the sizes.
    static constexpr qint64 unpackCap = qint64(1) << 30;
    // How much of an entry that is not kept whole is kept: enough to tell a
    // sound or a picture by its first bytes.
    static constexpr int headSize = 64 << 10;

    QString archiveName;  // the file name, as the game's messages name the archive
    QByteArray head;      // the first bytes of the file (up to eight)
    QList<Entry> entries;

    // The whole data of an entry the game reads, unpacked again when only
    // its first bytes are kept; empty when it could not be had. Throws
    // std::bad_alloc when there is no memory for it.
    QByteArray data(int entry) const;
    // The first `bytes` bytes of an entry's data (all of it when shorter).
    QByteArray firstBytes(int entry, int bytes) const;

    // Reads the archive at `path` as the game reads it: every entry on its
    // own, so that one the reader cannot unpack leaves the others whole,
    // and every one unpacked once, piece by piece, to tell whether it
    // unpacks. Pictures and entries of up to headSize bytes are kept whole,
    // since several rules read them; of the rest only the first headSize
    // bytes are kept. Entries whose listed sizes would take the total past
    // `cap` are not read, nor one there is no memory for. False with *error
    // when the file cannot be opened as a ZIP archive; `head` is set even
    // then when the file could be read.
    static bool load(const QString& path, ArchiveContents* contents, QString* error,
                     qint64 cap = unpackCap);

private:
    // The open archive, for the entries kept only in part.
    std::shared_ptr<const SkinArchiveFile> file_;
};
