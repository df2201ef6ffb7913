#pragma once

#include "SheetSink.h"
#include "Workbook.h"

#include <deque>

// Collects the cells of a sheet as a reader finds them, in any order, and lays them out as SheetCells.
class SheetBuilder final : public SheetSink
{
public:
    // After the reader finished the sheet.
    SheetCells cells();

protected:
    void takeText(int row, int column, QByteArrayView utf8) override;
    void takeValue(int row, int column, const QVariant &value, bool withSeconds) override;

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };
    std::deque<Cell> FCells; // grows without moving what it holds
};

// Throws FileError for a cell outside a sheet of `maxRows` rows and `maxColumns` columns.
void checkCellPosition(qint64 row, qint64 column, int maxRows, int maxColumns);

// The errors the readers raise, as FileError.
[[noreturn]] void failCorrupt(const QString &detail = {});
[[noreturn]] void failOldExcel();
[[noreturn]] void failEncrypted();
[[noreturn]] void failNotWorkbook();
