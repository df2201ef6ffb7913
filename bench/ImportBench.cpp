// Loading a workbook sheet into the import table, as "Excel'den Mesaj Gönder" does: a 100,000-row .xlsx of
// ten columns (written by the test workbooks' script) and a 65,536-row .xls of ten columns (written by our
// writer). Counters: the sheet's cell data (MB of its values as UTF-8 text), the memory the load added at
// its peak (MB) and that peak over the cell data. Opening an .xls whose shared string table holds many short
// strings (2 to 64 MB files), as picking the file does: its time grows with the file, no faster.
#include "platform/LocalTimeZone.h"
#include "platform/data/MemTable.h"
#include "platform/xls/CellText.h"
#include "platform/xls/Workbook.h"
#include "platform/xls/XlsWriter.h"
#include "sources/ExternalImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A line of /proc/self/status in MB: "VmRSS" now, "VmHWM" the peak since resetPeakMemory().
double statusMb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString bigXlsx()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("buyuk.xlsx"));
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ARVISMS_TEST_DATA "/xls/make_workbooks.py"), QStringLiteral("--big"),
                      file, QStringLiteral("100000")});
        python.waitForFinished(-1);
        return file;
    }();
    return path;
}

QString bigXls()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("buyuk.xls"));
        XlsWriter xls;
        const int sheet = xls.addSheet(QStringLiteral("Müşteriler"));
        const QStringList towns{QStringLiteral("İstanbul"), QStringLiteral("Ankara"),
                                QStringLiteral("İzmir")};
        for (int row = 0; row < XlsWriter::MaxRows; ++row) {
            const QVariantList values{QStringLiteral("Müşteri %1").arg(row),
                                      QStringLiteral("Öztürk"),
                                      905320000000.0 + row,
                                      towns.at(row % 3),
                                      row * 1.25,
                                      row % 40,
                                      QDate(2020, 1, 1).addDays(row % 2000),
                                      row % 2 == 0,
                                      QStringLiteral("not %1").arg(row),
                                      row};
            for (int column = 0; column < values.size(); ++column)
                xls.setCell(sheet, row, column, values.at(column));
        }
        xls.save(file);
        return file;
    }();
    return path;
}

// An .xls of about `megabytes` MB whose cells are all different short texts.
QString sharedStringsXls(int megabytes)
{
    const QString file = folder().filePath(QStringLiteral("ortak-%1.xls").arg(megabytes));
    if (QFile::exists(file))
        return file;
    constexpr int Columns = 50;
    const int rows = int(qint64(megabytes) * (1 << 20) / 21 / Columns); // ~21 bytes a cell
    XlsWriter xls;
    const int sheet = xls.addSheet(QStringLiteral("Metinler"));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < Columns; ++column)
            xls.setCell(sheet, row, column, QString::number(qint64(row) * Columns + column, 36));
    }
    xls.save(file);
    return file;
}

void BM_OpenXlsSharedStrings(benchmark::State &state)
{
    const QString path = sharedStringsXls(int(state.range(0)));
    state.counters["file_MB"] = double(QFile(path).size()) / (1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkbookReader::open(path)->sheetNames().size());
}

void load(benchmark::State &state, const QString &path)
{
    double cellMb = 0;
    resetPeakMemory();
    const double before = statusMb("VmRSS");
    for (auto _ : state) {
        MemTable mdtImport;
        ExternalImport::loadSheet(mdtImport, *WorkbookReader::open(path), 0);
        benchmark::DoNotOptimize(mdtImport.rowCount());
        state.PauseTiming();
        // Cell by cell: a list of every value would itself outweigh the table.
        qint64 bytes = 0;
        for (int row = 0; row < mdtImport.rowCount(); ++row) {
            for (int column = 0; column < mdtImport.fields().size(); ++column)
                bytes += mdtImport.value(row, column).toString().toUtf8().size();
        }
        cellMb = double(bytes) / (1024.0 * 1024.0);
        state.counters["rows"] = mdtImport.rowCount();
        state.ResumeTiming();
    }
    const double added = statusMb("VmHWM") - before;
    state.counters["cell_data_MB"] = cellMb;
    state.counters["peak_added_MB"] = added;
    state.counters["peak_over_cells"] = added / cellMb;
}

void BM_LoadXlsx100000Rows(benchmark::State &state)
{
    load(state, bigXlsx());
}

void BM_LoadXls65536Rows(benchmark::State &state)
{
    load(state, bigXls());
}

// The reader alone, without the cells' conversion to text.
void BM_ReadXlsx100000Rows(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkbookReader::open(bigXlsx())->readSheet(0).values.size());
}

} // namespace

BENCHMARK(BM_LoadXlsx100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadXls65536Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadXlsx100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenXlsSharedStrings)
    ->Arg(2)
    ->Arg(8)
    ->Arg(32)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    // As the program does: without it every local date-time looks at /etc/localtime again.
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // Written before the first measurement, so that their memory is not counted as the load's.
    bigXlsx();
    bigXls();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
