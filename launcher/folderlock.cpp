// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/folderlock.h"

#include "skin/messagetext.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

const QString FolderLock::fileName = QStringLiteral(".morvadel.lock");
const char* const FolderLock::handedOnVariable = "MORVADEL_LOCK_FD";

QString FolderLock::alreadyRunningMessage(const QString& folder)
{
    return "Morvadel is already running in the folder " + messagetext::quoted(folder) + '.';
}

void FolderLock::refuse(const QString& path, const QString& reason)
{
    state_ = State::Unavailable;
    error_ =
        QStringLiteral("Cannot open the lock file %1: %2.").arg(messagetext::quoted(path), reason);
}

#ifdef Q_OS_UNIX

namespace {

// What stands in the lock file's place, when it is not a regular file.
QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("it is a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder");
    return QStringLiteral("it is not a regular file");
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FolderLock::FolderLock(const QString& folder)
{
    const QString lockPath = QDir(folder).filePath(fileName);
    if (takeOver(lockPath))
        return;
    const QByteArray path = QFile::encodeName(lockPath);

    // Only a regular file is ever opened: a link is never followed (the lock
    // must not create, hold or write a file outside the folder), and opening
    // a device or a pipe could do something of its own or never return.
    struct stat found {};
    if (::lstat(path.constData(), &found) == 0 && !S_ISREG(found.st_mode)) {
        refuse(lockPath, kindOf(found.st_mode));
        return;
    }

    constexpr int always = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | always, 0644);
    if (fd_ < 0) {
        int reason = errno;
        // A file the user may only read locks just as well.
        if (reason == EACCES || reason == EPERM || reason == EROFS) {
            fd_ = ::open(path.constData(), O_RDONLY | always);
            // Missing, the file could not be made: the first reason tells why.
            if (fd_ < 0 && errno != ENOENT)
                reason = errno;
        }
        if (fd_ < 0) {
            refuse(lockPath, reason == ELOOP ? kindOf(S_IFLNK) : messagetext::systemReason(reason));
            return;
        }
    }
    // Something else may have taken the place between the look and the open.
    const bool seen = ::fstat(fd_, &found) == 0;
    const int seenReason = errno;
    if (!seen || !S_ISREG(found.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        refuse(lockPath, seen ? kindOf(found.st_mode) : messagetext::systemReason(seenReason));
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    const int reason = errno;
    ::close(fd_);
    fd_ = -1;
    if (reason == EWOULDBLOCK) {
        state_ = State::HeldElsewhere;
        return;
    }
    state_ = State::Unavailable;
    error_ = QStringLiteral("Cannot lock %1: %2.")
                 .arg(messagetext::quoted(lockPath), messagetext::systemReason(reason));
}

// The variable names a descriptor; it is taken over only when it is this
// folder's lock file and the lock on it is, or can now be, held. Anything
// else (a number left over from elsewhere, another file) is ignored and the
// lock is taken as usual.
bool FolderLock::takeOver(const QString& lockPath)
{
    const QByteArray named = qgetenv(handedOnVariable);
    if (named.isNull())
        return false;
    // Not for whatever this program might start.
    qunsetenv(handedOnVariable);
    bool isNumber = false;
    const int fd = named.toInt(&isNumber);
    struct stat held {};
    struct stat here {};
    if (!isNumber || fd < 0 || ::fstat(fd, &held) != 0
        || ::lstat(QFile::encodeName(lockPath).constData(), &here) != 0 || !S_ISREG(here.st_mode)
        || !sameFile(held, here))
        return false;
    // On the very descriptor that holds it, this only confirms the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    fd_ = fd;
    state_ = State::Held;
    return true;
}

bool FolderLock::handOn()
{
    if (state_ != State::Held || handedOn_)
        return false;
    const int flags = ::fcntl(fd_, F_GETFD);
    if (flags < 0 || ::fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC) != 0)
        return false;
    qputenv(handedOnVariable, QByteArray::number(fd_));
    handedOn_ = true;
    return true;
}

FolderLock::~FolderLock()
{
    // Closing the descriptor releases the lock.
    if (fd_ >= 0 && !handedOn_)
        ::close(fd_);
}

#else

// Elsewhere Qt's lock file serves; its stale detection by process id stands
// in for the kernel's release. Age alone never makes a lock stale.
FolderLock::FolderLock(const QString& folder)
    : lockFile_(std::make_unique<QLockFile>(QDir(folder).filePath(fileName)))
{
    lockFile_->setStaleLockTime(0);
    if (lockFile_->tryLock())
        state_ = State::Held;
    else if (lockFile_->error() == QLockFile::LockFailedError)
        state_ = State::HeldElsewhere;
    else if (lockFile_->error() == QLockFile::PermissionError)
        refuse(QDir(folder).filePath(fileName), QStringLiteral("Permission denied"));
    else
        refuse(QDir(folder).filePath(fileName), QStringLiteral("Unknown error"));
}

bool FolderLock::takeOver(const QString&)
{
    return false;
}

bool FolderLock::handOn()
{
    return false;
}

FolderLock::~FolderLock() = default;

#endif
