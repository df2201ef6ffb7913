/*
 * Checks the report SQL against a test database: the summary cells, the period bounds, messages at
 * the edges of a period, the labels in the detail rows, the drill-down from one summary cell, the
 * daily counts, the delivery rates and failure reasons, the query plans, and that the SQL Server
 * texts parse as T-SQL. The fixture creates the tables in SetUp. Its rows helpers turn either a
 * live QSqlQuery or an in-memory QueryResult into plain lists of rows, so whole results can be
 * compared with EXPECT_EQ. Sample data comes from insertSampleMessages and insertMessage, and
 * sampleSummary holds the cells those messages must give, so those helpers and the numbers here
 * must change together.
 */
#include "reports/ReportSql.h"

#include "ReportFixture.h"
#include "db/Schema.h"
#include "gateway/SMSConstV2.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"
#include "reports/DailyCounts.h"
#include "support/TSqlParser.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// gtest looks up a PrintTo overload for a value's type; without these overloads, a failing
// comparison of QString values or SummaryCell lists would print raw bytes instead of readable
// text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Printed as "group / outcome = count", so a failing comparison of two cell lists shows which cell
// differs.
static void PrintTo(const SummaryCell &cell, std::ostream *out)
{
    *out << cell.group.toStdString() << " / " << cell.outcome.toStdString() << " = " << cell.count;
}

namespace {

class ReportSqlTest : public ::testing::Test
{
protected:
    // Runs before every test and creates the tables on the fixture's connection; every query below
    // relies on them.
    void SetUp() override { TablolariOlustur(connection()); }

    Connection &connection() { return FDatabase.connection(); }
    const SqlDialect &dialect() { return connection().dialect(); }

    // Runs sql with the named parameters and copies each result row into a QVariantList, column by
    // column. An empty result gives an empty list.
    QList<QVariantList> rows(const QString &sql, const QVariantMap &params = {})
    {
        QSqlQuery query = connection().query(sql, params);
        QList<QVariantList> result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result << row;
        }
        return result;
    }

    // Walks the cells grid of an in-memory result row by row, in column order, so both rows
    // overloads return results of the same shape.
    static QList<QVariantList> rows(const QueryResult &result)
    {
        QList<QVariantList> rows;
        for (int row = 0; row < result.cells.rowCount(); ++row) {
            QVariantList values;
            for (int column = 0; column < result.cells.columnCount(); ++column)
                values << result.cells.value(row, column);
            rows << values;
        }
        return rows;
    }

    // Reads the message counts for the period and builds the summary rows from them. Each row's
    // first three columns become group, outcome and count. A default ReportPeriod is the AllTime
    // case checked in the period test. The cells are sorted, so comparisons do not depend on the
    // order of the rows.
    QList<SummaryCell> summary(const ReportPeriod &period = {})
    {
        QList<SummaryCell> cells;
        for (const QVariantList &row : rows(summaryRows(readMessageCounts(connection(), period))))
            cells << SummaryCell{row[0].toString(), row[1].toString(), row[2].toInt()};
        return sorted(cells);
    }

    // Orders the cells by group, then by outcome, through std::tie. The list is taken by value, so
    // the caller's list is not reordered. The count is not part of the key.
    static QList<SummaryCell> sorted(QList<SummaryCell> cells)
    {
        std::sort(cells.begin(), cells.end(), [](const SummaryCell &a, const SummaryCell &b) {
            return std::tie(a.group, a.outcome) < std::tie(b.group, b.outcome);
        });
        return cells;
    }

    // Returns the first column of the first row as an int, for the cross-check queries.
    int count(const QString &sql) { return connection().scalar(sql).toInt(); }

    TestDatabase FDatabase;
};

} // namespace

// Compares the summary with the fixed expectation, then counts each outcome again straight from
// the tables, so a change to the summary SQL that still matches the expected list by chance would
// fail here.
TEST_F(ReportSqlTest, SummaryCountsEveryMessageOnceByItsOwnOutcome)
{
    insertSampleMessages(connection());
    const QList<SummaryCell> cells = summary();
    EXPECT_EQ(cells, sorted(sampleSummary()));

    // The same numbers, counted another way.
    const auto total = [&](const QString &outcome) {
        int sum = 0;
        for (const SummaryCell &cell : cells)
            sum += cell.outcome == outcome ? cell.count : 0;
        return sum;
    };
    int all = 0;
    for (const SummaryCell &cell : cells)
        all += cell.count;
    // Each message falls in exactly one cell, so the cells must add up to the number of rows in
    // tbKSNListe.
    EXPECT_EQ(all, count(u"SELECT COUNT(*) FROM tbKSNListe"_s));
    // Counts messages with durum 1 or 3 whose latest report has sonuc 1. The subquery takes the
    // report with the highest id for the message's rapor_id, through ORDER BY r.id DESC LIMIT 1.
    EXPECT_EQ(total(u"İletildi"_s), count(u"SELECT COUNT(*) FROM tbKSNListe l WHERE l.durum IN (1, 3) AND "
                                          u"(SELECT r.sonuc FROM tbKSNRapor r "
                                          "WHERE r.rapor_id = l.rapor_id ORDER BY r.id DESC LIMIT 1) = 1"_s));
    // Adds two sources: messages with durum 2, and messages with durum 1 or 3 joined to a report
    // row with sonuc 2.
    EXPECT_EQ(total(u"Sistem Hatası"_s),
              count(u"SELECT COUNT(*) FROM tbKSNListe WHERE durum = 2"_s) +
                  count(u"SELECT COUNT(*) FROM tbKSNListe l JOIN tbKSNRapor r ON r.rapor_id = l.rapor_id "
                        "WHERE l.durum IN (1, 3) AND r.sonuc = 2"_s));
    // This outcome is counted from durum 4 alone.
    EXPECT_EQ(total(u"Sonucu Bilinmiyor"_s), count(u"SELECT COUNT(*) FROM tbKSNListe WHERE durum = 4"_s));
}

// With now fixed at 2026-01-15 10:30, each PeriodKind must give midnight bounds. For example,
// Last7Days runs from 9 January (the 15th minus 6 days) to midnight of the 16th. Last60Days is now
// minus 60 days, keeps the time and has no end. AllTime has neither bound. Custom from 27 to 28
// February 2025 ends at midnight on 1 March, because 2025 is not a leap year.
TEST_F(ReportSqlTest, PeriodsRunFromMidnightOfTheFirstDayToMidnightAfterTheLast)
{
    const QDateTime now(QDate(2026, 1, 15), QTime(10, 30));
    // Returns midnight at the start of the given day.
    const auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    const struct
    {
        PeriodKind kind;
        QDateTime from, to;
    } cases[] = {
        {PeriodKind::AllTime, {}, {}},
        {PeriodKind::Today, at(2026, 1, 15), at(2026, 1, 16)},
        {PeriodKind::Last7Days, at(2026, 1, 9), at(2026, 1, 16)},
        {PeriodKind::Last60Days, now.addDays(-60), {}},
        {PeriodKind::ThisMonth, at(2026, 1, 1), at(2026, 2, 1)},
        {PeriodKind::LastMonth, at(2025, 12, 1), at(2026, 1, 1)},
        {PeriodKind::Custom, at(2025, 2, 27), at(2025, 3, 1)},
    };
    for (const auto &c : cases) {
        // Names the kind by its caption, so a failure tells which case broke.
        SCOPED_TRACE(periodCaption(c.kind).toStdString());
        // The custom dates are passed for every kind; only the Custom case expects them in its
        // bounds.
        const ReportPeriod period = ReportPeriod::of(c.kind, now, QDate(2025, 2, 27), QDate(2025, 2, 28));
        EXPECT_EQ(period.from, c.from);
        EXPECT_EQ(period.to, c.to);
    }
}

// Places messages one millisecond either side of each bound. The message count, the detail list
// and the summary must all agree on which messages are in the period.
TEST_F(ReportSqlTest, MessagesAtThePeriodsEdgesAreInOrOut)
{
    // The range covers 10 to 12 March. A message at 12 March 23:59:59.999 is in, and one at 13
    // March 00:00 is out. A message at 9 March 23:59:59.999 is also out.
    const QDate first(2026, 3, 10);
    const QDateTime now = QDateTime::currentDateTime();
    struct Edge
    {
        QDateTime recorded;
        bool inRange;  // of first..first+2
        bool in60Days; // of the last 60 days
    };
    const Edge messages[] = {
        {QDateTime(first.addDays(-1), QTime(23, 59, 59, 999)), false, false},
        {QDateTime(first, QTime(0, 0)), true, false},
        {QDateTime(first.addDays(2), QTime(23, 59, 59, 999)), true, false},
        {QDateTime(first.addDays(3), QTime(0, 0)), false, false},
        {now.addDays(-61), false, false},
        {now.addDays(-59), false, true},
    };
    // Every message gets the same codes, so only the record time decides whether it is counted.
    for (const auto &m : messages)
        insertMessage(connection(), {2, 1, u"1"_s, m.recorded});

    const struct
    {
        const char *name;
        ReportPeriod period;
        // A pointer to a member of Edge: it picks which of the two flags gives each period's
        // expectations.
        bool Edge::*in;
    } periods[] = {
        {"range", ReportPeriod::of(PeriodKind::Custom, now, first, first.addDays(2)), &Edge::inRange},
        {"60 days", ReportPeriod::of(PeriodKind::Last60Days, now), &Edge::in60Days},
    };
    for (const auto &p : periods) {
        SCOPED_TRACE(p.name);
        QList<QDateTime> expected;
        for (const auto &m : messages) {
            // Prepending reverses the array order, newest first. That is the order in which detail
            // must list the messages, for example 12 March before 10 March for the range.
            if (m.*p.in)
                expected.prepend(m.recorded);
        }
        // Gives the values for the period placeholders in the SQL texts. The same map serves the
        // count query and the detail query.
        const QVariantMap params = ReportSql::periodParams(p.period);
        EXPECT_EQ(connection().scalar(ReportSql::messageCount(p.period), params).toInt(), expected.size());
        QList<QDateTime> listed;
        // The limit of 100 is above the number of messages inserted, so it never cuts the list.
        // Column 3 of a detail row is read as the record time.
        for (const QVariantList &row : rows(ReportSql::detail(dialect(), p.period, 100), params))
            listed << row[3].toDateTime();
        EXPECT_EQ(listed, expected);
        int summed = 0;
        // The summary over the same period must also add up to the number of messages in the
        // period.
        for (const SummaryCell &cell : summary(p.period))
            summed += cell.count;
        EXPECT_EQ(summed, expected.size());
    }
}

// Every group code and status code gets its label in the detail rows. The unknown group code 11
// and a null group both show "Bilinmiyor". The unknown status 7 and a null status give an empty
// label.
TEST_F(ReportSqlTest, DetailShowsTheLabelsOfEveryCode)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        QVariant group, status;
        QString groupLabel, statusLabel;
    } cases[] = {
        {8, 1, u"Alışveriş Sonrası"_s, u"Arvi'ye İletildi"_s},
        {9, 2, u"Gecikmiş Ödeme Uyarısı"_s, u"Sistem Hatası"_s},
        {10, 4, u"Ön Ödemeli Sipariş"_s, u"Sonucu Bilinmiyor"_s},
        {11, 7, u"Bilinmiyor"_s, {}},
        {QVariant(), QVariant(), u"Bilinmiyor"_s, {}},
    };
    for (int i = 0; i < int(std::size(cases)); ++i)
        insertMessage(connection(), {cases[i].group, cases[i].status, QVariant(), now.addSecs(-i)});
    // An empty period with no parameters lists all messages.
    const QList<QVariantList> listed = rows(ReportSql::detail(dialect(), {}, 100));
    ASSERT_EQ(listed.size(), int(std::size(cases)));
    for (int i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i][0].toString(), cases[i].statusLabel);
        // Column 0 holds the status label, column 8 is "SMS" on every row, and column 10 holds the
        // group label.
        EXPECT_EQ(listed[i][8].toString(), u"SMS"_s);
        EXPECT_EQ(listed[i][10].toString(), cases[i].groupLabel);
    }
}

// With its last argument true, detail takes mesaj_grubu and sonuc parameters and lists only the
// messages of that one summary cell. A cell with no messages gives no rows.
TEST_F(ReportSqlTest, OneSummaryCellListsItsMessages)
{
    insertSampleMessages(connection());
    const struct
    {
        int group, outcome, messages;
    } cells[] = {
        {mgMusteri, rsIletildi, 1},
        {mgHarici, rsSistemHatasi, 2},
        {mgNone, rsBilinmiyor, 2},
        {mgMusteri, rsBeklemede, 0},
    };
    for (const auto &c : cells) {
        QVariantMap params = {{u"mesaj_grubu"_s, c.group}, {u"sonuc"_s, c.outcome}};
        EXPECT_EQ(rows(ReportSql::detail(dialect(), {}, 100, true), params).size(), c.messages)
            << c.group << " " << c.outcome;
    }
}

TEST_F(ReportSqlTest, DailyCountsRateAndReasons)
{
    insertSampleMessages(connection());
    // Adds a message dated now that carries a reason text. Today then has one count, and the
    // failure reasons get a second row.
    insertMessage(connection(), {1, 2, u"-1"_s, QDateTime::currentDateTime(), u"Bakiye yetersiz"_s});
    const QDate today = QDate::currentDate();

    const ReportPeriod week = ReportPeriod::of(PeriodKind::Last7Days, QDateTime::currentDateTime());
    // Splits the Last7Days counts by day: seven days ending today, oldest first, so days[5] is
    // yesterday and days[6] is today.
    const QList<DayCounts> days = dailyCounts(readMessageCounts(connection(), week), week, today);
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days.first().day, today.addDays(-6));
    // The per-series counts the sample messages give for yesterday. Today's counts hold only the
    // message added above, in the second series.
    const std::array<int, ChartSeriesCount> yesterday = {4, 5, 2, 9};
    EXPECT_EQ(days[5].counts, yesterday);
    const std::array<int, ChartSeriesCount> todays = {0, 1, 0, 0};
    EXPECT_EQ(days[6].counts, todays);
    // A day with no messages is still listed, with all counts zero.
    EXPECT_EQ(days[0].counts, (std::array<int, ChartSeriesCount>{}));

    QMap<QString, QVariantList> rates;
    // Keys each rate row by its group label and keeps the remaining columns.
    for (const QVariantList &row : rows(deliveryRateRows(readMessageCounts(connection(), {}))))
        rates.insert(row[0].toString(), row.mid(1));
    EXPECT_EQ(rates.value(u"Müşteri"_s).value(0).toInt(), 3);
    EXPECT_EQ(rates.value(u"Müşteri"_s).value(1).toInt(), 1);
    // One delivered out of 3 gives 33.33…, which the rate row rounds to one decimal: 33.3.
    EXPECT_DOUBLE_EQ(rates.value(u"Müşteri"_s).value(2).toDouble(), 33.3);
    EXPECT_DOUBLE_EQ(rates.value(u"Alışveriş Sonrası"_s).value(2).toDouble(), 100.0);
    EXPECT_FALSE(rates.contains(u"Dış Veri"_s)); // none accepted

    // Reasons come sorted by count, highest first: 3 for the sample reason, then 1 for the one
    // added above.
    const QList<QVariantList> reasons = rows(ReportSql::failureReasons(dialect(), {}, 10));
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_EQ(reasons[0], (QVariantList{u"Geçersiz numara"_s, 3}));
    EXPECT_EQ(reasons[1], (QVariantList{u"Bakiye yetersiz"_s, 1}));
}

// The reasons of refusal are read through the status index instead: refusals are few. The counts read
// nothing but the two indexes, each message's latest report included.
TEST_F(ReportSqlTest, PeriodQueriesReadTheRecordTimeIndex)
{
    const ReportPeriod period = ReportPeriod::of(PeriodKind::Last7Days, QDateTime::currentDateTime());
    // These are the texts that SQLite's EXPLAIN QUERY PLAN prints. "COVERING INDEX" means the
    // query is answered from the index alone, without reading the table.
    const QString recordTime = u"INDEX tbKSNListe_idx_kayit_tarihi_durum"_s;
    const QString latestReport = u"COVERING INDEX tbKSNRapor_idx_rapor_sonuc"_s;
    const struct
    {
        QString sql;
        QStringList uses;
    } cases[] = {
        {ReportSql::counts(dialect(), period), {u"COVERING "_s + recordTime, latestReport}},
        {ReportSql::detail(dialect(), period, 100), {recordTime}},
        {ReportSql::detail(dialect(), period, 100, true), {recordTime, latestReport}},
        {ReportSql::messageCount(period), {u"COVERING "_s + recordTime}},
    };
    for (const auto &c : cases) {
        QString plan;
        // The last column of each plan row holds the step's text. The steps are joined, so each
        // expected index can be found as a substring.
        for (const QVariantList &row :
             rows(u"EXPLAIN QUERY PLAN "_s + c.sql, ReportSql::periodParams(period)))
            plan += row.last().toString() + u'\n';
        for (const QString &use : c.uses)
            EXPECT_TRUE(plan.contains(use)) << use.toStdString() << "\n"
                                            << c.sql.toStdString() << "\n"
                                            << plan.toStdString();
    }
}

// Builds the SQL Server texts of the report queries and checks each one with the external T-SQL
// parser. The test is skipped when tsqlParseProblems returns no value.
TEST(ReportSql, SqlServerTextsParseAsTSql)
{
    const SqlDialect &sqlServer = SqlDialect::forProvider(Provider::SqlServer);
    const ReportPeriod period = ReportPeriod::of(PeriodKind::Today, QDateTime::currentDateTime());
    // One statement per run: sqlfluff takes seconds for each of these.
    for (const QString &sql :
         {ReportSql::counts(sqlServer, period), ReportSql::detail(sqlServer, period, 50000, true),
          ReportSql::messageCount(period), ReportSql::failureReasons(sqlServer, period, 10)}) {
        const std::optional<QString> problems = tsqlParseProblems({sql});
        if (!problems)
            GTEST_SKIP() << "sqlfluff is not installed";
        EXPECT_TRUE(problems->isEmpty()) << sql.toStdString() << "\n" << problems->toStdString();
    }
}
