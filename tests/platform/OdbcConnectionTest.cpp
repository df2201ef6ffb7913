/*
 * Tests OdbcConnection and odbcDataSources against SQLite data sources that OdbcSetup registers.
 * TestDatabase gives the database file. SetUp registers a system data source over the test
 * database. Each test fills that database through TestDatabase's own connection, then connects
 * over ODBC and reads with readTable. readTable returns no value when cancelled and throws
 * DatabaseError on failure. The checks cover column types and values, long texts, name quoting,
 * user and password handling, connection errors, login time-outs and progress reports.
 */
#include "platform/odbc/OdbcConnection.h"

#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/ImportLimits.h"
#include "platform/odbc/OdbcDataSources.h"
#include "support/OdbcSetup.h"
#include "support/TestDatabase.h"

#include <QTcpServer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// GoogleTest uses these PrintTo overloads to show QString and QVariant values in failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Qt's namespace macros put this overload where QVariant lives, so lookup by the argument's type
// finds it. left(40) keeps long values short.
QT_BEGIN_NAMESPACE
static void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << value.typeName() << ' ' << value.toString().left(40).toStdString();
}
QT_END_NAMESPACE

namespace {

QStringList names(const QList<OdbcDataSource> &sources)
{
    QStringList result;
    for (const OdbcDataSource &source : sources)
        result << source.name + u'=' + source.driver;
    return result;
}

QStringList displayNames(const QList<OdbcTable> &tables)
{
    QStringList result;
    for (const OdbcTable &table : tables)
        result << table.displayName();
    return result;
}

// Returns the DatabaseError message, or an empty string when nothing was thrown. Other exceptions
// pass through.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return {};
}

class OdbcConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name has a space and Turkish letters, and the other tests connect by it.
        odbc.addSqlite(OdbcScope::System, u"Dükkan Verisi"_s, db.folder() + u"/test.db"_s);
    }

    // Reads with a fresh JobControl that is never cancelled, so a missing result fails the
    // expectation. A DatabaseError passes up to the caller, which errorOf relies on.
    OdbcTableRows read(const OdbcTable &table)
    {
        JobControl control;
        std::optional<OdbcTableRows> rows = con.readTable(table, control);
        EXPECT_TRUE(rows.has_value());
        // An empty OdbcTableRows lets the test go on after a failed expectation.
        return rows ? *rows : OdbcTableRows{};
    }

    OdbcSetup odbc;
    TestDatabase db;
    // Members are destroyed in reverse order, so the connection goes before the database and then
    // the data sources.
    OdbcConnection con;
};

TEST_F(OdbcConnectionTest, DataSourcesOfEachScopeWithTheirDrivers)
{
    odbc.addSqlite(OdbcScope::User, u"Şube"_s, u"/yok.db"_s);
    odbc.addDataSource(OdbcScope::User, u"Merkez"_s, u"FreeTDS"_s);
    // Each scope lists only its own sources, in the order they were added, with their drivers.
    EXPECT_EQ(names(odbcDataSources(OdbcScope::User)), (QStringList{u"Şube=SQLite3"_s, u"Merkez=FreeTDS"_s}));
    EXPECT_EQ(names(odbcDataSources(OdbcScope::System)), QStringList{u"Dükkan Verisi=SQLite3"_s});
}

TEST_F(OdbcConnectionTest, ValuesKeepTheirTypesExactly)
{
    const QString longText = QString(u"Çağrı "_s).repeated(400);
    db.connection().execute(
        u"CREATE TABLE [Müşteri Listesi] (no INTEGER, adi VARCHAR(40), tutar DECIMAL(12,2), "
        u"tarih DATE, zaman TIMESTAMP, oran DOUBLE, saat TIME, notlar TEXT)"_s);
    db.connection().execute(
        u"INSERT INTO [Müşteri Listesi] VALUES (905321234567, 'Ayşe Işık', 0.50, '2024-02-29', "
        u"'2024-02-29 13:45:10.250', 1.5, '08:30:00', :long)"_s,
        {{u"long"_s, longText}});
    db.connection().execute(
        u"INSERT INTO [Müşteri Listesi] VALUES (-9223372036854775807, NULL, -12345678901234.5, "
        u"NULL, NULL, NULL, NULL, '')"_s);
    // SQLite keeps text that is no number or date in any column: it comes back as text.
    db.connection().execute(u"INSERT INTO [Müşteri Listesi] (no, tarih, zaman, oran, saat) "
                            u"VALUES ('0532 111 22 33', '29.02.2024', 'dün', 'çok', 'öğlen')"_s);
    con.connect(u"Dükkan Verisi"_s, {}, {});

    const OdbcTableRows rows = read({{}, {}, u"Müşteri Listesi"_s});
    const QVariantList values = rows.cells.toList();
    QStringList fields;
    for (const DataField &field : rows.fields)
        fields << field.name + u':' + QString::fromLatin1(QMetaType(field.type).name());
    // The DECIMAL column comes back as QString, which keeps the values in the text form shown
    // below.
    EXPECT_EQ(fields,
              (QStringList{u"no:qlonglong"_s, u"adi:QString"_s, u"tutar:QString"_s, u"tarih:QDate"_s,
                           u"zaman:QDateTime"_s, u"oran:double"_s, u"saat:QTime"_s, u"notlar:QString"_s}));
    // Three rows of eight cells, flattened row by row, so the second row starts at index 8 and the
    // third at 16.
    ASSERT_EQ(values.size(), 3 * 8);
    EXPECT_EQ(values.mid(0, 8), (QVariantList{905321234567LL, u"Ayşe Işık"_s, u"0.5"_s, QDate(2024, 2, 29),
                                              QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250)), 1.5,
                                              QTime(8, 30), longText}));
    EXPECT_EQ(values.at(8), QVariant(-9223372036854775807LL));
    EXPECT_EQ(values.at(10), QVariant(u"-12345678901234.5"_s));
    // These are the cells of the second row that were inserted as NULL.
    for (int column : {9, 11, 12, 13, 14})
        EXPECT_TRUE(values.at(column).isNull()) << column;
    // The empty text stays an empty string and is not turned into null.
    EXPECT_EQ(values.at(15), QVariant(u""_s));
    EXPECT_FALSE(values.at(15).isNull());
    const QVariant nullText(QMetaType(QMetaType::QString));
    // The third row reads as text even in its number, date, time and double columns. The adi and
    // tutar cells, which were not given, are typed null texts.
    EXPECT_EQ(values.mid(16, 7), (QVariantList{u"0532 111 22 33"_s, nullText, nullText, u"29.02.2024"_s,
                                               u"dün"_s, u"çok"_s, u"öğlen"_s}));
}

// Long texts come whole up to the longest a workbook cell holds, whatever the piece sizes; a longer one
// refuses the table by its row and column, at once whatever its length.
TEST_F(OdbcConnectionTest, LongTextsAreReadWholeUpToTheCellLimit)
{
    db.connection().execute(u"CREATE TABLE Liste (no INTEGER, notlar TEXT)"_s);
    // Lengths on both sides of 1024 and 2048, and one exactly at the cell limit.
    const QList<qsizetype> lengths = {1023, 1024, 1025, 2047, 2048, 4096, ImportLimits::CellCharacters};
    // The last character differs from the rest, so a lost or repeated tail changes the text.
    const auto text = [](qsizetype length) -> QString { return u"ğ"_s.repeated(length - 1) + u"x"_s; };
    for (qsizetype i = 0; i < lengths.size(); ++i)
        db.connection().execute(u"INSERT INTO Liste VALUES (:no, :notlar)"_s,
                                {{u"no"_s, QVariant(i)}, {u"notlar"_s, text(lengths[i])}});
    con.connect(u"Dükkan Verisi"_s, {}, {});
    const OdbcTableRows rows = read({{}, {}, u"Liste"_s});
    ASSERT_EQ(rows.cells.rowCount(), lengths.size());
    for (qsizetype i = 0; i < lengths.size(); ++i)
        EXPECT_EQ(rows.cells.value(int(i), 1), text(lengths[i])) << lengths[i];

    // One character over the limit, and a far longer text: both must fail with the same message.
    for (const qsizetype length : {ImportLimits::CellCharacters + 1, qsizetype(10) << 20}) {
        db.connection().execute(u"DELETE FROM Liste"_s);
        db.connection().execute(u"INSERT INTO Liste VALUES (1, 'kısa'), (2, :notlar)"_s,
                                {{u"notlar"_s, QString(length, u'a')}});
        // The error names the second row and the column, so the short first row was read before
        // the long value stopped the read.
        EXPECT_EQ(
            errorOf([this] {
                read({{}, {}, u"Liste"_s});
            }),
            u"Tablo okunamadı (Liste): 2. satır, \"notlar\" sütunu: 32767 karakterden uzun bir değer var"_s)
            << length;
    }
}

TEST_F(OdbcConnectionTest, TablesAndViewsAreListedAndReadByTheirQuotedNames)
{
    // A name with a space, a keyword, a name holding a double quote, a plain name, and a view over
    // the plain table.
    for (const QString &sql :
         {u"CREATE TABLE [Müşteri Listesi] (gsm TEXT)"_s, u"CREATE TABLE [select] (gsm TEXT)"_s,
          u"CREATE TABLE [a\"b] (gsm TEXT)"_s, u"CREATE TABLE Liste (gsm TEXT)"_s,
          u"CREATE VIEW [Güncel Görünüm] AS SELECT gsm || '!' AS gsm FROM Liste"_s,
          u"INSERT INTO [Müşteri Listesi] VALUES ('1')"_s, u"INSERT INTO [select] VALUES ('2')"_s,
          u"INSERT INTO [a\"b] VALUES ('3')"_s, u"INSERT INTO Liste VALUES ('4')"_s})
        db.connection().execute(sql);
    con.connect(u"Dükkan Verisi"_s, {}, {});
    const QList<OdbcTable> tables = con.tables();
    // Tables and the view are listed in the order they were created.
    EXPECT_EQ(displayNames(tables),
              (QStringList{u"Müşteri Listesi"_s, u"select"_s, u"a\"b"_s, u"Liste"_s, u"Güncel Görünüm"_s}));
    // Each part is put in double quotes with inner quotes doubled, and catalog, schema and name
    // are joined with dots.
    EXPECT_EQ(con.quotedName({{}, {}, u"a\"b"_s}), u"\"a\"\"b\""_s);
    EXPECT_EQ(con.quotedName({u"Kat"_s, u"dbo"_s, u"Liste"_s}), u"\"Kat\".\"dbo\".\"Liste\""_s);
    QStringList values;
    for (const OdbcTable &table : tables)
        values << read(table).cells.value(0, 0).toString();
    EXPECT_EQ(values, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"4!"_s}));

    // A name that is no table is an error, not another table.
    const QString error = errorOf([this] { read({{}, {}, u"Liste\" UNION SELECT 1 --"_s}); });
    EXPECT_TRUE(error.startsWith(u"Tablo okunamadı (Liste\" UNION SELECT 1 --): "_s)) << error.toStdString();

    // Column names the driver gives whole or cuts to the same text are told apart, so the mapping never
    // takes one column for another.
    const QString first = QString(299, u'a') + u'1';
    const QString second = QString(299, u'a') + u'2';
    db.connection().execute(u"CREATE TABLE Uzun ([%1] TEXT, [%2] TEXT)"_s.arg(first, second));
    db.connection().execute(u"INSERT INTO Uzun VALUES ('05321234567', '05331234567')"_s);
    const OdbcTableRows rows = read({{}, {}, u"Uzun"_s});
    ASSERT_EQ(rows.fields.size(), 2);
    const QString a = rows.fields.at(0).name;
    const QString b = rows.fields.at(1).name;
    EXPECT_NE(a.toCaseFolded(), b.toCaseFolded());
    EXPECT_TRUE(first.startsWith(a)) << a.size();
    // The second name is either whole or the first name with " (2)" added.
    EXPECT_TRUE(b == second || b == a + u" (2)"_s) << b.toStdString();
    EXPECT_EQ(rows.cells.toList(), (QVariantList{u"05321234567"_s, u"05331234567"_s}));
}

TEST_F(OdbcConnectionTest, UserAndPasswordCannotAddConnectionAttributes)
{
    TestDatabase other(u"other.db"_s);
    other.connection().execute(u"CREATE TABLE Liste (gsm TEXT)"_s);
    other.connection().execute(u"INSERT INTO Liste VALUES ('başka')"_s);
    db.connection().execute(u"CREATE TABLE Liste (gsm TEXT)"_s);
    db.connection().execute(u"INSERT INTO Liste VALUES ('doğru')"_s);
    // This text is passed as both user and password. The read must still come from the registered
    // database, not from the other file.
    const QString hostile = u"x;Database="_s + other.folder() + u"/other.db"_s;
    con.connect(u"Dükkan Verisi"_s, hostile, hostile);
    EXPECT_EQ(read({{}, {}, u"Liste"_s}).cells.toList(), QVariantList{u"doğru"_s});
}

TEST_F(OdbcConnectionTest, ConnectionFailuresCarryTheDriverManagersText)
{
    const QString error = errorOf([this] { con.connect(u"Yok"_s, u"kullanici"_s, u"parola"_s); });
    // The driver manager's message is passed on as it is, and the connection stays closed.
    EXPECT_EQ(error,
              u"[unixODBC][Driver Manager]Data source name not found and no default driver specified"_s);
    EXPECT_FALSE(con.isConnected());
}

TEST_F(OdbcConnectionTest, ASilentServerEndsTheLoginAtTheTimeOut)
{
    QTcpServer silent; // accepts connections and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    odbc.addDataSource(OdbcScope::User, u"Sessiz"_s, u"FreeTDS"_s,
                       {u"Server=127.0.0.1"_s, u"Port=%1"_s.arg(silent.serverPort()), u"TDS_Version=7.4"_s});
    // The last argument gives the login time-out. The server never answers, so connect must end
    // with an error and stay disconnected.
    const QString error = errorOf([this] { con.connect(u"Sessiz"_s, u"sa"_s, u"parola"_s, 1); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(con.isConnected());
}

TEST_F(OdbcConnectionTest, ProgressIsReportedAndACancelStopsTheRead)
{
    db.connection().execute(u"CREATE TABLE Liste (no INTEGER, gsm TEXT)"_s);
    // A recursive CTE inserts rows 1 to 100000, so the last row's text is 905 followed by
    // 320000000 + 100000.
    db.connection().execute(
        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        u"INSERT INTO Liste SELECT i, '905' || (320000000 + i) FROM n"_s);
    con.connect(u"Dükkan Verisi"_s, {}, {});

    QList<qint64> reports;
    JobControl counting([&reports](qint64 done, qint64 total) {
        // Unknown until the end.
        EXPECT_TRUE(total == 0 || total == done);
        reports << done;
    });
    const std::optional<OdbcTableRows> rows = con.readTable({{}, {}, u"Liste"_s}, counting);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->cells.rowCount(), 100000);
    EXPECT_EQ(rows->cells.value(99999, 0), QVariant(100000LL));
    EXPECT_EQ(rows->cells.value(99999, 1), QVariant(u"905320100000"_s));
    // Reports come at a bounded rate, counting up; the first after the first step, the last at the end.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    // The first report comes after 1000 rows and the last after all 100000.
    EXPECT_EQ(reports.first(), 1000);
    EXPECT_EQ(reports.last(), 100000);

    JobControl cancelling;
    // Cancelled before the read starts, so readTable returns no value.
    cancelling.cancel();
    EXPECT_FALSE(con.readTable({{}, {}, u"Liste"_s}, cancelling).has_value());
}

} // namespace
