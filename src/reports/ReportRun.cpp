/*
 * Wraps one BackgroundJob and its progress strip, and lets at most one further run wait. runEnded
 * either starts that waiting run or shows or reports the result of the run that ended.
 */
#include "ReportRun.h"

#include "platform/BackgroundJob.h"
#include "platform/Named.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressStrip.h"

ReportRun::ReportRun(const ConnectionParams &params, Dialogs &dialogs, QWidget *parent)
    : QObject(parent), FDialogs(dialogs), FJob(new BackgroundJob(params, {}, this)),
      FStrip(named(
          new ProgressStrip(*FJob, QStringLiteral("Rapor hazırlanıyor..."), QStringLiteral("satır"), parent),
          QStringLiteral("pnlRaporProgress")))
{
    connect(FJob, &BackgroundJob::finished, this, &ReportRun::runEnded);
}

bool ReportRun::isRunning() const
{
    return FJob->isRunning();
}

void ReportRun::start(Work work, std::function<void()> show)
{
    if (FJob->isRunning()) {
        // A later start call replaces any run that is already waiting.
        FNextWork = std::move(work);
        FNextShow = std::move(show);
        FJob->cancel();
        return;
    }
    FShow = std::move(show);
    FJob->start(std::move(work));
}

void ReportRun::runEnded(const QString &error)
{
    // show is taken out first, so it is dropped whenever a waiting run takes over.
    const std::function<void()> show = std::exchange(FShow, {});
    if (FNextWork) {
        start(std::exchange(FNextWork, {}), std::exchange(FNextShow, {}));
        return;
    }
    if (!FJob->wasCancelled()) {
        if (error.isEmpty())
            show();
        else
            FDialogs.error(error);
    }
    Q_EMIT ended();
}
