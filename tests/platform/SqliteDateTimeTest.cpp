/*
 * Checks SqliteDateTime::parse on stored ISO forms and day-month-year forms, and the round trip of
 * date-times through a SQLite column as ISO text that sorts by time and reads back typed.
 */
#include "platform/data/SqliteDateTime.h"

#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SqliteDateTime, ReadsStoredAndDayMonthYearForms)
{
    const QDate march5(2013, 3, 5);
    // ISO text with a space or T, or a date alone meaning midnight, parses, as does day-month-year
    // with slash, dot or dash and an optional time. A time alone lands on 1900-01-01. Impossible
    // dates, hour 25, two-digit years, trailing text, plain words and empty text give no value.
    const struct
    {
        QString text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {u"2013-03-05 14:30:07.250"_s, QDateTime(march5, QTime(14, 30, 7, 250))},
        {u"2013-03-05T14:30:07.000"_s, QDateTime(march5, QTime(14, 30, 7))},
        {u"2013-03-05"_s, QDateTime(march5, QTime(0, 0))},
        {u"05/03/2013"_s, QDateTime(march5, QTime(0, 0))},
        {u"5.3.2013 14:30"_s, QDateTime(march5, QTime(14, 30))},
        {u"05-03-2013 14:30:59"_s, QDateTime(march5, QTime(14, 30, 59))},
        {u" 09:05 "_s, QDateTime(QDate(1900, 1, 1), QTime(9, 5))},
        {u"31/02/2013"_s, std::nullopt},
        {u"2013-03-05 25:00"_s, std::nullopt},
        {u"05/03/13"_s, std::nullopt},
        {u"2013-03-05 14:30 extra"_s, std::nullopt},
        {u"Ahmet"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqliteDateTime::parse(c.text), c.expected) << c.text.toStdString();
}

// Date-times go in as ISO text, which compares and sorts by time as plain text, and come back typed.
TEST(SqliteDateTime, StoredAsIsoTextAndReadBackTyped)
{
    TestDatabase db;
    Connection &con = db.connection();
    con.execute(u"CREATE TABLE t (id int, d datetime)"_s);
    // Stored out of time order, with 5 milliseconds that must come back as .005.
    const QList<QDateTime> stored = {QDateTime(QDate(2013, 12, 1), QTime(0, 0)),
                                     QDateTime(QDate(2013, 3, 4), QTime(23, 59, 1, 5)),
                                     QDateTime(QDate(2013, 3, 5), QTime(10, 0))};
    for (int i = 0; i < stored.size(); ++i)
        con.execute(u"INSERT INTO t (id, d) VALUES (:id, :d)"_s, {{u"id"_s, i}, {u"d"_s, stored[i]}});

    // Text order equals time order only because every value is fixed-width ISO text.
    EXPECT_EQ(firstColumn(con, u"SELECT d FROM t ORDER BY d"_s),
              QStringList({u"2013-03-04 23:59:01.005"_s, u"2013-03-05 10:00:00.000"_s,
                           u"2013-12-01 00:00:00.000"_s}));
    const QString march5 = con.dialect().dateTimeLiteral(QDate(2013, 3, 5).startOfDay());
    // From midnight on 5 March only id 2 at 10:00 that day and id 0 in December qualify; ids come
    // back as text.
    EXPECT_EQ(firstColumn(con, u"SELECT id FROM t WHERE d >= "_s + march5 + u" ORDER BY d"_s),
              QStringList({u"2"_s, u"0"_s}));
    EXPECT_EQ(firstColumn(con, u"SELECT id FROM t WHERE d < "_s + con.dialect().now()),
              QStringList({u"0"_s, u"1"_s, u"2"_s}));

    QueryDataSet rows(con);
    rows.setSql(u"SELECT d FROM t WHERE id = 1"_s);
    rows.open();
    // The declared datetime column types the field, and the value matches to the millisecond.
    EXPECT_EQ(rows.fields().at(0).type, QMetaType::QDateTime);
    EXPECT_EQ(rows.value(u"d"_s).toDateTime(), stored[1]);
}
