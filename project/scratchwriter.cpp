// SPDX-License-Identifier: GPL-3.0-or-later
// Files written beside the reading; see scratchwriter.h.
#include "project/scratchwriter.h"

#include "packager/filecopy.h"
#include "skin/messagetext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

ScratchWriter::ScratchWriter()
{
    // The caller reads on while these write, and writes beside them once
    // it waits in finish(): one thread fewer than the cores keeps each core
    // busy without crowding the reading. The kernel makes the files of one
    // folder one at a time, so more than two of them gain little.
    const int cores = int(std::thread::hardware_concurrency());
    const int count = std::clamp(cores - 1, 1, 2);
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { work(); });
}

ScratchWriter::~ScratchWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void ScratchWriter::write(const QString& path, const QByteArray& bytes)
{
    queue({path, bytes, false, QString()});
}

void ScratchWriter::writeMirrored(const QString& path, const QByteArray& png,
                                  const QString& notImage)
{
    queue({path, png, true, notImage});
}

void ScratchWriter::queue(Job job)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_.isEmpty())
            return;
        jobs_.push_back(std::move(job));
        wake = idle_ > 0;
    }
    // Waking the thread is a system call; a busy one finds the job itself.
    if (wake)
        queued_.notify_one();
}

bool ScratchWriter::finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Waiting idle would leave a core unused while files are left. The
    // caller takes them from the end of the queue and the threads from its
    // front, so the two mostly make files in different folders: the kernel
    // makes the files of one folder one at a time.
    while (!jobs_.empty())
        writeNext(lock, &callerFolders_, true);
    drained_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
    return error_.isEmpty();
}

QString ScratchWriter::error() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

void ScratchWriter::work()
{
    Folders folders;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty())
            return;  // stopping, with nothing left
        writeNext(lock, &folders, false);
    }
}

void ScratchWriter::writeNext(std::unique_lock<std::mutex>& lock, Folders* folders, bool last)
{
    const Job job = std::move(last ? jobs_.back() : jobs_.front());
    if (last)
        jobs_.pop_back();
    else
        jobs_.pop_front();
    ++busy_;
    const bool skip = !error_.isEmpty();
    lock.unlock();
    const QString failure = skip ? QString() : writeOne(job, folders);
    lock.lock();
    --busy_;
    if (!failure.isEmpty() && error_.isEmpty())
        error_ = failure;
    if (!error_.isEmpty())
        jobs_.clear();
    if (jobs_.empty() && busy_ == 0)
        drained_.notify_all();
}

QString ScratchWriter::writeOne(const Job& job, Folders* folders)
{
    QByteArray bytes = job.bytes;
    if (job.mirrored) {
        const QImage image = QImage::fromData(job.bytes, "PNG");
        if (image.isNull())
            return job.notImage;
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A scratch image that the packager copies as it is into a
        // deflated archive: the fastest compression serves. (Qt maps
        // quality q to zlib level (100 - q) * 9 / 91: 90 is level 1.)
        image.mirrored(true, false).save(&buffer, "PNG", 90);
    }
    // A scratch copy: the archive still holds the original, so a plain
    // write serves.
#ifdef Q_OS_UNIX
    const int slash = job.path.lastIndexOf(QLatin1Char('/'));
    const int folder = folders->open(job.path.left(slash));
    // QFile asks the kernel about the new file once more on every open;
    // for hundreds of small files that is a fifth of the time.
    const int fd = folder < 0
                       ? -1
                       : ::openat(folder, QFile::encodeName(job.path.mid(slash + 1)).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return messagetext::cannotWrite(job.path, messagetext::systemReason(errno));
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, size_t(left));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A write that takes nothing and says nothing is a full disk.
            const int reason = wrote < 0 ? errno : ENOSPC;
            ::close(fd);
            return messagetext::cannotWrite(job.path, messagetext::systemReason(reason));
        }
        data += wrote;
        left -= wrote;
    }
    if (::close(fd) != 0)
        return messagetext::cannotWrite(job.path, messagetext::systemReason(errno));
    return QString();
#else
    folders->open(QFileInfo(job.path).absolutePath());
    QFile file(job.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !FileCopy::writeAll(file, bytes.constData(), bytes.size()))
        return messagetext::cannotWrite(job.path, file.errorString());
    return QString();
#endif
}

ScratchWriter::Folders::~Folders()
{
#ifdef Q_OS_UNIX
    for (const int handle : qAsConst(handles_))
        ::close(handle);
#endif
}

int ScratchWriter::Folders::open(const QString& folder)
{
    const auto known = handles_.constFind(folder);
    if (known != handles_.constEnd())
        return known.value();
    QDir().mkpath(folder);
#ifdef Q_OS_UNIX
    // The reason a folder cannot be made shows when it is opened.
    const int handle =
        ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    const int handle = 0;
#endif
    if (handle >= 0)
        handles_.insert(folder, handle);
    return handle;
}
