#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

class Connection;
class TSMSGonder;

// The automatic runs of saved queries: every `period` days at a time of day, a message to each row of the
// query's result, the query run with its stored parameter values.

// `date` at `time` on the clock of `like`'s time zone. A time the clock skips when summer time starts is
// moved on by the length of the skip, as far after midnight as it says (02:30 becomes 03:30).
QDateTime onClockOf(const QDateTime &like, QDate date, QTime time);

// When a run is due: `periodDays` calendar days after the day of the last run, at `saat` on the clock, in
// the time zone of `lastRun` (so a daylight-saving change moves nothing; a time the change to summer time
// skips is moved on by the hour skipped). A query never run is due at `saat`
// on the day of `now`: whoever looks at it later that day finds it due. Runs missed while nobody looked do
// not add up: after any number of them one run is due, and the next one counts from it.
QDateTime scheduleDueAt(const QDateTime &lastRun, int periodDays, QTime saat, const QDateTime &now);

// The last run that saving a schedule at `now` records: none while its time of day is still ahead today, so
// that it first runs today; `now` once the time has passed, so that it first runs `periodDays` later.
QDateTime lastRunOnSave(QTime saat, const QDateTime &now);

// When a schedule runs next, as the operator reads it: "Sonraki çalışma: 14.12.2026 18:17". A run that is
// already due is shown at `now`: it goes with the agent's next round.
QString nextRunText(const QDateTime &lastRun, int periodDays, QTime saat, const QDateTime &now);

// The claim's condition: at `now`, a run is due exactly when the last one is missing or earlier than this
// moment (the start of the day after the latest last-run day that leaves it due).
QDateTime lastRunCutoff(int periodDays, QTime saat, const QDateTime &now);

// One saved query with an automatic run.
struct QuerySchedule
{
    int id = 0;
    QString adi;
    int period = 0; // days
    QTime saat;
    QDateTime lastRun;  // son_gonderme_tarihi; invalid when it never ran
    QString phoneField; // cep_telefonu_alani
    QString xml;
    QString mesaj;

    bool isDue(const QDateTime &now) const { return now >= scheduleDueAt(lastRun, period, saat, now); }
};

// The saved queries of `erp` set to run automatically: ticked, a period above 0 in days, a time of day.
std::vector<QuerySchedule> automaticQueries(Connection &erp);

// What one run queued: the messages, the numbers left out because they are on the opt-out list, and all
// the review left out with its reasons ("N kayıt gönderilmedi: ..."; empty when nothing was).
struct ScheduledRun
{
    int queued = 0;
    int optedOut = 0;
    QString leftOut;
};

// One run of a due schedule: its query with the stored parameter values, a customer message per row of the
// result, reviewed as a commercial send from the form is (unusable and repeated numbers, texts with a gap,
// the opt-out list, the same text sent within 24 hours) and only what the review lets go; then, in one
// transaction, the run recorded at `now` (son_gonderme_tarihi, only if the schedule is still due, so that of
// two senders only one runs it) and the messages queued as pending for the queue's sender. Returns none when
// another sender ran it first. Throws Error, recording nothing, when the query is not valid or fails, or the
// messages cannot be made.
std::optional<ScheduledRun> queueScheduledRun(TSMSGonder &sender, const QuerySchedule &schedule,
                                              const QDateTime &now, const QLocale &locale);
