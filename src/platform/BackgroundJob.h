#pragma once

#include "JobControl.h"
#include "data/ConnectionParams.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Connection;
class QThread;

// Runs work on a thread of its own, one piece at a time. Work that needs the database gets a connection
// of the job's own, opened on that thread (a connection belongs to the thread that opened it) with the
// job's parameters and day-month-year date literals, as the program's connections are; it stays open for
// the job's later runs and closes when the job ends, or after a run that failed. Progress and the end of
// each run arrive as signals on the thread that owns the job; the work's exceptions end the run and
// arrive as their text.
class BackgroundJob : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(Connection &connection, JobControl &control)>;
    using LocalWork = std::function<void(JobControl &control)>;

    // `params`: the database the work's connection opens; `work`: what start() runs.
    BackgroundJob(const ConnectionParams &params, Work work = {}, QObject *parent = nullptr);
    // A job for work that needs no database.
    explicit BackgroundJob(QObject *parent = nullptr);
    // Asks the running work to stop, waits for it and closes the connection.
    ~BackgroundJob() override;

    // Each does nothing while a run is going on.
    void start();
    void start(Work work);
    void startWithoutConnection(LocalWork work);

    void cancel() { FControl->cancel(); }
    // From start until `finished` was delivered.
    bool isRunning() const { return FRunning; }
    // Whether the last run was asked to stop; valid from `finished` on.
    bool wasCancelled() const { return FControl->isCancelled(); }
    // Throws again, on the caller's thread, the exception that ended the last run; nothing when it ran to
    // its end. Valid from `finished` on.
    void rethrowFailure() const;

Q_SIGNALS:
    void started();
    void progress(qint64 done, qint64 total);
    // What the work waits for; empty when it no longer waits.
    void status(const QString &text);
    // `error`: the text of the exception that ended the work; empty when it ran to its end.
    void finished(const QString &error);

private:
    using Run = std::function<void(Connection *connection, JobControl &control)>;
    void submit(Run run, bool needsConnection);
    void serve();

    std::optional<ConnectionParams> FParams;
    Work FWork;
    std::unique_ptr<JobControl> FControl;
    std::unique_ptr<QThread> FThread;
    bool FRunning = false;
    std::exception_ptr FFailure;

    // Between this thread and the worker.
    std::mutex FLock;
    std::condition_variable FWake;
    Run FPending;
    bool FPendingNeedsConnection = false;
    bool FStopping = false;
};
