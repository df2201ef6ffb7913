// Reading a 100,000-row table of ten columns from an ODBC data source (SQLite through its ODBC driver), as
// "ODBC Bağlantısından Mesaj Gönder" does, against a bare loop of the C API over the same table that fetches
// every row and takes every value as UTF-16 text into one buffer. Counter "over_bare": the reader's processor
// time over the bare loop's in this run (processor time, as the machine may be shared).
#include "platform/BackgroundJob.h"
#include "platform/LocalTimeZone.h"
#include "platform/Utf8Locale.h"
#include "platform/data/MemTable.h"
#include "platform/odbc/OdbcConnection.h"
#include "sources/ExternalImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sql.h>
#include <sqlext.h>

namespace {

const QString DataSource = QStringLiteral("Bench Verisi");
const OdbcTable Table{{}, {}, QStringLiteral("Müşteri Listesi")};
double gBareSeconds = 0;

// The table in a SQLite file, and unixODBC's configuration pointing at it.
void prepare(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("bench.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "CREATE TABLE [Müşteri Listesi] (no INTEGER, adi TEXT, soyadi TEXT, gsm INTEGER, "
            "sehir TEXT, dogum DATE, kayit TIMESTAMP, puan DOUBLE, tutar DECIMAL(12,2), notlar TEXT)"));
        q.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO [Müşteri Listesi] SELECT i, 'Müşteri ' || i, 'Öztürk', 905320000000 + i, "
            "CASE i % 3 WHEN 0 THEN 'İstanbul' WHEN 1 THEN 'Ankara' ELSE 'İzmir' END, "
            "date('1970-01-01', '+' || (i % 15000) || ' days'), datetime('2024-01-01', '+' || i || ' "
            "minutes'), "
            "i * 1.25, (i % 1000) / 4.0, 'not ' || i FROM n"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    QFile odbcinst(folder.filePath(QStringLiteral("odbcinst.ini")));
    odbcinst.open(QIODevice::WriteOnly);
    odbcinst.write("[SQLite3]\nDriver=libsqlite3odbc.so\n");
    QFile odbc(folder.filePath(QStringLiteral("odbc.ini")));
    odbc.open(QIODevice::WriteOnly);
    odbc.write((u'[' + DataSource + u"]\nDriver=SQLite3\nDatabase=" + path + u'\n').toUtf8());
    qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
    qputenv("ODBCINI", QFile::encodeName(folder.filePath(QStringLiteral("user-odbc.ini"))));
}

void BM_BareFetch100000Rows(benchmark::State &state)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    QByteArray dsn = DataSource.toUtf8();
    SQLConnect(dbc, reinterpret_cast<SQLCHAR *>(dsn.data()), SQL_NTS, nullptr, 0, nullptr, 0);
    const std::u16string sql = u"SELECT * FROM \"Müşteri Listesi\"";
    const std::clock_t started = std::clock();
    for (auto _ : state) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(sql.c_str())), SQL_NTS);
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        SQLWCHAR buffer[1024];
        SQLLEN indicator = 0;
        qint64 rows = 0;
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            for (SQLUSMALLINT column = 1; column <= columns; ++column)
                SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            ++rows;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        benchmark::DoNotOptimize(rows);
        state.counters["rows"] = double(rows);
    }
    gBareSeconds = double(std::clock() - started) / CLOCKS_PER_SEC / double(state.iterations());
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void BM_ReaderIntoImport100000Rows(benchmark::State &state)
{
    OdbcConnection connection;
    connection.connect(DataSource, {}, {});
    std::clock_t spent = 0;
    for (auto _ : state) {
        const std::clock_t started = std::clock();
        auto mdtImport = std::make_unique<MemTable>();
        JobControl control;
        ExternalImport::loadTable(*mdtImport, *connection.readTable(Table, control));
        benchmark::DoNotOptimize(mdtImport->rowCount());
        spent += std::clock() - started;
        state.counters["rows"] = mdtImport->rowCount();
        // Freeing the table is not part of the load.
        state.PauseTiming();
        mdtImport.reset();
        state.ResumeTiming();
    }
    const double seconds = double(spent) / CLOCKS_PER_SEC / double(state.iterations());
    if (gBareSeconds > 0)
        state.counters["over_bare"] = seconds / gBareSeconds;
}

} // namespace

// The bare loop first: the reader's counter compares with it.
BENCHMARK(BM_BareFetch100000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReaderIntoImport100000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    pinLocalTimeZone(); // as the program does at start-up
    QCoreApplication app(argc, argv);
    useUtf8CharacterType();
    const QTemporaryDir folder;
    prepare(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
