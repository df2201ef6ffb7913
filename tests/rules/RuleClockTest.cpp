// When the automatic rules are due and which facts a run looks at, on an injected clock.
#include "rules/RuleClock.h"

#include "rules/RuleRow.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A zone with daylight saving: summer time starts on 29 March 2026 (02:00 → 03:00) and ends on 25 October.
const QTimeZone kBerlin("Europe/Berlin");

// Returns a wall-clock time in the zone with daylight saving. The year defaults to 2026, the year
// of the summer-time dates used below.
QDateTime berlin(int month, int day, int hour, int minute, int year = 2026)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), kBerlin);
}

// Returns a fixed date carrying the given hour and minute, in the form the rule rows receive their
// time settings.
QDateTime timeOfDay(int hour, int minute)
{
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}

} // namespace

// A daily rule is due when today's time has passed and the last run came before it. A null lastRun
// is a first switch-on. For example, after a run on 3 May at 09:01, the rule is due at 4 May
// 09:00. After a gap since 20 April, the rule runs once today, not once per missed day. At 08:00
// on 4 May, yesterday's missed run is not made up before today's time.
TEST(RuleClock, ADailyRuleIsDueOnceOnItsDayAtItsTime)
{
    // The summer-time cases need a valid zone with daylight saving, so the test stops here without
    // one.
    ASSERT_TRUE(kBerlin.isValid());
    const struct
    {
        const char *name;
        QTime saat;
        QDateTime lastRun;
        QDateTime now;
        bool due;
    } cases[] = {
        {"first switch-on, after its time", QTime(9, 0), {}, berlin(5, 4, 15, 0), true},
        {"first switch-on, before its time", QTime(9, 0), {}, berlin(5, 4, 8, 59), false},
        {"ran yesterday, at its time", QTime(9, 0), berlin(5, 3, 9, 1), berlin(5, 4, 9, 0), true},
        {"ran today already", QTime(9, 0), berlin(5, 4, 9, 0), berlin(5, 4, 23, 0), false},
        {"missed for days: one run today", QTime(9, 0), berlin(4, 20, 9, 0), berlin(5, 4, 10, 0), true},
        {"missed yesterday: not made up before today's time", QTime(9, 0), berlin(5, 2, 9, 0),
         berlin(5, 4, 8, 0), false},
        {"a time summer time skips goes an hour later", QTime(2, 30), berlin(3, 28, 2, 30),
         berlin(3, 29, 3, 29), false},
        {"... and is due then", QTime(2, 30), berlin(3, 28, 2, 30), berlin(3, 29, 3, 30), true},
        {"the hour winter time repeats runs once", QTime(2, 30), berlin(10, 25, 2, 31), berlin(10, 25, 2, 45),
         false},
    };
    // On 29 March, 02:30 does not exist, so the rule becomes due at 03:30 and is not due at 03:29.
    // On 25 October, 02:30 occurs twice, and a run at 02:31 keeps the rule from being due again at
    // 02:45.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDue(dailyDueAt(c.saat, c.now), c.lastRun, c.now), c.due);
    }
}

// turnoverDueAt gives the latest due moment at or before now. Every hour, that is the start of the
// current hour; at 03:10 on the day summer time starts, it is 03:00. With slots, it is the latest
// active slot passed today, or a null QDateTime before the first slot. The inactive slot at 15:00
// is skipped, so 17:00 gives 12:00.
TEST(RuleClock, TheTurnoverGoesOnTheHourOrAtTheActiveSlots)
{
    const RuleRow everyHour(QVariantMap{{u"gonderme_tipi"_s, 0}});
    const RuleRow slots(QVariantMap{{u"gonderme_tipi"_s, 1},
                                    {u"saat1_aktif"_s, 1},
                                    {u"saat1_saat"_s, timeOfDay(12, 0)},
                                    {u"saat2_aktif"_s, 0},
                                    {u"saat2_saat"_s, timeOfDay(15, 0)},
                                    {u"saat3_aktif"_s, 1},
                                    {u"saat3_saat"_s, timeOfDay(18, 30)}});
    const struct
    {
        const char *name;
        const RuleRow &settings;
        QDateTime now;
        QDateTime dueAt;
    } cases[] = {
        {"every hour", everyHour, berlin(5, 4, 14, 20), berlin(5, 4, 14, 0)},
        {"every hour, on the hour", everyHour, berlin(5, 4, 14, 0), berlin(5, 4, 14, 0)},
        {"every hour, the skipped hour", everyHour, berlin(3, 29, 3, 10), berlin(3, 29, 3, 0)},
        {"slots, before the first", slots, berlin(5, 4, 11, 59), {}},
        {"slots, after the first", slots, berlin(5, 4, 16, 0), berlin(5, 4, 12, 0)},
        {"slots, an inactive slot is skipped", slots, berlin(5, 4, 17, 0), berlin(5, 4, 12, 0)},
        {"slots, after the last", slots, berlin(5, 4, 23, 0), berlin(5, 4, 18, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(turnoverDueAt(c.settings, c.now), c.dueAt);
    }
    // Missed hours are made up by one run of the latest.
    EXPECT_TRUE(
        isDue(turnoverDueAt(everyHour, berlin(5, 4, 14, 20)), berlin(5, 4, 9, 0), berlin(5, 4, 14, 20)));
    EXPECT_FALSE(
        isDue(turnoverDueAt(everyHour, berlin(5, 4, 14, 20)), berlin(5, 4, 14, 1), berlin(5, 4, 14, 20)));
}

// Keys are month times 100 plus day, for example 1213 for 13 December. In a common year, 28
// February also carries key 229. In a leap year each day keeps its own key, and 1 March 2027 has
// only 301.
TEST(RuleClock, ASpecialDayOf29FebruaryIsKeptOn28FebruaryInACommonYear)
{
    EXPECT_EQ(specialDayKeys(QDate(2027, 2, 28)), (QList<int>{228, 229}));
    EXPECT_EQ(specialDayKeys(QDate(2028, 2, 28)), (QList<int>{228}));
    EXPECT_EQ(specialDayKeys(QDate(2028, 2, 29)), (QList<int>{229}));
    EXPECT_EQ(specialDayKeys(QDate(2027, 3, 1)), (QList<int>{301}));
    EXPECT_EQ(specialDayKeys(QDate(2026, 12, 13)), (QList<int>{1213}));
}

// In minute mode (30 minutes), the window ends 30 minutes before now. At first switch-on the
// window starts where it ends, at 13:30. After a run at 13:50, the window runs from 13:20 to
// 13:30. After missed days, the start is held to 3 May 23:30, 30 minutes before today's midnight.
// In time mode there is no window before 18:00, and after it the window runs from today's midnight
// to now.
TEST(RuleClock, AfterShoppingLooksOnlyAtItsWindow)
{
    const RuleRow minutes(QVariantMap{{u"gonderme_tipi"_s, 0}, {u"dakika"_s, 30}});
    const RuleRow afterSix(QVariantMap{{u"gonderme_tipi"_s, 1}, {u"saat"_s, timeOfDay(18, 0)}});
    const struct
    {
        const char *name;
        const RuleRow &settings;
        QDateTime lastRun;
        QDateTime now;
        std::optional<TimeWindow> window;
    } cases[] = {
        {"first switch-on: only the last minutes",
         minutes,
         {},
         berlin(5, 4, 14, 0),
         TimeWindow{berlin(5, 4, 13, 30), berlin(5, 4, 13, 30)}},
        {"since the last run", minutes, berlin(5, 4, 13, 50), berlin(5, 4, 14, 0),
         TimeWindow{berlin(5, 4, 13, 20), berlin(5, 4, 13, 30)}},
        {"missed days: not before today", minutes, berlin(5, 1, 13, 0), berlin(5, 4, 14, 0),
         TimeWindow{berlin(5, 3, 23, 30), berlin(5, 4, 13, 30)}},
        {"after a time, before it", afterSix, {}, berlin(5, 4, 17, 59), std::nullopt},
        {"after a time: today's purchases", afterSix, berlin(5, 3, 18, 0), berlin(5, 4, 18, 5),
         TimeWindow{berlin(5, 4, 0, 0), berlin(5, 4, 18, 5)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TimeWindow> window = purchaseWindow(c.settings, c.lastRun, c.now);
        // The presence of a window is compared first, so the bounds are only read when both
        // windows exist.
        ASSERT_EQ(window.has_value(), c.window.has_value());
        if (window) {
            EXPECT_EQ(window->from, c.window->from);
            EXPECT_EQ(window->to, c.window->to);
        }
    }
}
