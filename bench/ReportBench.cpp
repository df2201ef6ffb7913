// Both reports over 1,000,000 messages recorded over 180 days, with their delivery reports, in a SQLite
// database: "Güncelle" of the summary report (counts, chart, delivery rates, reasons of refusal) and of
// the detail report, for the last 7 and the last 60 days and, for the summary, all time, each measured up
// to a grid that has laid out and painted. Targets: the summary under 1 s, the 7-day detail under 2 s.
// The detail of 60 days holds more than it lists: it reads its newest rows and counts the rest. Counters:
// the rows shown and the peak memory of the process (MB).
#include "BenchSqlite.h"
#include "DemoHistory.h"
#include "db/Schema.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "reports/DetayRaporFrame.h"
#include "reports/OzetRaporFrame.h"
#include "reports/ReportToolBar.h"
#include "shell/FrameContext.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Messages = 1'000'000;
constexpr int Days = 180;

double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The messages, made once per run.
class Database
{
public:
    Database() : FConnection(u"bench"_s)
    {
        openEmptySqlite(FConnection, FFolder);
        TablolariOlustur(FConnection);
        addMessageHistory(FConnection, Messages, Days, QDateTime::currentDateTime());
    }

    Connection &connection() { return FConnection; }

private:
    QTemporaryDir FFolder;
    Connection FConnection;
};

Database &database()
{
    static Database db;
    return db;
}

class NoDialogs final : public Dialogs
{
public:
    void information(const QString &) override {}
    void information(const QString &, const QString &) override {}
    bool question(const QString &) override { return false; }
    Answer questionOrCancel(const QString &) override { return Answer::Cancel; }
    void error(const QString &) override {}
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    int exec(QDialog &) override { return 0; }
};

// Opens the frame on `kind`, then measures "Güncelle" up to a painted grid.
template <class TFrame>
void measure(benchmark::State &state, ReportToolBar *const TFrame::*bar, DataGrid *const TFrame::*grid,
             QueryDataSet *const TFrame::*rows)
{
    NoDialogs dialogs;
    const FrameContext context{database().connection(), database().connection(), dialogs};
    TFrame frame(context);
    frame.resize(1280, 800);
    frame.show();
    ReportToolBar &toolBar = *(frame.*bar);
    toolBar.cbbDonem->setCurrentIndex(toolBar.cbbDonem->findData(int(state.range(0))));
    QApplication::processEvents();
    for (auto _ : state) {
        toolBar.btnGuncelle->click();
        (frame.*grid)->view()->viewport()->repaint();
        QApplication::processEvents();
    }
    state.counters["rows"] = (frame.*rows)->rowCount();
    state.counters["peak_MB"] = peakMemoryMb();
}

void BM_SummaryReport(benchmark::State &state)
{
    measure<TfrOzetRapor>(state, &TfrOzetRapor::bmOzetRaporBar, &TfrOzetRapor::tvOzetRapor,
                          &TfrOzetRapor::qryOzetRapor);
}

void BM_DetailReport(benchmark::State &state)
{
    measure<TfrDetayRapor>(state, &TfrDetayRapor::bmDetayRaporBar, &TfrDetayRapor::tvDetayRapor,
                           &TfrDetayRapor::qryDetayRapor);
}

} // namespace

BENCHMARK(BM_SummaryReport)
    ->Arg(int(PeriodKind::Last7Days))
    ->Arg(int(PeriodKind::Last60Days))
    ->Arg(int(PeriodKind::AllTime))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_DetailReport)
    ->Arg(int(PeriodKind::Last7Days))
    ->Arg(int(PeriodKind::Last60Days))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
