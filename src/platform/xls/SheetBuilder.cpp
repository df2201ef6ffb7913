/*
 * Keeps each cell a sink hands over as row, column and value. cells() lays them out in a row-major
 * grid the size of the used range. It also holds the FileError messages the readers throw.
 */
#include "SheetBuilder.h"

#include "platform/Error.h"

#include <algorithm>

void SheetBuilder::takeText(int row, int column, QByteArrayView utf8)
{
    // A view does not own its bytes, so the text is decoded into a QString here.
    FCells.push_back({row, column, QString::fromUtf8(utf8)});
}

// Whether a time shows seconds is not kept.
void SheetBuilder::takeValue(int row, int column, const QVariant &value, bool)
{
    FCells.push_back({row, column, value});
}

SheetCells SheetBuilder::cells()
{
    SheetCells sheet;
    sheet.rowCount = rowCount();
    sheet.columnCount = columnCount();
    sheet.warnings = warnings();
    // With 3 rows by 4 columns there are 12 slots, and cell (1,2) goes to 1*4+2 = 6. Slots without
    // a cell stay null, and a later cell at the same position overwrites an earlier one.
    sheet.values.resize(qsizetype(sheet.rowCount) * sheet.columnCount);
    for (Cell &cell : FCells)
        sheet.values[qsizetype(cell.row) * sheet.columnCount + cell.column] = std::move(cell.value);
    // The cells are moved out and cleared, so a second call gives a grid without values.
    FCells.clear();
    return sheet;
}

void checkCellPosition(qint64 row, qint64 column, int maxRows, int maxColumns)
{
    if (row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        failCorrupt(QStringLiteral("sayfa sınırı dışında bir hücre"));
}

void failCorrupt(const QString &detail)
{
    // An empty detail gives the plain message without parentheses.
    throw FileError(detail.isEmpty() ? QStringLiteral("Dosya bozuk.")
                                     : QStringLiteral("Dosya bozuk (%1).").arg(detail));
}

void failOldExcel()
{
    throw FileError(
        QStringLiteral("Dosya Excel 95 ya da daha eski bir biçimde kaydedilmiş. Excel 97-2003 (.xls) ya "
                       "da Excel çalışma kitabı (.xlsx) olarak kaydedip tekrar deneyiniz."));
}

void failEncrypted()
{
    throw FileError(QStringLiteral(
        "Dosya parola ile korunuyor. Parolasını kaldırıp kaydettikten sonra tekrar deneyiniz."));
}

void failNotWorkbook()
{
    throw FileError(QStringLiteral("Dosya bir Excel çalışma kitabı değil."));
}
