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
//
// flock() needs no write access, so a lock file the user may only read (one
// left by a run as root) still serves. Anything else in its place (a
// folder, a symbolic link, a file the user may not even read) makes the lock
// Unavailable: the caller must not start then, or two copies could run.
class FolderLock {
public:
    enum class State {
        Held,           // this object holds the folder
        HeldElsewhere,  // another process holds it
        Unavailable,    // no lock can be had here; errorMessage() says why
    };

    // Takes the folder's lock, or takes over the one a launcher handed on
    // (see handOn()) when it is the lock of this very folder.
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // For Unavailable: "Cannot open the lock file '<path>': <reason>."
    QString errorMessage() const { return error_; }

    // Leaves the held lock to the program this process is about to become
    // through exec(): the descriptor stays open across exec and its number
    // goes into the environment variable handedOnVariable, where the
    // program's own FolderLock finds it. From then on this object no longer
    // closes the descriptor, so the folder is never unlocked in between.
    // False when nothing was handed on (the lock is not held, or not on
    // Unix); the program then takes the lock again by itself.
    bool handOn();

    static const QString fileName;              // ".morvadel.lock"
    static const char* const handedOnVariable;  // "MORVADEL_LOCK_FD"
    // "Morvadel is already running in the folder '<folder>'."
    static QString alreadyRunningMessage(const QString& folder);

private:
    bool takeOver(const QString& path);
    void refuse(const QString& path, const QString& reason);

    State state_ = State::Unavailable;
    QString error_;
#ifdef Q_OS_UNIX
    int fd_ = -1;
    bool handedOn_ = false;
#else
    std::unique_ptr<QLockFile> lockFile_;
#endif
};
