#include "DailyCounts.h"

#include "ReportSql.h"
#include "platform/data/Connection.h"

#include <QMap>
#include <QSqlQuery>

namespace {

QDate dayOf(const QVariant &value)
{
    // SQL Server gives a date, SQLite the ISO text of one.
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

} // namespace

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
        return csBekleyen;
    }
}

QList<DayCounts> readDailyCounts(Connection &connection, const ReportPeriod &period, QDate today)
{
    QMap<QDate, DayCounts> byDay;
    QSqlQuery query = connection.query(ReportSql::daily(connection.dialect(), period),
                                       ReportSql::periodParams(period));
    while (query.next()) {
        const QDate day = dayOf(query.value(0));
        if (!day.isValid())
            continue;
        DayCounts &entry = byDay[day];
        entry.day = day;
        entry.counts[chartSeriesOf(query.value(1).toInt())] += query.value(2).toInt();
    }

    QDate first = period.from.isValid() ? period.from.date() : today;
    if (!period.from.isValid() && !byDay.isEmpty())
        first = byDay.firstKey();
    const QDate last = period.to.isValid() ? period.to.addMSecs(-1).date() : today;
    QList<DayCounts> days;
    for (QDate day = first; day <= last; day = day.addDays(1))
        days << byDay.value(day, DayCounts{day, {}});
    return days;
}
