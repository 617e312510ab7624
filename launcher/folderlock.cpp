// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/folderlock.h"

#include "skin/messagetext.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

const QString FolderLock::fileName = QStringLiteral(".morvadel.lock");

QString FolderLock::alreadyRunningMessage(const QString& folder)
{
    return "Morvadel is already running in the folder " + messagetext::quoted(folder) + '.';
}

#ifdef Q_OS_UNIX

FolderLock::FolderLock(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(fileName));
    // A link in the lock file's place is never followed: the lock must not
    // create or hold a file outside the folder.
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0)
        return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock()
{
    // Closing the descriptor releases the lock.
    if (fd_ >= 0)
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
}

FolderLock::~FolderLock() = default;

#endif
