/*
 * Works out when saved queries are due and runs one. Every date function goes through onClockOf,
 * so dates and times keep the time zone of the moment they start from. automaticQueries reads the
 * schedules, isDue compares now with scheduleDueAt, and queueScheduledRun runs and reviews the
 * query. It then claims the run with a conditional update bounded by lastRunCutoff and queues the
 * messages in the same transaction.
 */
#include "QuerySchedule.h"

#include "OzelSorgu.h"
#include "ResultMessages.h"
#include "StoredQuery.h"
#include "compose/SendReview.h"
#include "gateway/RetListesi.h"
#include "gateway/SMSSenderUnit.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"

#include <QTimeZone>
#include <algorithm>

using namespace Qt::StringLiterals;

QDateTime onClockOf(const QDateTime &like, QDate date, QTime time)
{
    // Copying `like` keeps its time spec or zone, so only the date and the time change.
    QDateTime moment = like;
    moment.setDate(date);
    moment.setTime(time);
    if (moment.isValid())
        return moment;
    // An invalid result means the time falls in a gap the clock skips. Midnight in the same zone
    // plus the time's milliseconds counts real elapsed time, so 02:30 in a one-hour gap lands on
    // 03:30.
    const QDateTime midnight = like.timeSpec() == Qt::TimeZone
                                   ? date.startOfDay(like.timeZone())
                                   : date.startOfDay(like.timeSpec(), like.offsetFromUtc());
    return midnight.addMSecs(time.msecsSinceStartOfDay());
}

QDateTime scheduleDueAt(const QDateTime &lastRun, int periodDays, QTime saat, const QDateTime &now)
{
    if (!lastRun.isValid())
        return onClockOf(now, now.date(), saat);
    // Counted from the calendar day of the last run, not from its hour: a run at 09:40 with period
    // 1 and saat 09:00 is due the next day at 09:00.
    return onClockOf(lastRun, lastRun.date().addDays(periodDays), saat);
}

QDateTime lastRunCutoff(int periodDays, QTime saat, const QDateTime &now)
{
    // The latest last-run day whose run is due by now, then the midnight after it.
    QDate day = now.date().addDays(-periodDays);
    // Worked example with period 7, saat 09:00 and now 10 March 08:00. Today's 09:00 is still
    // ahead, so day moves from 3 to 2 March and the cutoff is 3 March 00:00. A run on 2 March was
    // due 9 March 09:00 and lies before the cutoff; a run on 3 March is due 10 March 09:00 and
    // does not.
    if (onClockOf(now, now.date(), saat) > now)
        day = day.addDays(-1);
    return onClockOf(now, day.addDays(1), QTime(0, 0));
}

QDateTime lastRunOnSave(QTime saat, const QDateTime &now)
{
    // The invalid value reads as "never run" in scheduleDueAt, which makes the schedule due at
    // saat today.
    return onClockOf(now, now.date(), saat) > now ? QDateTime() : now;
}

QString nextRunText(const QDateTime &lastRun, int periodDays, QTime saat, const QDateTime &now)
{
    const QDateTime due = scheduleDueAt(lastRun, periodDays, saat, now);
    // A due time that has already passed is shown as now.
    return u"Sonraki çalışma: "_s + std::max(due, now).toString(u"dd.MM.yyyy HH:mm"_s);
}

std::vector<QuerySchedule> automaticQueries(Connection &erp)
{
    // Long text columns last: an ODBC driver hands them out only after the others.
    QueryDataSet rows(erp);
    rows.setSql(u"SELECT id, adi, period, saat, son_gonderme_tarihi, cep_telefonu_alani, xml, mesaj "
                "FROM tbKSNSorguListesi WHERE otomatik_calistir = 1 AND period > 0 AND period_birim = 1 "
                "AND saat IS NOT NULL ORDER BY id"_s);
    rows.open();
    std::vector<QuerySchedule> schedules;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const auto value = [&rows, row](int column) { return rows.value(row, column); };
        // Columns are read by position in the SELECT's order; saat is read as a date-time and only
        // its time is kept.
        schedules.push_back({value(0).toInt(), value(1).toString(), value(2).toInt(),
                             value(3).toDateTime().time(), value(4).toDateTime(), value(5).toString(),
                             value(6).toString(), value(7).toString()});
    }
    return schedules;
}

std::optional<ScheduledRun> queueScheduledRun(TSMSGonder &sender, const QuerySchedule &schedule,
                                              const QDateTime &now, const QLocale &locale)
{
    Connection &erp = sender.connection();
    QueryDataSet result(erp);
    result.setSql(storedQuerySql(erp, OzelSorguOku(schedule.xml), locale));
    result.open();
    // No operator puts a flagged row back: what the review flags stays out.
    SendReview review(RetListesi::load(erp), true);
    review.setRecentSends(RecentSends::load(erp, now));
    // The query and the review run before the transaction starts, so an exception from either
    // records nothing.
    reviewResultMessages(review, result, schedule.mesaj, schedule.phoneField, SendTiming{true, {}, now});
    const TSMSItemList messages = review.includedMessages();
    const auto optedOut = std::count_if(review.rows().cbegin(), review.rows().cend(), [](const auto &row) {
        return !row.included && (row.flags & SendReview::OptedOut);
    });

    Transaction transaction(erp);
    // The update matches only while son_gonderme_tarihi is missing or before the cutoff, that is,
    // while the run is still due. A sender that runs it first moves the date to now, so later
    // claims match no row.
    const int claimed =
        erp.execute(u"UPDATE tbKSNSorguListesi SET son_gonderme_tarihi = :simdi WHERE id = :id "
                    "AND (son_gonderme_tarihi IS NULL OR son_gonderme_tarihi < :sinir)"_s,
                    {{u"simdi"_s, now},
                     {u"id"_s, schedule.id},
                     {u"sinir"_s, lastRunCutoff(schedule.period, schedule.saat, now)}});
    // A failed claim returns before queueing and before the commit.
    if (claimed != 1)
        return std::nullopt;
    // The messages are queued inside the open transaction, so the claim and the queued messages
    // are committed together.
    sender.queue(messages);
    transaction.commit();
    return ScheduledRun{int(messages.size()), int(optedOut), review.leftOutNote()};
}
