// SPDX-License-Identifier: GPL-3.0-or-later
// Files written on threads of their own while the caller reads on.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Opening a skin archive writes hundreds of small files into a scratch
// folder. Creating a file costs the kernel more than inflating its entry,
// so the files are written here, beside the reading, instead of after it;
// the caller joins the writing when it calls finish(). Folders are made as
// needed. After the first failure the rest is skipped; finish() reports it.
// One caller thread queues and finishes.
class ScratchWriter {
public:
    ScratchWriter();
    ~ScratchWriter();
    ScratchWriter(const ScratchWriter&) = delete;
    ScratchWriter& operator=(const ScratchWriter&) = delete;

    // Queues the whole of `bytes` for `path`. The bytes are shared, not
    // copied.
    void write(const QString& path, const QByteArray& bytes);
    // Queues the image of `png` mirrored left to right, as a new PNG file
    // for `path`. A `png` that does not decode fails with `notImage`.
    void writeMirrored(const QString& path, const QByteArray& png, const QString& notImage);
    // Waits until every queued file is written. False with error()
    // "Cannot write '<path>': <reason>" for the first that failed.
    bool finish();
    QString error() const;

private:
    struct Job {
        QString path;
        QByteArray bytes;
        bool mirrored = false;
        QString notImage;
    };

    void queue(Job job);

    // The folders one thread has made, each kept open: a file made
    // relative to its open folder costs the kernel one name to look up,
    // not every folder of its path.
    class Folders {
    public:
        Folders() = default;
        ~Folders();
        Folders(const Folders&) = delete;
        Folders& operator=(const Folders&) = delete;
        // The open `folder`, made if missing; -1 with errno set if it
        // cannot be made or opened.
        int open(const QString& folder);

    private:
        QHash<QString, int> handles_;
    };

    void work();
    // Takes a job, the first or the last queued, and writes it with the
    // lock let go meanwhile.
    void writeNext(std::unique_lock<std::mutex>& lock, Folders* folders, bool last);
    static QString writeOne(const Job& job, Folders* folders);

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable drained_;
    std::deque<Job> jobs_;
    int busy_ = 0;  // threads writing a file
    int idle_ = 0;  // threads waiting for a job
    bool stopping_ = false;
    QString error_;
    Folders callerFolders_;  // made by the caller in finish()
    std::vector<std::thread> threads_;
};
