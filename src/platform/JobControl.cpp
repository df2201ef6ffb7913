/*
 * Passes a stop request from any thread to the work and limits how often its progress reaches the
 * callback. FInterruptible tells cancel() whether it must take the lock to call a registered
 * interrupt.
 */
#include "JobControl.h"

JobControl::JobControl(std::function<void(qint64, qint64)> onProgress,
                       std::function<void(const QString &)> onStatus)
    : FOnProgress(std::move(onProgress)), FOnStatus(std::move(onStatus))
{
}

void JobControl::status(const QString &text) const
{
    if (FOnStatus)
        FOnStatus(text);
}

void JobControl::cancel()
{
    // The flag is set before the interrupt runs, so work woken by the interrupt already sees
    // isCancelled().
    FCancelled = true;
    // Work that registers no interrupt takes no lock: a signal handler may cancel it.
    if (!FInterruptible)
        return;
    const std::lock_guard lock(FInterruptLock);
    if (FInterrupt)
        FInterrupt();
}

void JobControl::reset()
{
    FCancelled = false;
    FSinceReport.invalidate();
}

void JobControl::progress(qint64 done, qint64 total) const
{
    if (!FOnProgress)
        return;
    // With total 100, the report of done 100 always passes; with total 0 no report is the last, so
    // all of them are rate-limited.
    const bool last = total > 0 && done >= total;
    if (FSinceReport.isValid() && !last && FSinceReport.elapsed() < 50)
        return;
    // Restarted on each passed report, so the 50 ms count from the last report; reset()
    // invalidates it so the next run's first report passes.
    FSinceReport.start();
    FOnProgress(done, total);
}

void JobControl::setInterrupt(std::function<void()> interrupt)
{
    const std::lock_guard lock(FInterruptLock);
    FInterrupt = std::move(interrupt);
    FInterruptible = FInterrupt != nullptr;
}
