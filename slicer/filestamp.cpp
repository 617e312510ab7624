// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/filestamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp FileStamp::fromStat(const void* st)
{
    // st always points to the struct stat filled by of() or ofDescriptor(), its only callers here.
    const auto& s = *static_cast<const struct stat*>(st);
    FileStamp stamp;
    stamp.valid_ = true;
    stamp.size_ = qint64(s.st_size);
    stamp.mtimeSec_ = qint64(s.st_mtim.tv_sec);
    stamp.mtimeNsec_ = qint64(s.st_mtim.tv_nsec);
    stamp.inode_ = quint64(s.st_ino);
    stamp.device_ = quint64(s.st_dev);
    return stamp;
}

FileStamp FileStamp::of(const QString& path)
{
    struct stat s;
    // Any failure of stat, a missing file or denied access alike, yields the default stamp:
    // invalid, every field zero.
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return FileStamp();
    return fromStat(&s);
}

FileStamp FileStamp::ofDescriptor(int fd)
{
    struct stat s;
    if (fd < 0 || ::fstat(fd, &s) != 0)
        return FileStamp();
    return fromStat(&s);
}

bool FileStamp::operator==(const FileStamp& o) const
{
    // Two invalid stamps compare equal, since all their fields stay zero; an invalid stamp never
    // equals a valid one.
    return valid_ == o.valid_ && size_ == o.size_ && mtimeSec_ == o.mtimeSec_
           && mtimeNsec_ == o.mtimeNsec_ && inode_ == o.inode_ && device_ == o.device_;
}
