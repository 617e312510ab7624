// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/progressline.h"

#ifdef Q_OS_WIN
#include <io.h>
// Maps the POSIX names to their Windows runtime equivalents so the constructor's terminal test
// compiles on both.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// Often enough for the seconds to tick over smoothly.
constexpr std::chrono::milliseconds redrawEvery(250);

}  // namespace

ProgressLine::ProgressLine(const QString& text, std::FILE* stream, std::chrono::milliseconds delay)
    : stream_(stream), delay_(delay), start_(std::chrono::steady_clock::now()), text_(text)
{
    // The drawing thread starts only when the stream is a terminal; otherwise nothing is drawn and
    // the destructor returns at once.
    if (isatty(fileno(stream_)))
        thread_ = std::thread(&ProgressLine::run, this);
}

ProgressLine::~ProgressLine()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // done_ is set under the mutex before notifying, so run's wait predicate cannot miss it.
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (!drawn_.isEmpty()) {
        std::fputs("\r\033[K", stream_);
        std::fflush(stream_);
    }
}

void ProgressLine::setText(const QString& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = text;
}

void ProgressLine::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // If done_ is set within the delay, run returns without drawing, so short jobs print nothing.
    if (wake_.wait_for(lock, delay_, [this] { return done_; }))
        return;
    while (!done_) {
        draw();
        wake_.wait_for(lock, redrawEvery, [this] { return done_; });
    }
}

void ProgressLine::draw()
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_);
    // The carriage return goes back to the start of the line and "\033[K" erases what is left of
    // the previous line.
    const QString line = QStringLiteral("\r%1 (%2 s)\033[K").arg(text_).arg(seconds.count());
    if (line == drawn_)
        return;
    drawn_ = line;
    std::fputs(line.toLocal8Bit().constData(), stream_);
    std::fflush(stream_);
}
