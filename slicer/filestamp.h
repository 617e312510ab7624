// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What tells one state of a file on disk from another without reading it:
// size, modification time to the nanosecond, inode and device. A file
// rewritten in place changes its time, one put in its place by a rename
// changes its inode.
class FileStamp {
public:
    // The stamp of the file at `path`; an invalid stamp when nothing is there.
    static FileStamp of(const QString& path);
    // The stamp of an open file.
    static FileStamp ofDescriptor(int fd);

    bool isValid() const { return valid_; }
    qint64 size() const { return size_; }
    bool operator==(const FileStamp& o) const;
    // Whether both stamps are of one file (one inode on one device), in
    // whatever state, under whatever name or link.
    bool isSameFile(const FileStamp& o) const
    {
        return valid_ && o.valid_ && inode_ == o.inode_ && device_ == o.device_;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }

private:
    static FileStamp fromStat(const void* st);

    bool valid_ = false;
    qint64 size_ = 0;
    qint64 mtimeSec_ = 0;
    qint64 mtimeNsec_ = 0;
    quint64 inode_ = 0;
    quint64 device_ = 0;
};
