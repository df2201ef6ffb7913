/*
 * Works out when the automatic rules are due and which time window a run reads. Every moment is
 * built with onClockOf from `now` and its date. The other functions supply the due moments that
 * isDue weighs against the last run.
 */
#include "RuleClock.h"

#include "RuleDefinitions.h"
#include "RuleRow.h"
#include "queries/QuerySchedule.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QDateTime startOfDay(const QDateTime &now)
{
    return onClockOf(now, now.date(), QTime(0, 0));
}

} // namespace

QDateTime dailyDueAt(QTime saat, const QDateTime &now)
{
    return onClockOf(now, now.date(), saat);
}

bool isDue(const QDateTime &dueAt, const QDateTime &lastRun, const QDateTime &now)
{
    // For example, with the due time at 09:00 and now at 09:05, a last run yesterday gives true
    // and a last run at 09:01 today gives false. An invalid due time is never due.
    return dueAt.isValid() && dueAt <= now && (!lastRun.isValid() || lastRun < dueAt);
}

QDateTime turnoverDueAt(const RuleRow &perakende, const QDateTime &now)
{
    if (perakende.value(u"gonderme_tipi"_s).toInt() == kEveryHour) {
        // For example, at 14:37 this is 14:00.
        const QDateTime hour = onClockOf(now, now.date(), QTime(now.time().hour(), 0));
        // The hour the change to summer time skips has no o'clock of its own.
        return hour <= now ? hour : hour.addSecs(-3600);
    }
    // It stays invalid when no slot is active or every slot is later than now.
    QDateTime latest;
    for (int slot = 1; slot <= 3; ++slot) {
        const QString prefix = u"saat"_s + QString::number(slot);
        if (!perakende.isOn(prefix + u"_aktif"_s) || perakende.isEmpty(prefix + u"_saat"_s))
            continue;
        const QDateTime at = dailyDueAt(perakende.value(prefix + u"_saat"_s).toDateTime().time(), now);
        // This keeps the latest past slot: with slots at 08:00, 12:00 and 18:00 and now at 13:00,
        // the result is 12:00.
        if (at <= now && (!latest.isValid() || at > latest))
            latest = at;
    }
    return latest;
}

QList<int> specialDayKeys(QDate day)
{
    // For example, 5 March gives 305. 28 February in a common year gives [228, 229].
    QList<int> keys{day.month() * 100 + day.day()};
    if (day.month() == 2 && day.day() == 28 && !QDate::isLeapYear(day.year()))
        keys.append(229);
    return keys;
}

std::optional<TimeWindow> purchaseWindow(const RuleRow &alisVeris, const QDateTime &lastRun,
                                         const QDateTime &now)
{
    const QDateTime today = startOfDay(now);
    if (alisVeris.value(u"gonderme_tipi"_s).toInt() == kAfterTime) {
        // Before `saat` nothing is due. After it, the window is all of today up to now, whatever
        // the last run.
        if (dailyDueAt(alisVeris.value(u"saat"_s).toDateTime().time(), now) > now)
            return std::nullopt;
        return TimeWindow{today, now};
    }
    // Purchases are due `dakika` minutes after they were made: those due since the last run, today.
    const qint64 wait = -60 * qint64(std::max(0, alisVeris.value(u"dakika"_s).toInt()));
    // For example, with dakika 30, a last run at 10:00 and now at 10:10, the window is 09:30 to
    // 09:40. With a last run yesterday, it starts at 23:30 the day before, the purchases due from
    // midnight on.
    const QDateTime dueSince = std::max(lastRun.isValid() ? lastRun : now, today);
    return TimeWindow{dueSince.addSecs(wait), now.addSecs(wait)};
}

TimeWindow todayUntil(const QDateTime &now)
{
    return {startOfDay(now), now};
}
