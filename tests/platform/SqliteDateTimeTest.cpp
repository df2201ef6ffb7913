#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteDateTime.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SqliteDateTime, ReadsStoredAndDayMonthYearForms)
{
    const QDate march5(2013, 3, 5);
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

// Saved queries compare date-time columns with day-month-year literals; the column's collation makes
// that a comparison of times, not of texts.
TEST(SqliteDateTime, ColumnsCompareWithDayMonthYearLiterals)
{
    TestDatabase db;
    Connection &con = db.connection();
    con.execute(u"CREATE TABLE t (id int, d datetime COLLATE DATETIME)"_s);
    const QList<QDateTime> stored = {QDateTime(QDate(2013, 3, 4), QTime(23, 59)),
                                     QDateTime(QDate(2013, 3, 5), QTime(10, 0)),
                                     QDateTime(QDate(2013, 12, 1), QTime(0, 0))};
    for (int i = 0; i < stored.size(); ++i)
        con.execute(u"INSERT INTO t (id, d) VALUES (:id, :d)"_s, {{u"id"_s, i}, {u"d"_s, stored[i]}});
    con.execute(u"INSERT INTO t (id, d) VALUES (9, 'not a date')"_s);

    const auto ids = [&](const QString &where) {
        QList<int> result;
        QSqlQuery q = con.query(u"SELECT id FROM t WHERE "_s + where + u" ORDER BY d"_s);
        while (q.next())
            result << q.value(0).toInt();
        return result;
    };
    EXPECT_EQ(ids(u"d >= '05/03/2013'"_s), QList<int>({1, 2, 9}));
    EXPECT_EQ(ids(u"d BETWEEN '01/03/2013' AND '05.03.2013 10:00'"_s), QList<int>({0, 1}));
    EXPECT_EQ(ids(u"'05/03/2013' > d"_s), QList<int>({0}));
    EXPECT_EQ(ids(u"d < "_s + con.dialect().now()), QList<int>({0, 1, 2}));

    QueryDataSet rows(con);
    rows.setSql(u"SELECT d FROM t WHERE id = 1"_s);
    rows.open();
    EXPECT_EQ(rows.fields().at(0).type, QMetaType::QDateTime);
    EXPECT_EQ(rows.value(u"d"_s).toDateTime(), stored[1]);
}
