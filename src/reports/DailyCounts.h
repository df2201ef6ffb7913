#pragma once

#include "ReportCounts.h"
#include "ReportPeriod.h"

#include <QDate>
#include <QList>
#include <array>

// The bars of the daily chart: every outcome of a message falls under one of them.
enum ChartSeries : int
{
    csIletilen,   // delivered
    csHatali,     // refused, not sent, or failed on delivery
    csGonderilen, // accepted by the gateway, delivery not yet known
    csBekleyen,   // queued, or sent without a readable answer
};
constexpr int ChartSeriesCount = 4;

QString chartSeriesCaption(int series);
// The bar of a RaporSonucu.
ChartSeries chartSeriesOf(int raporSonucu);

struct DayCounts
{
    QDate day;
    std::array<int, ChartSeriesCount> counts{};
};

// The messages of each day of the period by chart bar, from its `counts`: one entry per day from the
// period's first day (without one, the first message's) up to its last day (without one, `today`), days
// without messages included.
QList<DayCounts> dailyCounts(const QList<MessageCount> &counts, const ReportPeriod &period, QDate today);
