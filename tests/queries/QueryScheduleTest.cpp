// Automatic runs of saved queries: when a run is due, and what one run queues and records.
#include "queries/QuerySchedule.h"

#include "db/Schema.h"
#include "gateway/RetListesi.h"
#include "gateway/SMSSenderUnit.h"
#include "platform/Error.h"
#include "platform/data/SqliteDateTime.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// gtest looks up `PrintTo` by argument-dependent lookup, and `QString` lives in the global
// namespace, so this prints a failing `QString` as quoted text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A zone with daylight saving: summer time starts on 29 March 2026 and ends on 25 October 2026.
const QTimeZone kBerlin("Europe/Berlin");

// Builds a wall-clock time in the Berlin zone, so the cases can cross the switches into and out of
// summer time.
QDateTime berlin(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), kBerlin);
}

} // namespace

// A run falls due on the last run's date plus `period` days, at `saat`. It is not `period` × 24
// hours later. For example, a run on 3 May at 14:35 with period 1 is due on 4 May at 14:30. A run
// on 2026-02-28 plus 7 days is due on 7 March.
TEST(QuerySchedule, DueMomentsAndTheClaimAgree)
{
    ASSERT_TRUE(kBerlin.isValid());
    const struct
    {
        const char *name;
        QDateTime lastRun;
        int period;
        QTime saat;
        QDateTime now;
        QDateTime due;
    } cases[] = {
        {"never run, before its time",
         {},
         1,
         QTime(14, 30),
         berlin(2026, 5, 4, 10, 0),
         berlin(2026, 5, 4, 14, 30)},
        {"never run, after its time",
         {},
         1,
         QTime(14, 30),
         berlin(2026, 5, 4, 15, 0),
         berlin(2026, 5, 4, 14, 30)},
        {"run yesterday, period 1, not yet", berlin(2026, 5, 3, 14, 35), 1, QTime(14, 30),
         berlin(2026, 5, 4, 14, 29), berlin(2026, 5, 4, 14, 30)},
        {"run yesterday, period 1, at its time", berlin(2026, 5, 3, 14, 35), 1, QTime(14, 30),
         berlin(2026, 5, 4, 14, 30), berlin(2026, 5, 4, 14, 30)},
        {"run late yesterday, period 1", berlin(2026, 5, 3, 23, 59), 1, QTime(0, 0), berlin(2026, 5, 4, 0, 0),
         berlin(2026, 5, 4, 0, 0)},
        // Across the end of March and the start of summer time: 14:30 on the clock, 12:30 UTC.
        {"period 7 across month end and summer time", berlin(2026, 3, 25, 14, 31), 7, QTime(14, 30),
         berlin(2026, 4, 1, 14, 29), berlin(2026, 4, 1, 14, 30)},
        {"period 7 across the end of summer time", berlin(2026, 10, 22, 9, 0), 7, QTime(14, 30),
         berlin(2026, 10, 29, 15, 0), berlin(2026, 10, 29, 14, 30)},
        {"period 7 saved on 28 February", berlin(2026, 2, 28, 10, 12), 7, QTime(14, 30),
         berlin(2026, 3, 7, 14, 30), berlin(2026, 3, 7, 14, 30)},
        // Three periods missed: due since the first, one run is owed.
        {"three periods missed", berlin(2026, 3, 1, 14, 30), 7, QTime(14, 30), berlin(2026, 3, 25, 16, 0),
         berlin(2026, 3, 8, 14, 30)},
        {"the run after the missed ones", berlin(2026, 3, 25, 16, 0), 7, QTime(14, 30),
         berlin(2026, 3, 31, 23, 0), berlin(2026, 4, 1, 14, 30)},
    };
    for (const auto &c : cases) {
        // The second check requires the wall-clock time of every due moment to equal `saat`, even
        // across a change to or from summer time.
        const QDateTime due = scheduleDueAt(c.lastRun, c.period, c.saat, c.now);
        EXPECT_EQ(due, c.due) << c.name << ": " << due.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(due.toString(u"HH:mm"_s), c.saat.toString(u"HH:mm"_s)) << c.name;
        // A run recorded since then makes the claim fail; a query never run is claimed as long as it is so.
        if (c.lastRun.isValid()) {
            // `lastRunCutoff` and `scheduleDueAt` must agree. The recorded run falls before the
            // cutoff exactly when `now` has reached the due moment.
            EXPECT_EQ(c.lastRun < lastRunCutoff(c.period, c.saat, c.now), c.now >= due) << c.name;
        }
    }
    // A time of day the change to summer time skips: moved on by the hour skipped, 03:30 summer time.
    const QDateTime skipped = scheduleDueAt(berlin(2026, 3, 28, 10, 0), 1, QTime(2, 30), {});
    EXPECT_EQ(skipped.toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 30), QTimeZone::utc()))
        << skipped.toString(Qt::ISODate).toStdString();
    // Seven days of 24 hours would have made it 15:30 on the clock.
    EXPECT_EQ(scheduleDueAt(berlin(2026, 3, 25, 14, 31), 7, QTime(14, 30), {}).toUTC().time(), QTime(12, 30));
}

TEST(QuerySchedule, ASavedScheduleFirstRunsAtItsNextTimeOfDayAndSaysWhen)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(18, 16, 30));
    const struct
    {
        const char *name;
        QTime saat;
        int period;
        QString next;
    } cases[] = {
        {"a minute ahead, every day", QTime(18, 17), 1, u"Sonraki çalışma: 14.12.2026 18:17"_s},
        {"ahead, every week", QTime(23, 59), 7, u"Sonraki çalışma: 14.12.2026 23:59"_s},
        {"this minute: passed", QTime(18, 16), 1, u"Sonraki çalışma: 15.12.2026 18:16"_s},
        {"passed, every week", QTime(9, 0), 7, u"Sonraki çalışma: 21.12.2026 09:00"_s},
    };
    for (const auto &c : cases) {
        // A time of day that has already come today, 18:16 against 18:16:30, is recorded as run
        // today, so the first run is a period later. A time still ahead records nothing, so it is
        // due today.
        const QDateTime recorded = lastRunOnSave(c.saat, now);
        EXPECT_EQ(recorded.isValid(), c.saat <= now.time()) << c.name;
        EXPECT_EQ(nextRunText(recorded, c.period, c.saat, now), c.next) << c.name;
        // The agent finds it due exactly then.
        const QDateTime due = QDateTime::fromString(c.next.mid(17), u"dd.MM.yyyy HH:mm"_s);
        // The schedule takes the recorded last run. The members after it are left empty.
        QuerySchedule schedule{1, u"Kampanya"_s, c.period, c.saat, recorded, {}, {}, {}};
        EXPECT_FALSE(schedule.isDue(due.addSecs(-60))) << c.name;
        EXPECT_TRUE(schedule.isDue(due)) << c.name;
    }
    // A run already due goes with the agent's next round.
    EXPECT_EQ(nextRunText(QDateTime(QDate(2026, 12, 1), QTime(8, 0)), 1, QTime(8, 0), now),
              u"Sonraki çalışma: 14.12.2026 18:16"_s);
}

namespace {

// A saved query document. `%1` is filled with the currency lower limit and `%2` with the date
// limit by `arg`. The comparison signs are XML-escaped. The last column's alias is itself a
// placeholder, which the review test uses.
const QString kQuery = uR"(<?xml version="1.0" encoding="UTF-8"?>
<OzelSorgu>
  <SorguAdi>Bakiye</SorguAdi>
  <Sorgu>SELECT adi AS "Adı", gsm AS "Cep", dogum AS "Doğum Tarihi", bakiye AS "Bakiye", adi AS "{{MusteriAdi}}"
FROM tbMusteri WHERE il IN (:Il) AND bakiye &gt;= :EnAz AND dogum &lt; :Tarih ORDER BY adi</Sorgu>
  <Parametre><Adi>Il</Adi><VeriTipi>string</VeriTipi><LookupSQL>SELECT kod, ad FROM tbIl</LookupSQL>
    <LookupKey>kod</LookupKey><LookupDisplay>ad</LookupDisplay><Value>'34','35'</Value>
    <MultiSelect>true</MultiSelect></Parametre>
  <Parametre><Adi>EnAz</Adi><VeriTipi>currency</VeriTipi><Value>%1</Value></Parametre>
  <Parametre><Adi>Tarih</Adi><VeriTipi>date</VeriTipi><Value>%2</Value></Parametre>
</OzelSorgu>)"_s;

// An ERP database with customers in three cities, a due schedule over them, and the program's regional
// settings Turkish.
class ScheduledRunTest : public ::testing::Test
{
protected:
    ScheduledRunTest()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        Connection &con = erp.connection();
        // This creates the program's tables, so that `tbKSNSorguListesi` and `tbKSNListe` exist
        // for the inserts and the queue reads below.
        TablolariOlustur(con);
        con.execute(u"CREATE TABLE tbIl (kod varchar(5), ad varchar(30))"_s);
        con.execute(u"INSERT INTO tbIl VALUES ('34', 'İstanbul'), ('35', 'İzmir'), ('6', 'Ankara')"_s);
        con.execute(
            u"CREATE TABLE tbMusteri (adi varchar(30), gsm varchar(20), il varchar(5), dogum datetime, "
            "bakiye money)"_s);
        con.execute(
            u"INSERT INTO tbMusteri VALUES ('Ayşe', '05321110001', '34', '1980-03-05 00:00:00.000', 1250.5), "
            "('Can', '05321110002', '35', '1975-11-20 00:00:00.000', 3000), "
            "('Deniz', '05321110003', '6', '1990-01-01 00:00:00.000', 5000), "
            "('Ece', '05321110004', '34', '1985-06-15 00:00:00.000', 10)"_s);
        // With limits 100 and 1 January 2000, only Ayşe (city 34, 1250.5) and Can (city 35, 3000)
        // match. Deniz lives in city 6, and Ece's 10 is below the limit.
        schedule.xml = kQuery.arg(u"100"_s, u"'01/01/2000'"_s);
        schedule.phoneField = u"Cep"_s;
        schedule.mesaj = u"Sayın {{adı}}, bakiyeniz {{Bakiye}} TL. {{Doğum Tarihi}}"_s;
        schedule.id = store(schedule);
        // `store` writes period 7, 08:30 and 2 March 14:00 itself, so the in-memory copy is set to
        // the same values after it is stored.
        schedule.period = 7;
        schedule.saat = QTime(8, 30);
        schedule.lastRun = QDateTime(QDate(2026, 3, 2), QTime(14, 0));
    }

    ~ScheduledRunTest() override { QLocale::setDefault(FLocale); }

    // The schedule's row, due since 9 March 08:30; its id.
    int store(const QuerySchedule &stored)
    {
        // Only the XML, message and phone column come from the argument. Period, unit, time and
        // last run are fixed in this statement. The time of day is stored on the date 1899-12-30.
        erp.connection().execute(
            u"INSERT INTO tbKSNSorguListesi (adi, xml, otomatik_calistir, period, period_birim, saat, "
            "son_gonderme_tarihi, mesaj, cep_telefonu_alani) VALUES ('Bakiye', :xml, 1, 7, 1, :saat, :son, "
            ":mesaj, "
            ":gsm)"_s,
            {{u"xml"_s, stored.xml},
             {u"saat"_s, QDateTime(QDate(1899, 12, 30), QTime(8, 30))},
             {u"son"_s, QDateTime(QDate(2026, 3, 2), QTime(14, 0))},
             {u"mesaj"_s, stored.mesaj},
             {u"gsm"_s, stored.phoneField}});
        // The largest id is the row this call just inserted.
        return erp.connection().scalar(u"SELECT max(id) FROM tbKSNSorguListesi"_s).toInt();
    }

    QString lastRun(int id)
    {
        return erp.connection()
            .scalar(u"SELECT son_gonderme_tarihi FROM tbKSNSorguListesi WHERE id = :id"_s, {{u"id"_s, id}})
            .toString();
    }

    // Each queued message becomes "gsm message | durum mesaj_grubu hemen_gonder", in id order,
    // which is the order it was queued.
    QStringList queued()
    {
        QStringList rows;
        QSqlQuery query = erp.connection().query(
            u"SELECT gsm, mesaj, durum, mesaj_grubu, hemen_gonder FROM tbKSNListe ORDER BY id"_s);
        while (query.next())
            rows << u"%1 %2 | %3 %4 %5"_s.arg(query.value(0).toString(), query.value(1).toString(),
                                              query.value(2).toString(), query.value(3).toString(),
                                              query.value(4).toString());
        return rows;
    }

    TestDatabase erp{u"erp.db"_s};
    // The sender works on the same connection as the queries, with default settings.
    TSMSGonder sender{erp.connection(), TSMSAyarlari()};
    QuerySchedule schedule;
    // 10 March 09:00 is past the 9 March 08:30 due moment.
    const QDateTime now{QDate(2026, 3, 10), QTime(9, 0)};

private:
    const QLocale FLocale;
};

} // namespace

TEST_F(ScheduledRunTest, OnlyTickedSchedulesInDaysWithATimeAreListed)
{
    Connection &con = erp.connection();
    // Each of these rows misses one condition: the tick is off, the period is 0, the unit is 2,
    // the time is NULL, or everything is NULL. Only the fixture's schedule is listed.
    con.execute(
        u"INSERT INTO tbKSNSorguListesi (adi, otomatik_calistir, period, period_birim, saat) VALUES "
        "('kapalı', 0, 7, 1, '1899-12-30 08:30:00.000'), ('sıfır', 1, 0, 1, '1899-12-30 08:30:00.000'), "
        "('birim', 1, 7, 2, '1899-12-30 08:30:00.000'), ('saatsiz', 1, 7, 1, NULL), ('şablon', NULL, NULL, "
        "NULL, NULL)"_s);
    const std::vector<QuerySchedule> schedules = automaticQueries(con);
    ASSERT_EQ(schedules.size(), 1u);
    const QuerySchedule &found = schedules.front();
    EXPECT_EQ(found.id, schedule.id);
    EXPECT_EQ(found.period, 7);
    EXPECT_EQ(found.saat, QTime(8, 30));
    EXPECT_EQ(found.lastRun, schedule.lastRun);
    EXPECT_EQ(found.phoneField, u"Cep"_s);
    EXPECT_EQ(found.mesaj, schedule.mesaj);
    EXPECT_TRUE(found.isDue(now));
    // One minute before the due moment of 9 March 08:30, the schedule is not yet due.
    EXPECT_FALSE(found.isDue(QDateTime(QDate(2026, 3, 9), QTime(8, 29))));
}

// The run fills each message as the bulk send form fills it from the grid: values as the grid shows them,
// the number in the gateway's form. A second sender at the same moment finds it run.
TEST_F(ScheduledRunTest, ARunQueuesOneMessagePerRowAndIsRecordedOnce)
{
    // The two matching rows are queued, with the leading 0 dropped from the number. The balance is
    // shown with a Turkish comma and the birth date as dd.MM.yyyy. {{adı}} fills from the column
    // "Adı", which differs only in letter case.
    EXPECT_EQ(queueScheduledRun(sender, schedule, now, QLocale())->queued, 2);
    EXPECT_EQ(queued(), (QStringList{u"5321110001 Sayın Ayşe, bakiyeniz 1250,5 TL. 05.03.1980 | 0 2 1"_s,
                                     u"5321110002 Sayın Can, bakiyeniz 3000 TL. 20.11.1975 | 0 2 1"_s}));
    EXPECT_EQ(lastRun(schedule.id), SqliteDateTime::format(now));

    // Five seconds later the last run is already now, so the call returns an empty optional.
    // Nothing more is queued, and the recorded time stays unchanged.
    EXPECT_FALSE(queueScheduledRun(sender, schedule, now.addSecs(5), QLocale()));
    EXPECT_EQ(queued().size(), 2);
    EXPECT_EQ(lastRun(schedule.id), SqliteDateTime::format(now));
}

// A scheduled campaign is commercial: a number on the opt-out list, in whatever form it was listed, gets
// nothing; the run is still recorded.
TEST_F(ScheduledRunTest, OptedOutNumbersAreLeftOut)
{
    // The listed "+90 532 111 0002" matches Can's 05321110002, so only Ayşe is queued.
    addToOptOutList(erp.connection(), {u"+90 532 111 0002"_s}, u"test"_s);
    const std::optional<ScheduledRun> run = queueScheduledRun(sender, schedule, now, QLocale());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->queued, 1);
    EXPECT_EQ(run->optedOut, 1);
    EXPECT_EQ(run->leftOut, u"1 kayıt gönderilmedi: 1 ret listesinde"_s);
    EXPECT_EQ(queued(), (QStringList{u"5321110001 Sayın Ayşe, bakiyeniz 1250,5 TL. 05.03.1980 | 0 2 1"_s}));
    EXPECT_EQ(lastRun(schedule.id), SqliteDateTime::format(now));
}

// The run is reviewed as a send from the form is: a text with a gap (a placeholder column, an unknown name)
// and an unusable or repeated number stay out, and the run says why.
TEST_F(ScheduledRunTest, TheReviewLeavesOutWhatTheFormWouldLeaveOut)
{
    QuerySchedule gaps = schedule;
    gaps.mesaj = u"Sayın {{adı}}, bakiyeniz {{Bakiye}} TL. {{MusteriAdi}}{{Yok}}"_s;
    // The gaps schedule is stored as its own row, so its recorded run leaves the fixture schedule
    // due for the second run below.
    gaps.id = store(gaps);
    std::optional<ScheduledRun> run = queueScheduledRun(sender, gaps, now, QLocale());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->queued, 0);
    EXPECT_EQ(run->leftOut, u"2 kayıt gönderilmedi: 2 mesajda boş kalan şablon"_s);

    // Can now has Ayşe's number in a spaced form, so it counts as a repeat. Ece now passes the
    // balance limit but has no number, so her number is invalid. Only Ayşe is queued.
    erp.connection().execute(u"UPDATE tbMusteri SET gsm = '0532 111 00 01' WHERE adi = 'Can'"_s);
    erp.connection().execute(u"UPDATE tbMusteri SET gsm = NULL, bakiye = 200 WHERE adi = 'Ece'"_s);
    run = queueScheduledRun(sender, schedule, now, QLocale());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->queued, 1);
    EXPECT_EQ(run->leftOut, u"2 kayıt gönderilmedi: 1 numara geçersiz, 1 numara listede tekrar ediyor"_s);
}

TEST_F(ScheduledRunTest, ARunThatFailsRecordsAndQueuesNothing)
{
    const struct
    {
        const char *name;
        QString xml, phoneField, mesaj, error;
    } cases[] = {
        {"query fails", kQuery.arg(u"100"_s, u"'01/01/2000'"_s).replace(u"tbMusteri"_s, u"tbYok"_s), u"Cep"_s,
         u"Merhaba"_s, u"tbYok"_s},
        {"not a query document", u"<Sorgu/>"_s, u"Cep"_s, u"Merhaba"_s, u"OzelSorgu"_s},
        {"date parameter empty", kQuery.arg(u"100"_s, QString()), u"Cep"_s, u"Merhaba"_s,
         u"3 numaralı parametre geçerli değil"_s},
        {"currency parameter not a number", kQuery.arg(u"inf"_s, u"'01/01/2000'"_s), u"Cep"_s, u"Merhaba"_s,
         u"2 numaralı parametre geçerli değil"_s},
        {"no such phone column", kQuery.arg(u"100"_s, u"'01/01/2000'"_s), u"GSM"_s, u"Merhaba"_s,
         u"Cep telefonu alanı \"GSM\" sorgu sonucunda yok"_s},
        {"no message", kQuery.arg(u"100"_s, u"'01/01/2000'"_s), u"Cep"_s, u"  "_s, u"Mesaj metni boş"_s},
        {"placeholder left open", kQuery.arg(u"100"_s, u"'01/01/2000'"_s), u"Cep"_s, u"Sayın {{Adı"_s,
         u"şablonlar"_s},
    };
    // Each failing case gets its own row. After the error, that row still shows the stored 2 March
    // 14:00, and the queue stays empty. The empty date is the third parameter and the infinite
    // amount is the second, which matches their messages.
    for (const auto &c : cases) {
        QuerySchedule failing = schedule;
        failing.xml = c.xml;
        failing.phoneField = c.phoneField;
        failing.mesaj = c.mesaj;
        failing.id = store(failing);
        try {
            (void)queueScheduledRun(sender, failing, now, QLocale());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error &error) {
            // The message is matched by `contains`, so only the part naming the cause has to
            // appear.
            EXPECT_TRUE(error.message().contains(c.error)) << c.name << ": " << error.message().toStdString();
        }
        EXPECT_EQ(lastRun(failing.id), SqliteDateTime::format(schedule.lastRun)) << c.name;
        EXPECT_TRUE(queued().isEmpty()) << c.name;
    }
}
