/*
 * Checks the SQL text each provider's dialect emits and, for SQLite, how that text behaves on a
 * live test database. Exact-string cases pin the SQL Server and SQLite statements. A separate test
 * runs the SQL Server texts through an external T-SQL parser and skips when that tool is missing.
 * Database tests open a fresh TestDatabase each and check affected rows and the value types
 * QueryDataSet reports. The last tests cover provider name lookup and the SQL Server ODBC
 * connection string.
 */
#include "platform/data/SqlDialect.h"

#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "support/TSqlParser.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const SqlDialect &sqlServer()
{
    return SqlDialect::forProvider(Provider::SqlServer);
}

const SqlDialect &sqlite()
{
    return SqlDialect::forProvider(Provider::Sqlite);
}

} // namespace

TEST(SqlDialect, SqlServerTexts)
{
    const QStringList columns = {u"adi"_s, u"soyadi"_s};
    // Inserts bind each column under its own name, and an empty column list becomes DEFAULT
    // VALUES. Update and delete match the key through an Old_-prefixed parameter, so the key's old
    // value binds apart from any new one. quoteIdentifier doubles a closing bracket, and
    // textLiteral doubles the apostrophe and adds the N prefix for Unicode. monthAndDayOf packs
    // month and day as month times 100 plus day, so 5 March gives 305.
    const struct
    {
        QString actual;
        QString expected;
    } cases[] = {
        {sqlServer().insertReturning(u"tbKSNYetkiliKullanici"_s, columns, u"id"_s),
         u"INSERT INTO [tbKSNYetkiliKullanici] ([adi], [soyadi]) OUTPUT INSERTED.[id] VALUES (:adi, :soyadi)"_s},
        {sqlServer().insertReturning(u"tbKSNListe"_s, {}, u"id"_s),
         u"INSERT INTO [tbKSNListe] OUTPUT INSERTED.[id] DEFAULT VALUES"_s},
        {sqlServer().updateByKey(u"tbKSNYetkiliKullanici"_s, columns, u"id"_s),
         u"UPDATE [tbKSNYetkiliKullanici] SET [adi] = :adi, [soyadi] = :soyadi WHERE [id] = :Old_id"_s},
        {sqlServer().deleteByKey(u"tbKSNListe"_s, u"id"_s),
         u"DELETE FROM [tbKSNListe] WHERE [id] = :Old_id"_s},
        {sqlServer().selectTop(5000, u"id FROM tbKSNListe ORDER BY id DESC"_s),
         u"SELECT TOP 5000 id FROM tbKSNListe ORDER BY id DESC"_s},
        {sqlServer().daysAgo(60), u"DATEADD(DAY, -60, GETDATE())"_s},
        {sqlServer().dateTimeLiteral(QDateTime(QDate(2013, 3, 5), QTime(14, 30))),
         u"'2013-03-05T14:30:00.000'"_s},
        {sqlServer().quoteIdentifier(u"a]b"_s), u"[a]]b]"_s},
        {sqlServer().dayMonthYearStatement(), u"SET DATEFORMAT dmy"_s},
        {sqlServer().textLiteral(u"Arvi'ye İletildi"_s), u"N'Arvi''ye İletildi'"_s},
        {sqlServer().dayOf(u"kayit_tarihi"_s), u"CAST(kayit_tarihi AS date)"_s},
        {sqlServer().monthAndDayOf(u"v.tarih"_s), u"(MONTH(v.tarih) * 100 + DAY(v.tarih))"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(SqlDialect, SqlServerTextsParseAsTSql)
{
    // Every statement here is built from dialect calls, so a syntax slip that an exact-string test
    // would merely copy into its expectation shows up as a parse problem.
    const QStringList statements = {
        sqlServer().insertReturning(u"tbKSNYetkiliKullanici"_s, {u"adi"_s, u"soyadi"_s}, u"id"_s),
        sqlServer().insertReturning(u"tbKSNListe"_s, {}, u"id"_s),
        sqlServer().insertIntoEmpty(u"tbKSNTaksit"_s, {u"aktif"_s, u"saat"_s}),
        sqlServer().updateByKey(u"tbKSNYetkiliKullanici"_s, {u"adi"_s}, u"id"_s),
        sqlServer().deleteByKey(u"tbKSNListe"_s, u"id"_s),
        sqlServer().selectTop(5000, u"id FROM tbKSNListe WHERE kayit_tarihi > "_s + sqlServer().daysAgo(60)),
        u"SELECT "_s + sqlServer().dateTimeLiteral(QDateTime::currentDateTime()),
        u"SELECT "_s + sqlServer().textLiteral(u"Çocukların Doğumgünü'"_s) + u", "_s +
            sqlServer().dayOf(u"kayit_tarihi"_s) + u" FROM tbKSNListe"_s,
        sqlServer().listDatabasesSql(),
        u"SELECT * FROM "_s + sqlServer().quoteIdentifier(u"vwKSNOzelGun"_s) +
            u" v WHERE v.tur = :tur AND "_s + sqlServer().monthAndDayOf(u"v.tarih"_s) +
            u" IN (:gun0, :gun1)"_s,
        // Not here: "SET DATEFORMAT dmy", a plain T-SQL SET option that sqlfluff 1.4.5's grammar lacks.
    };
    // No value means the parser could not be run; an empty string means every statement parsed.
    const std::optional<QString> problems = tsqlParseProblems(statements);
    if (!problems)
        GTEST_SKIP() << "sqlfluff is not installed";
    EXPECT_TRUE(problems->isEmpty()) << problems->toStdString();
}

TEST(SqlDialect, SqliteTexts)
{
    // SQLite quotes with double quotes, puts RETURNING after VALUES and LIMIT at the end instead
    // of TOP, drops the N prefix and needs no date-format statement.
    EXPECT_EQ(sqlite().insertReturning(u"tbKSNListe"_s, {u"gsm"_s}, u"id"_s),
              u"INSERT INTO \"tbKSNListe\" (\"gsm\") VALUES (:gsm) RETURNING \"id\""_s);
    EXPECT_EQ(sqlite().insertReturning(u"tbKSNListe"_s, {}, u"id"_s),
              u"INSERT INTO \"tbKSNListe\" DEFAULT VALUES RETURNING \"id\""_s);
    EXPECT_EQ(sqlite().selectTop(5000, u"id FROM t ORDER BY id"_s),
              u"SELECT id FROM t ORDER BY id LIMIT 5000"_s);
    EXPECT_EQ(sqlite().quoteIdentifier(u"Sayfa 1\""_s), u"\"Sayfa 1\"\"\""_s);
    EXPECT_TRUE(sqlite().dayMonthYearStatement().isEmpty());
    EXPECT_EQ(sqlite().textLiteral(u"Arvi'ye İletildi"_s), u"'Arvi''ye İletildi'"_s);
    // The first 10 characters of stored ISO text are the YYYY-MM-DD date.
    EXPECT_EQ(sqlite().dayOf(u"kayit_tarihi"_s), u"substr(kayit_tarihi, 1, 10)"_s);
}

TEST(SqlDialect, SqliteMonthAndDayOfAStoredDateTime)
{
    TestDatabase db;
    // monthAndDayOf must work on stored ISO text: 2027-02-28 gives 228, 1980-12-13 gives 1213, and
    // the leap day 1996-02-29 gives 229.
    for (const auto &[stored, expected] :
         {std::pair(u"2027-02-28 00:00:00.000"_s, 228), std::pair(u"1980-12-13 10:30:00.000"_s, 1213),
          std::pair(u"1996-02-29 00:00:00.000"_s, 229)}) {
        EXPECT_EQ(db.connection()
                      .scalar(u"SELECT "_s + sqlite().monthAndDayOf(u":tarih"_s), {{u"tarih"_s, stored}})
                      .toInt(),
                  expected);
    }
}

TEST(SqlDialect, InsertIntoEmptyAddsOnlyTheFirstRow)
{
    TestDatabase db;
    Connection &con = db.connection();
    con.execute(u"CREATE TABLE t (id integer PRIMARY KEY AUTOINCREMENT, a int, b text)"_s);
    const QString insert = sqlite().insertIntoEmpty(u"t"_s, {u"a"_s, u"b"_s});

    // The first insert into the empty table affects one row. The second affects none because the
    // table is no longer empty, leaving id 1 with the first row's values as the only row.
    EXPECT_EQ(con.execute(insert, {{u"a"_s, 1}, {u"b"_s, u"bir"_s}}), 1);
    EXPECT_EQ(con.execute(insert, {{u"a"_s, 2}, {u"b"_s, u"iki"_s}}), 0);
    EXPECT_EQ(firstColumn(con, u"SELECT id || '|' || a || '|' || b FROM t"_s), QStringList{u"1|1|bir"_s});
}

TEST(SqlDialect, SqliteCellsTakeTheTypeTheirColumnDeclares)
{
    TestDatabase db;
    Connection &con = db.connection();
    // Declared column types decide how each cell reads back. A whole money amount reads as double
    // 12.0, 5000000000 as a 64-bit integer and bit as bool. Datetime text parses to QDateTime,
    // while text that is no number or date stays a string.
    con.execute(u"CREATE TABLE t (id int, n int, m money, b bit, d datetime)"_s);
    // Money holding a whole amount is stored as an integer; text that is not a number stays text.
    con.execute(u"INSERT INTO t VALUES (1, 5, 12, 1, '2013-03-05 14:30:00.000')"_s);
    con.execute(u"INSERT INTO t VALUES (2, 5000000000, 12.5, 0, 'not a date')"_s);
    con.execute(u"INSERT INTO t VALUES (3, NULL, 'abc', NULL, NULL)"_s);
    QueryDataSet rows(con);
    rows.setSql(u"SELECT n, m, b, d FROM t ORDER BY id"_s);
    rows.open();

    const struct
    {
        int row;
        int column;
        QVariant expected;
    } cases[] = {
        {0, 0, 5},
        {1, 0, 5000000000LL},
        {2, 0, QVariant(QMetaType::fromType<int>())},
        {0, 1, 12.0},
        {1, 1, 12.5},
        {2, 1, u"abc"_s},
        {0, 2, true},
        {1, 2, false},
        {2, 2, QVariant(QMetaType::fromType<bool>())},
        {0, 3, QDateTime(QDate(2013, 3, 5), QTime(14, 30))},
        {1, 3, u"not a date"_s},
        {2, 3, QVariant(QMetaType::fromType<QDateTime>())},
    };
    for (const auto &c : cases) {
        const QVariant actual = rows.value(c.row, c.column);
        // The type is compared even for NULL cells, which must still carry their column's declared
        // type.
        EXPECT_EQ(actual.metaType(), c.expected.metaType()) << c.row << ',' << c.column;
        EXPECT_EQ(actual.isNull(), c.expected.isNull()) << c.row << ',' << c.column;
        if (!c.expected.isNull()) {
            EXPECT_EQ(actual, c.expected) << c.row << ',' << c.column;
        }
    }
}

TEST(SqlDialect, ProviderNames)
{
    // An empty name, and one padded with space in another letter case, both mean SQL Server; an
    // unknown name throws DatabaseError.
    EXPECT_EQ(providerFromName(u""_s), Provider::SqlServer);
    EXPECT_EQ(providerFromName(u" SQL Server "_s), Provider::SqlServer);
    EXPECT_EQ(providerFromName(u"sqlite"_s), Provider::Sqlite);
    EXPECT_THROW(providerFromName(u"Oracle"_s), DatabaseError);
}

TEST(ConnectionString, ValuesInBracesEscapedForTheDriver)
{
    ConnectionParams params;
    params.server = u"srv\\ERP"_s;
    params.database = u"Winner"_s;
    params.user = u"sa"_s;
    params.password = u"p;w=1"_s;
    // Every value is braced so the semicolon and equals sign in the password stay inside it; the
    // FreeTDS string also sets the client charset and TDS version.
    EXPECT_EQ(Connection::sqlServerConnectionString(params, u"FreeTDS"_s),
              u"DRIVER={FreeTDS};SERVER={srv\\ERP};DATABASE={Winner};UID={sa};PWD={p;w=1};"
              "ClientCharset=UTF-8;TDS_Version=auto;"_s);

    params.password = u"a}b"_s;
    // For other drivers a closing brace inside a braced value is doubled.
    EXPECT_TRUE(Connection::sqlServerConnectionString(params, u"ODBC Driver 18 for SQL Server"_s)
                    .contains(u";PWD={a}}b};"_s));
    // FreeTDS ends a braced value at the first "}", so such a value goes unbraced.
    EXPECT_TRUE(Connection::sqlServerConnectionString(params, u"FreeTDS"_s).contains(u";PWD=a}b;"_s));
    // With both a closing brace and a semicolon, the value can neither be braced nor left bare for
    // FreeTDS, so it throws.
    params.password = u"a};b"_s;
    EXPECT_THROW(Connection::sqlServerConnectionString(params, u"FreeTDS"_s), DatabaseError);
}
