/*
 * A strip of label, progress bar and cancel button that follows a BackgroundJob through its
 * signals. `started` shows the strip in a busy state, and progress reports fill the bar or, when
 * there is no total, the label. Status texts are appended to the caption, and `finished` hides the
 * strip again. The button asks the job to stop and disables itself; while it is disabled, progress
 * and status reports are ignored so that the cancelling text stays.
 */
#include "ProgressStrip.h"

#include "platform/BackgroundJob.h"
#include "platform/Named.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

ProgressStrip::ProgressStrip(BackgroundJob &job, const QString &caption, const QString &unit, QWidget *parent)
    : QWidget(parent), lblIslem(named(new QLabel(this), QStringLiteral("lblIslem"))),
      pbIlerleme(named(new QProgressBar(this), QStringLiteral("pbIlerleme"))),
      btnIptal(named(new QPushButton(QStringLiteral("İptal"), this), QStringLiteral("btnIptal"))), FJob(job),
      FCaption(caption), FUnit(unit)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(lblIslem);
    layout->addWidget(pbIlerleme, 1);
    layout->addWidget(btnIptal);
    hide();

    connect(&job, &BackgroundJob::started, this, &ProgressStrip::started);
    connect(&job, &BackgroundJob::progress, this, &ProgressStrip::showProgress);
    connect(&job, &BackgroundJob::status, this, [this](const QString &text) {
        // A disabled button means cancel was pressed, so a late status would otherwise overwrite
        // the cancelling message.
        if (btnIptal->isEnabled())
            lblIslem->setText(text.isEmpty() ? FCaption : FCaption + u"  (" + text + u')');
    });
    connect(&job, &BackgroundJob::finished, this, &QWidget::hide);
    connect(btnIptal, &QPushButton::clicked, this, [this] {
        FJob.cancel();
        btnIptal->setEnabled(false);
        lblIslem->setText(QStringLiteral("İptal ediliyor..."));
    });
}

// Each run re-enables the button, which also lets progress and status reports through again.
void ProgressStrip::started()
{
    lblIslem->setText(FCaption);
    // Busy until the first report says how far it is.
    pbIlerleme->setRange(0, 0);
    pbIlerleme->resetFormat();
    btnIptal->setEnabled(true);
    show();
}

void ProgressStrip::showProgress(qint64 done, qint64 total)
{
    if (!btnIptal->isEnabled())
        return;
    // A total of zero or less means the work cannot tell how much is left, so the bar stays busy.
    if (total > 0) {
        pbIlerleme->setRange(0, 1000);
        // The bar runs from 0 to 1000 so that 64-bit counts fit its int range: done 250 of total
        // 2000 gives 125.
        pbIlerleme->setValue(int(done * 1000 / total));
        pbIlerleme->setFormat(
            QStringLiteral("%1 / %2 %3").arg(QLocale().toString(done), QLocale().toString(total), FUnit));
    } else {
        // Without a total, the count goes into the label after the caption.
        lblIslem->setText(FCaption + u"  " + QLocale().toString(done) + u' ' + FUnit);
    }
}
