// SPDX-License-Identifier: GPL-3.0-or-later
#include "packager/filecopy.h"

#include "skin/messagetext.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using messagetext::cannotRead;
using messagetext::cannotWrite;

namespace {

constexpr qint64 chunkSize = 1024 * 1024;

bool allZero(const char* data, qint64 size)
{
    return std::all_of(data, data + size, [](char c) { return c == 0; });
}

// The metadata a copy takes over, and the source opened for reading.
bool openSource(const QString& path, QFile* file, FileCopy::Source* source, QString* error)
{
    // Take the times before reading: reading may move the access time.
    const QFileInfo info(path);
    // Only the stored bits: the "user" flags tell what the current user may
    // do, and setting them would widen the owner's bits (root may do all).
    source->permissions =
        info.permissions()
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    source->lastRead = info.lastRead();
    source->lastModified = info.lastModified();
    if (info.isDir()) {
        *error = cannotRead(path, QStringLiteral("it is a folder"));
        return false;
    }
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = cannotRead(path, file->errorString());
        return false;
    }
    return true;
}

bool openTarget(QFile* file, const QString& target, QString* error)
{
    file->setFileName(target);
    if (file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return true;
    *error = cannotWrite(target, file->errorString());
    return false;
}

// The times go on while the file is open, after its last write; the
// permissions last, so that a read-only source still lets us write its copy.
bool finishTarget(QFile* file, const FileCopy::Source& source, bool keepTimes, QString* error)
{
    const auto fail = [&] {
        *error = cannotWrite(file->fileName(), file->errorString());
        return false;
    };
    if (keepTimes
        && (!file->setFileTime(source.lastModified, QFileDevice::FileModificationTime)
            || !file->setFileTime(source.lastRead, QFileDevice::FileAccessTime)))
        return fail();
    file->close();
    if (file->error() != QFileDevice::NoError)
        return fail();
    if (!file->setPermissions(source.permissions))
        return fail();
    return true;
}

}  // namespace

bool FileCopy::read(const QString& path, Source* source, QString* error)
{
    QFile file;
    if (!openSource(path, &file, source, error))
        return false;
    const qint64 size = file.size();
    source->bytes = file.readAll();
    // readAll() hands back what it could, empty past the largest array.
    if (file.error() != QFileDevice::NoError) {
        *error = cannotRead(path, file.errorString());
        return false;
    }
    if (source->bytes.size() != size) {
        *error = cannotRead(path, QStringLiteral("the file is too large to be read at once"));
        source->bytes.clear();
        return false;
    }
    return true;
}

bool FileCopy::write(const QString& target, const QByteArray& bytes, const Source& source,
                     bool keepTimes, QString* error)
{
    QFile file;
    if (!openTarget(&file, target, error))
        return false;
    if (!writeAll(file, bytes.constData(), bytes.size())) {
        *error = cannotWrite(target, file.errorString());
        return false;
    }
    return finishTarget(&file, source, keepTimes, error);
}

bool FileCopy::copy(const QString& sourcePath, const QString& target, QString* error)
{
    Source source;
    QFile in;
    QFile out;
    if (!openSource(sourcePath, &in, &source, error) || !openTarget(&out, target, error))
        return false;
    const qint64 expected = in.size();
    QByteArray buffer(int(chunkSize), Qt::Uninitialized);
    qint64 copied = 0;
    const auto writeFailed = [&] {
        *error = cannotWrite(target, out.errorString());
        return false;
    };
    for (;;) {
        const qint64 got = in.read(buffer.data(), chunkSize);
        if (got < 0) {
            *error = cannotRead(sourcePath, in.errorString());
            return false;
        }
        if (got == 0)
            break;
        // A run of zeros is left as a hole, as cp does: the file system
        // reads it back as zeros and need not store it.
        if (!allZero(buffer.constData(), got)) {
            if (out.pos() != copied && !out.seek(copied))
                return writeFailed();
            if (!writeAll(out, buffer.constData(), got))
                return writeFailed();
        }
        copied += got;
    }
    if (copied != expected) {
        *error = cannotRead(sourcePath, QStringLiteral("the file changed while it was copied"));
        return false;
    }
    if (out.size() != copied && !out.resize(copied))
        return writeFailed();
    return finishTarget(&out, source, true, error);
}

bool FileCopy::writeAll(QFileDevice& file, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}
