#include "BackgroundJob.h"

#include "Error.h"
#include "data/Connection.h"

#include <QThread>

JobControl::JobControl(std::function<void(qint64, qint64)> onProgress) : FOnProgress(std::move(onProgress)) {}

void JobControl::progress(qint64 done, qint64 total) const
{
    if (FOnProgress)
        FOnProgress(done, total);
}

BackgroundJob::BackgroundJob(const ConnectionParams &params, Work work, QObject *parent)
    : QObject(parent), FParams(params), FWork(std::move(work)),
      // Emitted on the worker thread; queued to the job's own thread.
      FControl(
          std::make_unique<JobControl>([this](qint64 done, qint64 total) { Q_EMIT progress(done, total); }))
{
}

BackgroundJob::~BackgroundJob()
{
    if (FThread) {
        FControl->cancel();
        FThread->wait();
    }
}

bool BackgroundJob::isRunning() const
{
    return FThread != nullptr;
}

void BackgroundJob::start()
{
    if (FThread)
        return;
    FError.clear();
    FThread.reset(QThread::create([this] {
        // One name per job: connection names are global to the process.
        static std::atomic_int serial = 0;
        try {
            Connection connection(QStringLiteral("job-%1").arg(++serial));
            connection.open(FParams);
            FWork(connection, *FControl);
        } catch (const std::exception &error) {
            FError = errorMessage(error);
        }
    }));
    connect(FThread.get(), &QThread::finished, this, [this] {
        FThread->wait(); // finished is signalled just before the thread ends
        FThread.reset();
        Q_EMIT finished(FError);
    });
    FThread->start();
}
