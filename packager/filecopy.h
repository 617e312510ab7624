// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>

// Copies files into the staging folder the way the platform's copy with
// metadata does: the whole content, the permission bits and the access and
// modification times of the source. A copy streams through a small buffer,
// so a sound of several gigabytes takes no more memory than a short one. A
// sprite needs its bytes in hand between reading and writing (its offsets go
// in on the way), so reading whole and writing are also offered separately,
// for small files.
//
// Every failure names the file and gives the system's reason ("Permission
// denied", "No space left on device").
class FileCopy {
public:
    // A source file read whole, with the metadata its copy takes over.
    struct Source {
        QByteArray bytes;
        QFileDevice::Permissions permissions;
        QDateTime lastRead;
        QDateTime lastModified;
    };

    // False with *error set when the file cannot be read whole.
    static bool read(const QString& path, Source* source, QString* error);

    // Creates or replaces `target` with `bytes` and the source's permission
    // bits. With keepTimes the target also takes the source's access and
    // modification times; without, it carries the time of this write.
    static bool write(const QString& target, const QByteArray& bytes, const Source& source,
                      bool keepTimes, QString* error);

    // The content of `sourcePath` streamed into `target`, with its
    // permission bits and times; whole blocks of zeros become holes in the
    // copy. A copy that came out shorter or longer than the source was when
    // the copy began is a failure, never a success.
    static bool copy(const QString& sourcePath, const QString& target, QString* error);

    // Writes all `size` bytes to a file opened unbuffered. Qt reports a write
    // that stopped short (a disk that filled up halfway) as a short count
    // with no error; writing the rest then fails with the system's reason,
    // which the file's errorString() gives.
    static bool writeAll(QFileDevice& file, const char* data, qint64 size);
};
