#pragma once

#include "data/ConnectionParams.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class Connection;
class QThread;

// What long work sees of whoever waits for it: a request to stop, and a place to report how far it got.
// Usable on its own by a caller that runs the work on its own thread.
class JobControl
{
public:
    JobControl() = default;
    explicit JobControl(std::function<void(qint64 done, qint64 total)> onProgress);

    // Asked from any thread; the work stops at its next safe point.
    void cancel() { FCancelled = true; }
    bool isCancelled() const { return FCancelled; }

    void progress(qint64 done, qint64 total) const;

private:
    std::atomic_bool FCancelled = false;
    std::function<void(qint64, qint64)> FOnProgress;
};

// Runs one piece of work on a thread of its own, with a database connection of its own opened there (a
// connection belongs to the thread that opened it). Progress and the end arrive as signals on the thread
// that owns the job; the work's exceptions end it and arrive as their text.
class BackgroundJob : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(Connection &connection, JobControl &control)>;

    // `params`: the database the work's connection opens.
    BackgroundJob(const ConnectionParams &params, Work work, QObject *parent = nullptr);
    // Asks the work to stop and waits for it.
    ~BackgroundJob() override;

    void start();
    void cancel() { FControl->cancel(); }
    bool isRunning() const;

Q_SIGNALS:
    void progress(qint64 done, qint64 total);
    // `error`: the text of the exception that ended the work; empty when it ran to its end.
    void finished(const QString &error);

private:
    ConnectionParams FParams;
    Work FWork;
    std::unique_ptr<JobControl> FControl;
    std::unique_ptr<QThread> FThread;
    QString FError;
};
