/*
 * Reads the per-day message counts of ReportSql::counts and folds them in memory into the rows of
 * the summary grid and of the delivery-rate grid. Both folds return a QueryResult whose values run
 * row after row, in the order of the fields passed to resultOf.
 */
#include "ReportCounts.h"

#include "ReportSql.h"
#include "gateway/SMSConstV2.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"

#include <QMap>
#include <QSqlQuery>
#include <cmath>
#include <utility>

namespace {

// Only the first ten characters of the text are parsed, which is the date part of an ISO date or
// date-time.
QDate dayOf(const QVariant &value)
{
    // SQL Server gives a date, SQLite the ISO text of one.
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Column types are taken from the fields, so the cells and the field list stay in step.
QueryResult resultOf(const QList<DataField> &fields, const QList<QVariant> &values)
{
    QList<QMetaType::Type> types;
    for (const DataField &field : fields)
        types << field.type;
    return {fields, DataCells(types, values)};
}

} // namespace

QList<MessageCount> readMessageCounts(Connection &connection, const ReportPeriod &period)
{
    QList<MessageCount> counts;
    QSqlQuery query =
        connection.query(ReportSql::counts(connection.dialect(), period), ReportSql::periodParams(period));
    while (query.next()) {
        // Columns are read by position: day, group, outcome, accepted flag (1 means accepted) and
        // count, in the SELECT order of ReportSql::counts.
        counts << MessageCount{dayOf(query.value(0)), query.value(1).toInt(), query.value(2).toInt(),
                               query.value(3).toInt() == 1, query.value(4).toInt()};
    }
    return counts;
}

QueryResult summaryRows(const QList<MessageCount> &counts)
{
    // Days are summed away: counts of 5 and 7 for group 3 with outcome 1 on two days give one row
    // of 12. QMap keeps the rows in group order, then outcome order.
    QMap<std::pair<int, int>, int> cells;
    for (const MessageCount &count : counts)
        cells[{count.group, count.outcome}] += count.count;
    QList<QVariant> values;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const auto [group, outcome] = it.key();
        values << groupReportLabel(group) << raporSonucuLabel(outcome) << it.value() << group << outcome;
    }
    return resultOf({{QStringLiteral("mesaj_grubu_aciklama"), QMetaType::QString},
                     {QStringLiteral("sonuc_aciklama"), QMetaType::QString},
                     {QStringLiteral("sonuc_sayisi"), QMetaType::Int},
                     {QStringLiteral("mesaj_grubu"), QMetaType::Int},
                     {QStringLiteral("sonuc"), QMetaType::Int}},
                    values);
}

QueryResult deliveryRateRows(const QList<MessageCount> &counts)
{
    struct Rate
    {
        int sent = 0;
        int delivered = 0;
    };
    QMap<int, Rate> groups;
    for (const MessageCount &count : counts) {
        // Messages the gateway refused are left out of both sent and delivered.
        if (!count.accepted)
            continue;
        Rate &rate = groups[count.group];
        rate.sent += count.count;
        rate.delivered += count.outcome == rsIletildi ? count.count : 0;
    }
    QList<QVariant> values;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const Rate &rate = it.value();
        // Gives the percentage to one decimal: 2 delivered of 3 sent gives round(666.67) = 667,
        // then 66.7.
        values << groupReportLabel(it.key()) << rate.sent << rate.delivered
               << std::round(1000.0 * rate.delivered / rate.sent) / 10.0;
    }
    return resultOf({{QStringLiteral("mesaj_grubu_aciklama"), QMetaType::QString},
                     {QStringLiteral("gonderilen"), QMetaType::Int},
                     {QStringLiteral("iletilen"), QMetaType::Int},
                     {QStringLiteral("iletim_orani"), QMetaType::Double}},
                    values);
}
