// The data grid at a million rows of ten columns: sorting on text, numbers and date-times (the first
// sort of a column after its values changed, and sorting it again the other way), grouping by a column of
// about 100 values, walking the data rows in display order, and the view laying out every row of an
// expanded grid. Memory is reported as counters (MB): the data set's
// rows, what the grid's models add, and the peak of the process.
#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridRowsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int Rows = 1'000'000;

enum Column
{
    Id,
    Ad,
    Soyad,
    Sehir,
    Gsm,
    Tutar,
    Adet,
    Gun,
    Kayit,
    Aktif
};

double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double residentMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Customers as a query returns them: each name its own string, surnames and towns repeating. The values
// are laid out row-major, as the data set keeps them, so filling it holds no second copy.
QList<QVariant> customers()
{
    QStringList surnames, towns;
    for (int i = 0; i < 1000; ++i)
        surnames << QStringLiteral("Soyadı%1").arg(i * 7919 % 1000);
    const QStringList names = {QStringLiteral("Ayşe"),  QStringLiteral("Çağrı"),  QStringLiteral("İpek"),
                               QStringLiteral("Işık"),  QStringLiteral("Mehmet"), QStringLiteral("Şule"),
                               QStringLiteral("Ümit"),  QStringLiteral("Zeynep"), QStringLiteral("Öznur"),
                               QStringLiteral("Gökhan")};
    for (int i = 0; i < 100; ++i)
        towns << QStringLiteral("Şehir %1").arg(i * 37 % 100);
    QList<QVariant> values;
    values.reserve(qsizetype(Rows) * (Aktif + 1));
    const QDate first(2020, 1, 1);
    for (int i = 0; i < Rows; ++i) {
        const int spread = int((quint64(i) * 2654435761u) % Rows);
        values << i << QString(names.at(spread % 10) + QStringLiteral(" %1").arg(spread))
               << surnames.at(spread % 1000) << towns.at(spread % 100) << 905300000000LL + spread
               << double(spread % 100000) / 100.0 << spread % 50 << first.addDays(spread % 1500)
               << QDateTime(first.addDays(spread % 1500), QTime(0, 0).addSecs(spread % 86400)) << spread % 2;
    }
    return values;
}

struct Grid
{
    Grid()
    {
        QElapsedTimer clock;
        clock.start();
        const double before = residentMemoryMb();
        table.setFields({{QStringLiteral("id"), QMetaType::Int},
                         {QStringLiteral("ad"), QMetaType::QString},
                         {QStringLiteral("soyad"), QMetaType::QString},
                         {QStringLiteral("sehir"), QMetaType::QString},
                         {QStringLiteral("gsm"), QMetaType::LongLong},
                         {QStringLiteral("tutar"), QMetaType::Double},
                         {QStringLiteral("adet"), QMetaType::Int},
                         {QStringLiteral("gun"), QMetaType::QDate},
                         {QStringLiteral("kayit"), QMetaType::QDateTime},
                         {QStringLiteral("aktif"), QMetaType::Int}});
        table.setValues(customers());
        dataSetMb = residentMemoryMb() - before;
        fillMs = double(clock.restart());
        for (const DataField &field : table.fields())
            model.addColumns({{field.name, {}, {}}});
        model.setDataSet(&table);
        const double models = residentMemoryMb();
        rows.setSourceModel(&model);
        modelsMb = residentMemoryMb() - models;
        attachMs = double(clock.elapsed());
    }

    MemTable table;
    DataSetModel model;
    GridRowsModel rows;
    double dataSetMb = 0;
    double modelsMb = 0;
    double fillMs = 0;   // making the rows and handing them to the data set
    double attachMs = 0; // the grid's models over them
};

Grid &grid()
{
    static Grid instance;
    return instance;
}

void report(benchmark::State &state)
{
    state.counters["data_set_MB"] = grid().dataSetMb;
    state.counters["models_MB"] = grid().modelsMb;
    state.counters["fill_ms"] = grid().fillMs;
    state.counters["attach_ms"] = grid().attachMs;
    state.counters["peak_MB"] = peakMemoryMb();
}

// A change of a row: the grid ranks the columns' values afresh at the next sort.
void touchRows()
{
    MemTable &table = grid().table;
    table.setCurrentRow(0);
    table.setValue(Id, table.value(0, Id));
    table.post();
}

void sortBy(benchmark::State &state, QList<GridRowsModel::SortKey> keys)
{
    GridRowsModel &rows = grid().rows;
    rows.setGroupColumns({});
    for (auto _ : state) {
        state.PauseTiming();
        rows.setSortOrder({});
        touchRows();
        state.ResumeTiming();
        rows.setSortOrder(keys);
    }
    report(state);
}

void BM_SortByUniqueText(benchmark::State &state)
{
    sortBy(state, {{Ad, Qt::AscendingOrder}});
}

void BM_SortByRepeatingText(benchmark::State &state)
{
    sortBy(state, {{Soyad, Qt::AscendingOrder}});
}

void BM_SortByNumber(benchmark::State &state)
{
    sortBy(state, {{Tutar, Qt::DescendingOrder}});
}

void BM_SortByDateTime(benchmark::State &state)
{
    sortBy(state, {{Kayit, Qt::AscendingOrder}});
}

void BM_SortByTwoColumns(benchmark::State &state)
{
    sortBy(state, {{Adet, Qt::AscendingOrder}, {Gsm, Qt::DescendingOrder}});
}

// A second click on a sorted header: the ranks are known.
void BM_SortAgainTheOtherWay(benchmark::State &state)
{
    GridRowsModel &rows = grid().rows;
    rows.setGroupColumns({});
    for (auto _ : state) {
        state.PauseTiming();
        rows.setSortOrder({{Ad, Qt::AscendingOrder}});
        state.ResumeTiming();
        rows.setSortOrder({{Ad, Qt::DescendingOrder}});
    }
    report(state);
}

void BM_GroupByTown(benchmark::State &state)
{
    GridRowsModel &rows = grid().rows;
    rows.setSortOrder({});
    for (auto _ : state) {
        state.PauseTiming();
        rows.setGroupColumns({});
        touchRows();
        state.ResumeTiming();
        rows.setGroupColumns({Sehir});
    }
    state.counters["groups"] = rows.rowCount();
    report(state);
}

// Grouping, then sorting within the groups, as restoring a layout does.
void BM_GroupByTownThenSortByDate(benchmark::State &state)
{
    GridRowsModel &rows = grid().rows;
    for (auto _ : state) {
        state.PauseTiming();
        rows.setGroupColumns({});
        rows.setSortOrder({});
        touchRows();
        state.ResumeTiming();
        rows.setGroupColumns({Sehir});
        rows.setSortOrder({{Kayit, Qt::DescendingOrder}});
    }
    report(state);
}

// Every data row in display order through the model, as a sender does: group by group, reading the
// phone number of each row.
void BM_WalkDataRowsInDisplayOrder(benchmark::State &state)
{
    GridRowsModel &rows = grid().rows;
    rows.setSortOrder({{Kayit, Qt::AscendingOrder}});
    rows.setGroupColumns({Sehir});
    qint64 visited = 0;
    for (auto _ : state) {
        visited = 0;
        const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            const int count = rows.rowCount(parent);
            for (int row = 0; row < count; ++row) {
                const QModelIndex index = rows.index(row, Gsm, parent);
                if (rows.rowKind(index) == GridRowsModel::GroupRow) {
                    walk(index.siblingAtColumn(0));
                } else if (rows.rowKind(index) == GridRowsModel::DataRow) {
                    benchmark::DoNotOptimize(index.data(Qt::EditRole));
                    ++visited;
                }
            }
        };
        walk({});
    }
    state.counters["rows"] = double(visited);
    report(state);
}

// The view lays out a million rows when every group of a grouped grid is expanded.
void BM_ViewExpandsAllGroups(benchmark::State &state)
{
    QtDialogs dialogs;
    DataGrid view(dialogs, QStringLiteral("tvBench"));
    for (const DataField &field : grid().table.fields())
        view.addColumn(field.name);
    view.setDataSet(&grid().table);
    view.setGroupedBy({QStringLiteral("sehir")});
    view.resize(1200, 800);
    view.show();
    for (auto _ : state) {
        view.expandAll();
        state.PauseTiming();
        view.collapseAll();
        state.ResumeTiming();
    }
    report(state);
}

} // namespace

BENCHMARK(BM_SortByUniqueText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByRepeatingText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByDateTime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByTwoColumns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortAgainTheOtherWay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GroupByTown)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GroupByTownThenSortByDate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkDataRowsInDisplayOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewExpandsAllGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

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
