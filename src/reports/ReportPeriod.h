#pragma once

#include <QDateTime>
#include <QString>

// The stretch of time a report covers, by the record time of the messages.
enum class PeriodKind
{
    AllTime,
    Today,
    Last7Days,
    // The newest 60 days up to the current moment, not whole days.
    Last60Days,
    ThisMonth,
    LastMonth,
    // Whole days from a first to a last day.
    Custom,
};

struct ReportPeriod
{
    // Inclusive; null: no lower bound.
    QDateTime from;
    // Exclusive; null: no upper bound.
    QDateTime to;

    // The period of `kind` as it stands at `now`. Whole days run from 00:00 of the first day to 00:00 of the
    // day after the last; `first` and `last` are read only for Custom.
    static ReportPeriod of(PeriodKind kind, const QDateTime &now, QDate first = {}, QDate last = {});
};

// The caption the period picker shows.
QString periodCaption(PeriodKind kind);
