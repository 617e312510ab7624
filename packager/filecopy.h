#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>

// Copies files into the staging folder the way the platform's copy with
// metadata does: the whole content, the permission bits and the access and
// modification times of the source. A sprite needs its bytes in hand between
// reading and writing (its offsets go in on the way), so reading and writing
// are also offered separately.
class FileCopy {
public:
    // A source file read whole, with the metadata its copy takes over.
    struct Source {
        QByteArray bytes;
        QFileDevice::Permissions permissions;
        QDateTime lastRead;
        QDateTime lastModified;
    };

    // False with *error set when the file cannot be read.
    static bool read(const QString& path, Source* source, QString* error);

    // Creates or replaces `target` with `bytes` and the source's permission
    // bits. With keepTimes the target also takes the source's access and
    // modification times; without, it carries the time of this write.
    static bool write(const QString& target, const QByteArray& bytes, const Source& source,
                      bool keepTimes, QString* error);

    // read() then write() of the same bytes, keeping the times.
    static bool copy(const QString& sourcePath, const QString& target, QString* error);
};
