#pragma once

#include "Workbook.h"

#include <deque>

// Collects the cells of a sheet as a reader finds them, in any order, and lays them out as SheetCells.
class SheetBuilder
{
public:
    SheetBuilder(int maxRows, int maxColumns) : FMaxRows(maxRows), FMaxColumns(maxColumns) {}

    // Throws FileError for a cell outside the sheet's limits. Null values and empty texts are dropped.
    void add(qint64 row, qint64 column, QVariant value);
    // Throws FileError when the used range holds more than WorkbookReader::MaxSheetCells cells.
    SheetCells finish();

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };
    std::deque<Cell> FCells; // grows without moving what it holds
    int FMaxRows;
    int FMaxColumns;
    int FRows = 0;
    int FColumns = 0;
};

// Number formats: whether a cell's format shows a date, a time or both.
enum class DateKind
{
    None,
    Date,
    DateTime,
    Time
};
DateKind builtInFormatKind(int formatId);
DateKind formatCodeKind(const QString &code);

// A serial day number as a date, date-time or time; the number itself when no date can hold it.
QVariant excelDate(double serial, DateKind kind, bool date1904);

// The errors the readers raise, as FileError.
[[noreturn]] void failCorrupt(const QString &detail = {});
[[noreturn]] void failOldExcel();
[[noreturn]] void failEncrypted();
[[noreturn]] void failNotWorkbook();
