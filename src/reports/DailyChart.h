#pragma once

#include "reports/DailyCounts.h"

#include <QWidget>

// The messages of each day as a stacked bar, one colour per chart bar series, with a legend above and the
// days below. Drawn by hand: a few dozen bars need no charting library.
class DailyChart : public QWidget
{
    Q_OBJECT
public:
    explicit DailyChart(QWidget *parent = nullptr);

    void setDays(QList<DayCounts> days);
    const QList<DayCounts> &days() const { return FDays; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<DayCounts> FDays;
};
