/*
 * Turns a PeriodKind and the current moment into the bounds that the report queries filter on.
 */
#include "ReportPeriod.h"

namespace {

QDateTime startOf(QDate day)
{
    return QDateTime(day, QTime(0, 0));
}

ReportPeriod days(QDate first, QDate last)
{
    // The exclusive end is 00:00 of the day after last, so the last day is included in full.
    return {startOf(first), startOf(last.addDays(1))};
}

} // namespace

ReportPeriod ReportPeriod::of(PeriodKind kind, const QDateTime &now, QDate first, QDate last)
{
    const QDate today = now.date();
    const QDate monthStart(today.year(), today.month(), 1);
    switch (kind) {
    case PeriodKind::AllTime:
        // Both bounds are null, so there is no condition on the record time.
        return {};
    case PeriodKind::Today:
        return days(today, today);
    case PeriodKind::Last7Days:
        // Six days back plus today make seven whole days.
        return days(today.addDays(-6), today);
    case PeriodKind::Last60Days:
        return {now.addDays(-60), {}};
    case PeriodKind::ThisMonth:
        // This month ends at the first of next month; last month ends where this month starts.
        return days(monthStart, monthStart.addMonths(1).addDays(-1));
    case PeriodKind::LastMonth:
        return days(monthStart.addMonths(-1), monthStart.addDays(-1));
    case PeriodKind::Custom:
        return days(first, last);
    }
    // Reached only for a value outside the named kinds.
    return {};
}

QString periodCaption(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::AllTime:
        return QStringLiteral("Tüm Zamanlar");
    case PeriodKind::Today:
        return QStringLiteral("Bugün");
    case PeriodKind::Last7Days:
        return QStringLiteral("Son 7 Gün");
    case PeriodKind::Last60Days:
        return QStringLiteral("Son 60 Gün");
    case PeriodKind::ThisMonth:
        return QStringLiteral("Bu Ay");
    case PeriodKind::LastMonth:
        return QStringLiteral("Geçen Ay");
    case PeriodKind::Custom:
        return QStringLiteral("Tarih Aralığı");
    }
    return {};
}
