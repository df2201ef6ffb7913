#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class JobControl;
class SheetSink;

// One worksheet as read: every cell of its used range, row-major, the first row included. A cell holds a
// double, a QString, a bool, a QDate, a QDateTime or a QTime; an empty or error cell is null.
struct SheetCells
{
    int rowCount = 0;
    int columnCount = 0;
    QList<QVariant> values;
    // What the operator should know of the read (SheetSink::warnings).
    QStringList warnings;

    const QVariant &value(int row, int column) const
    {
        return values.at(qsizetype(row) * columnCount + column);
    }
};

// A workbook opened for reading: .xls (BIFF8), .xlsx or a CSV text (one sheet), told apart by content.
// Every failure, a corrupt or hostile file included, is a FileError whose message says why in Turkish.
class WorkbookReader
{
public:
    // The most a workbook file may weigh and the most cells a sheet's used range may hold (a sparse one
    // holds at most 16 times its cells with values, or a million).
    static constexpr qint64 MaxFileSize = qint64(512) << 20;
    static constexpr qsizetype MaxSheetCells = qsizetype(1) << 24;

    virtual ~WorkbookReader() = default;

    // Sheets in workbook order, hidden ones too.
    virtual QStringList sheetNames() const = 0;
    // Hands the cells of sheet `index` (0-based) to `sink` as they are read, then finishes it.
    virtual void streamSheet(int index, SheetSink &sink) = 0;
    // The cells of sheet `index`; trailing empty rows and columns are left out.
    SheetCells readSheet(int index);

    // What opening reads (an .xls reads its shared strings) reports progress and stops through `control`.
    static std::unique_ptr<WorkbookReader> open(const QString &path, JobControl *control = nullptr);
    // `csvSheetName` names the one sheet of a CSV text.
    static std::unique_ptr<WorkbookReader> fromBytes(QByteArray content, const QString &csvSheetName);
};
