// SPDX-License-Identifier: GPL-3.0-or-later
// The work runs on a thread of its own; this thread turns the event loop
// and passes what the work reports on to the progress dialog.
#include "app/progressrun.h"

#include "app/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

std::chrono::milliseconds delay(500);

// What the work tells, held for the user-interface thread. A step's begin
// waits until that thread has passed it on, so that the dialog sees every
// step in order, however short, and a Cancel pressed at a step reaches the
// work before it goes on; the rest is only sampled.
class Relay final : public WorkProgress {
public:
    explicit Relay(bool handOver) : handOver_(handOver) {}

    void begin(const QString& step, qint64 size) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        steps_.push_back({step, size});
        latest_ = steps_.back();
        done_ = 0;
        detail_.clear();
        if (!handOver_)
            return;
        const quint64 ticket = ++posted_;
        wake();
        passed_.wait(lock, [&] { return delivered_ >= ticket; });
    }
    void advance(qint64 done) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = done;
    }
    void detail(const QString& text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        detail_ = text;
    }
    bool cancelled() const override { return cancelled_; }

    // On the user-interface thread: passes what came on to `report`. A
    // dialog that opens while the work is under way starts at its step.
    void deliver(ProgressReport* report)
    {
        std::vector<Step> steps;
        qint64 done;
        QString detail;
        quint64 posted;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            steps.swap(steps_);
            if (report && report != told_ && steps.empty() && !latest_.name.isEmpty())
                steps.push_back(latest_);
            told_ = report;
            done = done_;
            detail = detail_;
            posted = posted_;
        }
        if (report) {
            for (const Step& step : steps)
                report->step(step.name, step.size);
            report->moved(done, detail);
            if (report->cancelled())
                cancelled_ = true;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            delivered_ = posted;
        }
        passed_.notify_all();
    }

    void finish()
    {
        finished_ = true;
        wake();
    }
    bool finished() const { return finished_; }

private:
    struct Step {
        QString name;
        qint64 size = 0;
    };

    // A posted call wakes the loop that waits for events.
    static void wake()
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    }

    const bool handOver_;
    std::mutex mutex_;
    std::condition_variable passed_;
    std::vector<Step> steps_;
    Step latest_;
    ProgressReport* told_ = nullptr;
    qint64 done_ = 0;
    QString detail_;
    quint64 posted_ = 0;
    quint64 delivered_ = 0;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
};

// Keeps the window open while the work runs: a close would empty the
// scratch folder under the slicer's feet.
class CloseGuard final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

}  // namespace

std::chrono::milliseconds ProgressRun::showAfter()
{
    return delay;
}

void ProgressRun::setShowAfter(std::chrono::milliseconds after)
{
    delay = after;
}

void ProgressRun::run(QWidget* parent, const QString& title,
                      const std::function<void(WorkProgress&)>& work)
{
    std::future<void> running;
    Relay relay(true);
    try {
        running = std::async(std::launch::async, [&] {
            // The relay must hear of the end however the work ends.
            struct Finish {
                Relay& relay;
                ~Finish() { relay.finish(); }
            } finish{relay};
            work(relay);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work runs here, as it always did, with
        // the window still until it ends.
        Relay direct(false);
        work(direct);
        return;
    }

    QElapsedTimer clock;
    clock.start();
    QPointer<QWidget> window = parent;
    CloseGuard guard;
    if (window)
        window->installEventFilter(&guard);
    // The dialog's bar moves on these ticks; steps and the end wake the
    // loop at once.
    QTimer tick;
    tick.start(40);
    std::unique_ptr<ProgressReport> report;
    for (;;) {
        if (!report && clock.elapsed() >= delay.count()) {
            report = Dialogs::current().progress(parent, title);
        }
        relay.deliver(report.get());
        if (relay.finished())
            break;
        // Input goes to the dialog while it is on screen; otherwise it waits
        // until the work is done.
        const bool input = report && report->onScreen();
        QCoreApplication::processEvents(
            QEventLoop::WaitForMoreEvents
            | (input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents));
    }
    running.get();
    relay.deliver(report.get());
    if (window)
        window->removeEventFilter(&guard);
}
