// A customer query's result of 200,000 rows of nine columns from a SQLite database: read with a bare
// QSqlQuery loop (the values dropped, or kept as a list per row), and run by the customer query frame into
// its result grid ("&Sorgula": rows read in the background, columns made afresh and sized to their
// content, the first paint). The frame's run is meant to stay within 1.5 times the bare loop, and the UI
// thread is never to go 50 ms without handling its events meanwhile (ui_stall_ms: the longest gap between
// the ticks of a 10 ms timer). A third takes the same way step by step; its counters tell where the time
// goes. The last is the same query as an automatic run of the agent: read, a message filled for every row,
// the run recorded and the 200,000 messages queued.
#include "BenchSqlite.h"
#include "db/Schema.h"
#include "gateway/SMSSenderUnit.h"
#include "platform/LocalTimeZone.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Statement.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "queries/MusteriFrame.h"
#include "queries/QuerySchedule.h"
#include "shell/FrameContext.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Customers = 200'000;

const QString Select =
    u"SELECT nMusteriID, sKodu, sAdi, sSoyadi, sCepTelefonu, dteDogumTarihi, sDepo, lBakiye, "
    "sSehir FROM tbMusteri"_s;

// The customers, made once per run in one transaction.
class Database
{
public:
    Database() : FConnection(u"bench"_s)
    {
        openEmptySqlite(FConnection, FFolder);
        FConnection.execute(
            u"CREATE TABLE tbMusteri (nMusteriID integer PRIMARY KEY, sKodu varchar(20), sAdi varchar(50), "
            "sSoyadi varchar(50), sCepTelefonu varchar(30), dteDogumTarihi datetime, "
            "sDepo char(4), lBakiye money, sSehir varchar(30))"_s);

        const QStringList names = {u"Ayşe"_s, u"Çağrı"_s, u"İpek"_s,   u"Işık"_s,  u"Mehmet"_s,
                                   u"Şule"_s, u"Ümit"_s,  u"Zeynep"_s, u"Öznur"_s, u"Gökhan"_s};
        const QStringList towns = {u"İstanbul"_s, u"Ankara"_s,    u"İzmir"_s, u"Bursa"_s,
                                   u"Antalya"_s,  u"Eskişehir"_s, u"Konya"_s, u"Adana"_s};
        const QDate first(1950, 1, 1);
        Transaction transaction(FConnection);
        Statement insert(FConnection,
                         u"INSERT INTO tbMusteri VALUES (:id, :kodu, :adi, :soyadi, :tel, :dogum, "
                         ":depo, :bakiye, :sehir)"_s);
        for (int i = 1; i <= Customers; ++i) {
            const int spread = int((quint64(i) * 2654435761u) % Customers);
            insert.execute({
                {u"id"_s, i},
                {u"kodu"_s, u"C%1"_s.arg(i, 6, 10, QLatin1Char('0'))},
                {u"adi"_s, names.at(spread % names.size())},
                {u"soyadi"_s, u"Soyadı %1"_s.arg(spread % 1000)},
                {u"tel"_s, u"05%1"_s.arg(300000000 + spread, 9, 10, QLatin1Char('0'))},
                {u"dogum"_s, first.addDays(spread % 20000).startOfDay()},
                {u"depo"_s, u"M%1"_s.arg(spread % 12, 3, 10, QLatin1Char('0'))},
                {u"bakiye"_s, double(spread % 500000) / 100.0 - 500.0},
                {u"sehir"_s, towns.at(spread % towns.size())},
            });
        }
        transaction.commit();

        // The query as the frame lists it.
        TablolariOlustur(FConnection);
        Statement query(FConnection, u"INSERT INTO tbKSNSorguListesi (adi, xml) VALUES (:adi, :xml)"_s);
        query.execute({{u"adi"_s, u"Tüm müşteriler"_s},
                       {u"xml"_s, QString(u"<?xml version=\"1.0\"?><OzelSorgu><SorguAdi>Tüm müşteriler"
                                          "</SorguAdi><Sorgu>"_s +
                                          Select + u"</Sorgu></OzelSorgu>"_s)}});
    }

    Connection &connection() { return FConnection; }

private:
    QTemporaryDir FFolder;
    Connection FConnection;
};

Connection &database()
{
    static Database instance;
    return instance.connection();
}

void BM_BareQuery(benchmark::State &state)
{
    Connection &con = database();
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery query(con.database());
        query.setForwardOnly(true);
        query.exec(Select);
        const int columns = query.record().count();
        rows = 0;
        while (query.next()) {
            for (int column = 0; column < columns; ++column) {
                QVariant value = query.value(column);
                benchmark::DoNotOptimize(value);
            }
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

// The same loop keeping what it reads, one list of values per row: the plain way to hold a result.
void BM_BareQueryKeptRows(benchmark::State &state)
{
    Connection &con = database();
    for (auto _ : state) {
        QSqlQuery query(con.database());
        query.setForwardOnly(true);
        query.exec(Select);
        const int columns = query.record().count();
        QList<QVariantList> rows;
        while (query.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int column = 0; column < columns; ++column)
                row.append(query.value(column));
            rows.append(std::move(row));
        }
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        rows.clear();
        state.ResumeTiming();
    }
}

// Adds the time since the last step to the counter `name`; the counters become milliseconds per iteration
// when the benchmark ends.
class StepTimes
{
public:
    explicit StepTimes(benchmark::State &state) : FState(state) { FClock.start(); }
    ~StepTimes()
    {
        for (auto &[name, counter] : FState.counters)
            counter = benchmark::Counter(counter.value, benchmark::Counter::kAvgIterations);
    }
    StepTimes(const StepTimes &) = delete;
    StepTimes &operator=(const StepTimes &) = delete;

    void restart() { FClock.restart(); }
    void step(const char *name)
    {
        FState.counters[name] += double(FClock.nsecsElapsed()) / 1e6;
        FClock.restart();
    }

private:
    benchmark::State &FState;
    QElapsedTimer FClock;
};

void BM_CustomerQueryFrameRun(benchmark::State &state)
{
    Connection &con = database();
    QtDialogs dialogs;
    TfrMusteri frame(FrameContext{con, con, dialogs});
    frame.resize(1200, 800);
    frame.show();
    QApplication::processEvents();
    // The longest time between two ticks of a timer due every 10 ms.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    qint64 rows = 0;
    for (auto _ : state) {
        sinceTick.start();
        ticks.start(10);
        frame.btnSorgulaClick();
        while (frame.isQueryRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The view's delayed layout and its first paint.
        QApplication::processEvents();
        ticks.stop();
        longestGap = qMax(longestGap, sinceTick.elapsed());
        rows = frame.qrySorgu->rowCount();
    }
    state.counters["rows"] = double(rows);
    state.counters["ui_stall_ms"] = double(longestGap);
}

void BM_QueryIntoGridStepByStep(benchmark::State &state)
{
    Connection &con = database();
    QtDialogs dialogs;
    DataGrid grid(dialogs, u"tvSorgu"_s);
    grid.resize(1200, 800);
    grid.show();
    StepTimes times(state);
    for (auto _ : state) {
        times.restart();
        auto data = std::make_unique<QueryDataSet>(con);
        QueryResult result = readQuery(con, Select);
        times.step("read_ms");
        // As the frame does: the columns first, then the rows.
        grid.setDataSet(data.get());
        grid.clearColumns();
        QList<GridColumn> columns;
        for (const DataField &field : result.fields)
            columns.append({field.name, {}, {}});
        grid.addColumns(columns);
        times.step("columns_ms");
        data->setSql(Select);
        data->open(std::move(result));
        times.step("open_ms");
        grid.fitColumnsToContents();
        times.step("fit_ms");
        // The view's delayed layout and its first paint.
        QApplication::processEvents();
        times.step("events_ms");
        state.PauseTiming();
        grid.setDataSet(nullptr);
        data.reset();
        state.ResumeTiming();
    }
}

void BM_ScheduledRun(benchmark::State &state)
{
    Connection &con = database();
    QuerySchedule schedule;
    schedule.period = 1;
    schedule.saat = QTime(0, 0);
    schedule.phoneField = u"sCepTelefonu"_s;
    schedule.xml = u"<OzelSorgu><Sorgu>"_s + Select + u"</Sorgu></OzelSorgu>"_s;
    schedule.mesaj =
        u"Sayın {{sAdi}} {{sSoyadi}}, {{lBakiye}} TL bakiyeniz {{dteDogumTarihi}} doğum gününüzde "
        "iki katına çıkıyor!"_s;
    con.execute(u"INSERT INTO tbKSNSorguListesi (adi, otomatik_calistir, period, period_birim) "
                "VALUES ('Zamanlı', 1, 1, 1)"_s);
    schedule.id = con.scalar(u"SELECT max(id) FROM tbKSNSorguListesi"_s).toInt();
    TSMSGonder sender(con, TSMSAyarlari());
    qint64 queued = 0;
    for (auto _ : state) {
        queued = queueScheduledRun(sender, schedule, QDateTime::currentDateTime(), QLocale())
                     .value_or(ScheduledRun{-1, 0, {}})
                     .queued;
        state.PauseTiming();
        con.execute(u"UPDATE tbKSNSorguListesi SET son_gonderme_tarihi = NULL"_s);
        con.execute(u"DELETE FROM tbKSNListe"_s);
        state.ResumeTiming();
    }
    state.counters["messages"] = double(queued);
}

} // namespace

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareQueryKeptRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CustomerQueryFrameRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueryIntoGridStepByStep)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScheduledRun)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // As the program does at start-up.
    pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Built before the first measurement.
    database();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
