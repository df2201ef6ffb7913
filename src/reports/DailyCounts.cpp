/*
 * Maps report outcomes to chart series and turns per-day message counts into one entry per
 * calendar day of a report period.
 */
#include "DailyCounts.h"

#include "ReportSql.h"

#include <QMap>

QString chartSeriesCaption(int series)
{
    switch (series) {
    case csIletilen:
        return QStringLiteral("İletilen");
    case csHatali:
        return QStringLiteral("Hatalı");
    case csGonderilen:
        return QStringLiteral("Gönderilen");
    case csBekleyen:
        return QStringLiteral("Bekleyen");
    }
    // A number outside the four series gives an empty caption.
    return {};
}

ChartSeries chartSeriesOf(int raporSonucu)
{
    switch (raporSonucu) {
    case rsIletildi:
        return csIletilen;
    case rsSistemHatasi:
    case rsZamanAsimi:
        return csHatali;
    case rsArviyeIletildi:
    case rsRaporAlindi:
        return csGonderilen;
    default:
        // Any outcome not listed above, unknown ones included, counts as waiting.
        return csBekleyen;
    }
}

QList<DayCounts> dailyCounts(const QList<MessageCount> &counts, const ReportPeriod &period, QDate today)
{
    QMap<QDate, DayCounts> byDay;
    for (const MessageCount &count : counts) {
        // Counts without a valid day are dropped and appear on no day.
        if (!count.day.isValid())
            continue;
        DayCounts &entry = byDay[count.day];
        entry.day = count.day;
        entry.counts[chartSeriesOf(count.outcome)] += count.count;
    }

    QDate first = period.from.isValid() ? period.from.date() : today;
    // Without a start date, the earliest day with messages is used, and with no messages either,
    // the list begins today.
    if (!period.from.isValid() && !byDay.isEmpty())
        first = byDay.firstKey();
    // period.to is exclusive, so a period ending at midnight stops on the day before.
    const QDate last = period.to.isValid() ? period.to.addMSecs(-1).date() : today;
    QList<DayCounts> days;
    for (QDate day = first; day <= last; day = day.addDays(1))
        days << byDay.value(day, DayCounts{day, {}});
    return days;
}
