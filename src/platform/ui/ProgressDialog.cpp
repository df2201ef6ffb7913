#include "ProgressDialog.h"

#include "ProgressStrip.h"
#include "platform/Named.h"

#include <QDialog>
#include <QVBoxLayout>

bool runWithProgress(QWidget *owner, const QString &caption, const QString &unit,
                     BackgroundJob::LocalWork work)
{
    QDialog window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setObjectName(QStringLiteral("frmIlerleme"));
    window.setWindowTitle(caption);
    // Declared after the window: it ends first, waiting for its work.
    BackgroundJob job;
    auto *strip = new ProgressStrip(job, caption, unit, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(strip);
    window.resize(420, window.sizeHint().height());
    QObject::connect(&job, &BackgroundJob::finished, &window, &QDialog::accept);
    job.startWithoutConnection(std::move(work));
    // Closed by the end of the work only: Escape and the close button go to "İptal".
    QObject::connect(&window, &QDialog::rejected, &job, &BackgroundJob::cancel);
    while (job.isRunning())
        window.exec();
    if (job.wasCancelled())
        return false;
    job.rethrowFailure();
    return true;
}
