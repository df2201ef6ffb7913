#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <mutex>

// What long work sees of whoever waits for it: a request to stop, and a place to report how far it got.
// Usable on its own by a caller that runs the work on its own thread.
class JobControl
{
public:
    JobControl() = default;
    explicit JobControl(std::function<void(qint64 done, qint64 total)> onProgress,
                        std::function<void(const QString &text)> onStatus = {});

    // Asked from any thread; the work stops at its next safe point, and a statement in flight is
    // interrupted where the work registered how. Safe in a signal handler while no interrupt is registered.
    void cancel();
    bool isCancelled() const { return FCancelled; }
    // Clears a cancel and the report rate, for the next piece of work on the same control.
    void reset();

    // `total` 0: not known. Passed on at a bounded rate: the first report, the last (done == total) and at
    // most one every 50 ms between them.
    void progress(qint64 done, qint64 total) const;
    // What the work waits for, when it is more than its progress says; empty: nothing any more.
    void status(const QString &text) const;

    // While set, cancel() also calls `interrupt`, on the cancelling thread. The work clears it before what
    // the function touches goes away.
    void setInterrupt(std::function<void()> interrupt);
    void clearInterrupt() { setInterrupt({}); }

private:
    std::atomic_bool FCancelled = false;
    std::function<void(qint64, qint64)> FOnProgress;
    std::function<void(const QString &)> FOnStatus;
    mutable QElapsedTimer FSinceReport;
    std::mutex FInterruptLock;
    std::function<void()> FInterrupt;
    std::atomic_bool FInterruptible = false;
};

// Lets a cancel interrupt a statement while it lives.
class InterruptScope
{
public:
    InterruptScope(JobControl *control, std::function<void()> interrupt) : FControl(control)
    {
        if (FControl)
            FControl->setInterrupt(std::move(interrupt));
    }
    ~InterruptScope()
    {
        if (FControl)
            FControl->clearInterrupt();
    }
    InterruptScope(const InterruptScope &) = delete;
    InterruptScope &operator=(const InterruptScope &) = delete;

private:
    JobControl *FControl;
};
