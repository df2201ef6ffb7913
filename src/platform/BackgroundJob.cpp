/*
 * Runs submitted work on one worker thread, made on the first start and kept until the job is
 * destroyed. submit() hands a run to serve() through FPending under FLock and wakes it through
 * FWake. serve() opens a connection only for a run that needs one and keeps it for later runs
 * until a run throws. The outcome goes back to the job's thread as a queued call that clears
 * FRunning, stores the failure and emits finished, so a new start is taken only after that
 * delivery. The destructor sets FStopping, cancels the work and waits for the thread.
 */
#include "BackgroundJob.h"

#include "Error.h"
#include "data/Connection.h"

#include <QThread>

BackgroundJob::BackgroundJob(const ConnectionParams &params, Work work, QObject *parent)
    : BackgroundJob(parent)
{
    FParams = params;
    FWork = std::move(work);
}

BackgroundJob::BackgroundJob(QObject *parent)
    : QObject(parent),
      // Emitted on the worker thread; queued to the job's own thread.
      FControl(
          std::make_unique<JobControl>([this](qint64 done, qint64 total) { Q_EMIT progress(done, total); },
                                       [this](const QString &text) { Q_EMIT status(text); }))
{
}

BackgroundJob::~BackgroundJob()
{
    // Without a thread no run ever started, so there is nothing to stop or wait for.
    if (!FThread)
        return;
    {
        const std::lock_guard lock(FLock);
        FStopping = true;
    }
    // FStopping is only seen between runs; the cancel makes a run in progress stop at its next
    // safe point, or wait() would block until it ends on its own.
    FControl->cancel();
    FWake.notify_one();
    FThread->wait();
}

void BackgroundJob::start()
{
    start(FWork);
}

void BackgroundJob::start(Work work)
{
    Q_ASSERT(FParams && work);
    submit(
        [work = std::move(work)](Connection *connection, JobControl &control) { work(*connection, control); },
        true);
}

void BackgroundJob::startWithoutConnection(LocalWork work)
{
    submit([work = std::move(work)](Connection *, JobControl &control) { work(control); }, false);
}

void BackgroundJob::submit(Run run, bool needsConnection)
{
    // FRunning is cleared only by the queued call at the end of serve(), so a start made before
    // `finished` was delivered is dropped without a signal.
    if (FRunning)
        return;
    FRunning = true;
    // Clears the previous run's cancel and report timer before the worker can see the new run.
    FControl->reset();
    {
        const std::lock_guard lock(FLock);
        FPending = std::move(run);
        FPendingNeedsConnection = needsConnection;
    }
    if (!FThread) {
        // Made once; every later run uses the same thread and so the connection it keeps.
        FThread.reset(QThread::create([this] { serve(); }));
        FThread->start();
    }
    FWake.notify_one();
    Q_EMIT started();
}

void BackgroundJob::rethrowFailure() const
{
    if (FFailure)
        std::rethrow_exception(FFailure);
}

// The worker thread: one run after another until the job ends.
void BackgroundJob::serve()
{
    // One name per connection: connection names are global to the process.
    static std::atomic_int serial = 0;
    std::unique_ptr<Connection> connection;
    for (;;) {
        Run run;
        bool needsConnection = false;
        {
            std::unique_lock lock(FLock);
            FWake.wait(lock, [this] { return FStopping || FPending; });
            // A stop wins over a pending run, so a run submitted just before destruction never
            // starts.
            if (FStopping)
                break;
            run = std::move(FPending);
            // Emptied explicitly so that the wait predicate does not see the moved-from run again.
            FPending = nullptr;
            needsConnection = FPendingNeedsConnection;
        }
        QString error;
        std::exception_ptr failure;
        try {
            if (needsConnection && !connection) {
                // The counter is static, so names stay distinct across all jobs of the process:
                // job-1, job-2 and so on.
                auto opened = std::make_unique<Connection>(QStringLiteral("job-%1").arg(++serial));
                opened->open(*FParams);
                opened->useDayMonthYear();
                // Kept only once open and useDayMonthYear both succeeded; if either throws, the
                // next run that needs a connection tries again.
                connection = std::move(opened);
            }
            // The connection is null for runs from startWithoutConnection, whose wrapper ignores
            // it.
            run(connection.get(), *FControl);
        } catch (const std::exception &e) {
            error = errorMessage(e);
            failure = std::current_exception();
            // A broken connection is not kept: the next run opens a fresh one.
            connection.reset();
        }
        // isRunning and rethrowFailure read FRunning and FFailure on the job's thread, so they are
        // set there; error and failure are captured by value.
        QMetaObject::invokeMethod(
            this,
            [this, error, failure] {
                FRunning = false;
                FFailure = failure;
                Q_EMIT finished(error);
            },
            Qt::QueuedConnection);
    }
}
