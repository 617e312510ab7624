// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Keeps a second copy of the program out of a working folder that a running
// copy already uses: the copies would share .tempassets/ and library/ and
// remove each other's files. The lock lives as long as the object.
//
// On Unix it is an flock() on a dot file in the folder, held through an open
// descriptor. The kernel lets go of it however the process ends, so a copy
// that crashed or was killed never leaves a lock behind, and no guess about
// stale locks (process ids that may be reused, ages, host names) is needed.
// The file itself stays; the clean-up at close only touches .tempassets/.
class FolderLock {
public:
    enum class State {
        Held,           // this object holds the folder
        HeldElsewhere,  // another process holds it
        Unavailable,    // no lock could be made here (read-only folder, ...)
    };

    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }

    static const QString fileName;  // ".morvadel.lock"
    // "Morvadel is already running in the folder '<folder>'."
    static QString alreadyRunningMessage(const QString& folder);

private:
    State state_ = State::Unavailable;
#ifdef Q_OS_UNIX
    int fd_ = -1;
#else
    std::unique_ptr<QLockFile> lockFile_;
#endif
};
