#include "packager/filecopy.h"

#include <QFile>
#include <QFileInfo>

bool FileCopy::read(const QString& path, Source* source, QString* error)
{
    // Take the times before reading: reading may move the access time.
    const QFileInfo info(path);
    // Only the stored bits: the "user" flags tell what the current user may
    // do, and setting them would widen the owner's bits (root may do all).
    source->permissions = info.permissions()
                          & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    source->lastRead = info.lastRead();
    source->lastModified = info.lastModified();

    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = !info.exists() ? QStringLiteral("no such file")
                               : info.isDir() ? QStringLiteral("it is a folder")
                                              : file.errorString();
        *error = QStringLiteral("Cannot read '%1': %2").arg(path, reason);
        return false;
    }
    source->bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool FileCopy::write(const QString& target, const QByteArray& bytes, const Source& source,
                     bool keepTimes, QString* error)
{
    QFile file(target);
    const auto fail = [&] {
        *error = QStringLiteral("Cannot write '%1': %2").arg(target, file.errorString());
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail();
    // The times go on while the file is open, after its last write.
    if (keepTimes
        && (!file.setFileTime(source.lastModified, QFileDevice::FileModificationTime)
            || !file.setFileTime(source.lastRead, QFileDevice::FileAccessTime)))
        return fail();
    file.close();
    // Permissions last, so that a read-only source still lets us write its copy.
    if (!file.setPermissions(source.permissions))
        return fail();
    return true;
}

bool FileCopy::copy(const QString& sourcePath, const QString& target, QString* error)
{
    Source source;
    return read(sourcePath, &source, error) && write(target, source.bytes, source, true, error);
}
