#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

class RuleRow;

// When the automatic rules are due and which facts a run looks at. Every moment is taken on the clock of
// `now`'s time zone; a time of day the change to summer time skips is moved on by the hour skipped. A run
// belongs to its day: runs missed while no agent ran are made up by one run on that day, never on a later
// one.

// The moment a rule sent daily at `saat` is due today.
QDateTime dailyDueAt(QTime saat, const QDateTime &now);

// Whether a run due at `dueAt` (invalid: none yet) is to be made now, after the last run at `lastRun`
// (invalid: never).
bool isDue(const QDateTime &dueAt, const QDateTime &lastRun, const QDateTime &now);

// The latest moment of today, not after `now`, at which the store turnover goes out: every hour on the hour,
// or at the active hour slots; invalid when there is none yet today.
QDateTime turnoverDueAt(const RuleRow &perakende, const QDateTime &now);

// The days of the year a special day of `day` falls on, as month * 100 + day: 29 February is kept on
// 28 February in a common year.
QList<int> specialDayKeys(QDate day);

// The facts one run reads: those of [from, to].
struct TimeWindow
{
    QDateTime from;
    QDateTime to;
};

// The purchases whose after-shopping message is due at `now`: `dakika` minutes after the purchase, from the
// last run on (or, the first time, from `now`: the purchases of the last `dakika` minutes are the first
// to be due); or, after the time of day `saat`, today's purchases. Never a purchase whose message was due
// before today. None when the rule is not due yet today.
std::optional<TimeWindow> purchaseWindow(const RuleRow &alisVeris, const QDateTime &lastRun,
                                         const QDateTime &now);

// The prepaid orders a run looks at: those approved today.
TimeWindow todayUntil(const QDateTime &now);
