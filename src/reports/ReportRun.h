#pragma once

#include <QObject>
#include <functional>

class BackgroundJob;
class Connection;
class Dialogs;
class JobControl;
class ProgressStrip;
class QWidget;
struct ConnectionParams;

// Runs a report's queries off the window's thread, one run at a time, shown by a progress strip with
// "İptal". A run asked for while one goes on takes its place: the one going on is cancelled and the newest
// runs when it has ended. A cancelled run leaves the report as it was; a failed one says why.
class ReportRun : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(Connection &connection, JobControl &control)>;

    ReportRun(const ConnectionParams &params, Dialogs &dialogs, QWidget *parent);

    ProgressStrip *strip() const { return FStrip; }
    bool isRunning() const;

    // `work` reads on the job's own connection; `show` puts what it read on the window, on this thread.
    void start(Work work, std::function<void()> show);

Q_SIGNALS:
    // A run ended and nothing newer waits.
    void ended();

private:
    void runEnded(const QString &error);

    Dialogs &FDialogs;
    BackgroundJob *const FJob;
    ProgressStrip *const FStrip;
    std::function<void()> FShow;
    Work FNextWork;
    std::function<void()> FNextShow;
};
