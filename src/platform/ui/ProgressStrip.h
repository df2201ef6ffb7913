#pragma once

#include <QWidget>

class BackgroundJob;
class QLabel;
class QProgressBar;
class QPushButton;

// Shows a background job's runs: what runs, how far it got and "İptal", which asks it to stop. Hidden
// while the job is idle; the window around it stays usable.
class ProgressStrip : public QWidget
{
    Q_OBJECT
public:
    // `caption` says what runs ("Sorgu çalışıyor..."); progress is counted in `unit` ("satır").
    ProgressStrip(BackgroundJob &job, const QString &caption, const QString &unit, QWidget *parent = nullptr);

    QLabel *const lblIslem;
    QProgressBar *const pbIlerleme;
    QPushButton *const btnIptal;

private:
    void started();
    void showProgress(qint64 done, qint64 total);

    BackgroundJob &FJob;
    const QString FCaption;
    const QString FUnit;
};
