// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

// A status line for a run that keeps the terminal waiting. It appears only
// once the run has taken longer than `delay` and only when the stream is a
// terminal, says what is being done and for how long, and is erased when
// the object goes, so that scripts and short runs see nothing of it. The
// work itself runs in one call on the calling thread; a helper thread keeps
// the line up to date meanwhile.
class ProgressLine {
public:
    explicit ProgressLine(const QString& text, std::FILE* stream = stderr,
                          std::chrono::milliseconds delay = std::chrono::seconds(1));
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // What the line says from now on; may be called from any thread.
    void setText(const QString& text);

private:
    void run();
    void draw();  // under mutex_

    std::FILE* stream_;
    std::chrono::milliseconds delay_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    QString text_;
    QString drawn_;  // the line on screen, so that an unchanged one is not sent again
    bool done_ = false;
    std::thread thread_;
};
