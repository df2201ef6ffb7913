#include "SheetSink.h"

#include "Workbook.h"
#include "platform/Error.h"

#include <algorithm>

namespace {

[[noreturn]] void failRange(int rows, int columns)
{
    throw FileError(
        QStringLiteral("Sayfanın kullanılan alanı çok büyük (%1 satır, %2 sütun).").arg(rows).arg(columns));
}

} // namespace

void SheetSink::text(int row, int column, QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return;
    widen(row, column);
    takeText(row, column, utf8);
}

void SheetSink::value(int row, int column, const QVariant &value, bool withSeconds)
{
    if (value.typeId() == QMetaType::QString) {
        text(row, column, value.toString().toUtf8());
        return;
    }
    if (value.isNull())
        return;
    widen(row, column);
    takeValue(row, column, value, withSeconds);
}

void SheetSink::widen(int row, int column)
{
    const int rows = std::max(FRows, row + 1);
    const int columns = std::max(FColumns, column + 1);
    // Checked as the range grows: a few cells far apart must not take the memory of millions.
    if (qsizetype(rows) * columns > WorkbookReader::MaxSheetCells)
        failRange(rows, columns);
    FRows = rows;
    FColumns = columns;
    ++FCells;
}

void SheetSink::finish()
{
    const qsizetype sparseLimit = std::max<qsizetype>(qsizetype(1) << 20, FCells * 16);
    if (qsizetype(FRows) * FColumns > sparseLimit)
        failRange(FRows, FColumns);
}
