// One round of the automatic rules over the demo ERP grown to 200,000 customers and 1,000,000 purchases over
// a year (SQLite), every rule switched on and due: the special days of all customers, the instalments, the
// overdue debts, today's purchases, the prepaid orders and the stores' turnover are read, filled, reviewed,
// queued and recorded. Beside it a bare SELECT COUNT(*) over the purchases view and over the special days
// view; the round is meant to stay within 3 times the purchases' count. Counters: the messages queued, and
// the peak memory of the process during the measured runs (MB).
#include "BenchSqlite.h"
#include "DemoData.h"
#include "DemoRules.h"
#include "db/Schema.h"
#include "platform/data/Connection.h"
#include "rules/RuleRound.h"
#include "support/PeakMemory.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Customers = 200'000;
constexpr int Purchases = 1'000'000;
constexpr int Days = 365;

// The demo ERP, made once per run.
class Database
{
public:
    Database() : FConnection(u"bench"_s), FNow(QDateTime::currentDateTime())
    {
        openEmptySqlite(FConnection, FFolder);
        TablolariOlustur(FConnection);
        createDemoErpTables(FConnection, Customers);
        createDemoRuleFacts(FConnection, FNow.date(), Purchases, Days);
        switchDemoRulesOn(FConnection);
    }

    Connection &connection() { return FConnection; }
    const QDateTime &now() const { return FNow; }

    // Forgets every run and every message, so that the next round finds all its rules due again.
    void forgetRuns()
    {
        for (const QString &sql :
             {u"DELETE FROM tbKSNListe"_s, u"DELETE FROM tbKSNAlisverisGonderilen"_s,
              u"DELETE FROM tbKSNOnOdemeliSiparisGonderilen"_s, u"DELETE FROM tbKSNSonKontrol"_s})
            FConnection.execute(sql);
    }

private:
    QTemporaryDir FFolder;
    Connection FConnection;
    QDateTime FNow;
};

Database &database()
{
    static Database db;
    return db;
}

void BM_RuleRound(benchmark::State &state)
{
    Database &db = database();
    TSMSGonder sender(db.connection(), TSMSAyarlari{});
    int messages = 0;
    resetPeakMemory();
    for (auto _ : state) {
        state.PauseTiming();
        db.forgetRuns();
        state.ResumeTiming();
        messages = 0;
        for (const RuleOutcome &outcome : runRuleRound(sender, db.now().addSecs(1), RuleRoundMode::Queue)) {
            if (outcome.state != RuleOutcome::State::Queued)
                state.SkipWithError(outcome.logLine().toUtf8().constData());
            messages += outcome.messages;
        }
    }
    state.counters["messages"] = messages;
    state.counters["peak_MB"] = peakMemoryMb();
}

void BM_CountView(benchmark::State &state, const QString &view)
{
    Connection &erp = database().connection();
    qint64 rows = 0;
    resetPeakMemory();
    for (auto _ : state)
        rows = erp.scalar(u"SELECT COUNT(*) FROM "_s + view).toLongLong();
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

BENCHMARK(BM_RuleRound)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_CountView, purchases, u"vwKSNAlisVeris"_s)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_CountView, special_days, u"vwKSNOzelGun"_s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
