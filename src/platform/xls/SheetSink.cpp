/*
 * Holds the checks each reader's cells pass before a builder gets them. text and value send each
 * non-empty cell through the length, text-byte, range and cell-count checks before takeText or
 * takeValue receives it. finish makes the last check, on how sparse the used range is.
 */
#include "SheetSink.h"

#include "Workbook.h"
#include "platform/Error.h"
#include "platform/ImportLimits.h"

#include <algorithm>

namespace {

[[noreturn]] void failRange(int rows, int columns)
{
    throw FileError(
        QStringLiteral("Sayfanın kullanılan alanı çok büyük (%1 satır, %2 sütun).").arg(rows).arg(columns));
}

// The UTF-16 length of valid UTF-8 text, as Excel counts a cell's characters.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype length = 0;
    for (const char c : utf8) {
        const auto byte = quint8(c);
        // "é" (two bytes) counts as 1 unit; a four-byte character counts as 2, a surrogate pair.
        length += (byte & 0xC0) != 0x80; // a character starts
        length += (byte & 0xF8) == 0xF0; // outside the BMP: a surrogate pair
    }
    return length;
}

} // namespace

void SheetSink::text(int row, int column, QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return;
    // UTF-8 never has fewer bytes than UTF-16 units, so the units are counted only when the byte
    // size is already over the limit.
    if (utf8.size() > ImportLimits::CellCharacters)
        checkCellLength(utf16Length(utf8));
    FTextBytes += utf8.size();
    if (FTextBytes > ImportLimits::TextBytes)
        throw FileError(QStringLiteral("Dosya çok büyük metin içeriyor."));
    widen(row, column);
    takeText(row, column, utf8);
}

void SheetSink::value(int row, int column, const QVariant &value, bool withSeconds)
{
    if (value.typeId() == QMetaType::QString) {
        // A QString goes through text, so it passes the same checks and is kept as UTF-8; an empty
        // string is left out there.
        text(row, column, value.toString().toUtf8());
        return;
    }
    if (value.isNull())
        return;
    widen(row, column);
    takeValue(row, column, value, withSeconds);
}

void SheetSink::checkCellLength(qsizetype utf16Units)
{
    if (utf16Units > ImportLimits::CellCharacters)
        throw FileError(
            QStringLiteral("Dosyada %1 karakterden uzun bir hücre var.").arg(ImportLimits::CellCharacters));
}

void SheetSink::widen(int row, int column)
{
    // row + 1 turns the zero-based index into a count.
    const int rows = std::max(FRows, row + 1);
    const int columns = std::max(FColumns, column + 1);
    // Checked as the range grows: a few cells far apart must not take the memory of millions.
    if (qsizetype(rows) * columns > WorkbookReader::MaxSheetCells)
        failRange(rows, columns);
    // FCells counts cells taken, so a position sent twice counts twice.
    if (FCells >= ImportLimits::Cells)
        throw FileError(QStringLiteral("Dosya çok fazla dolu hücre içeriyor."));
    FRows = rows;
    FColumns = columns;
    ++FCells;
}

void SheetSink::finish()
{
    // With 1000 cells the limit is max(1048576, 16000) = 1048576, so a 2000 by 600 range (1200000)
    // is refused and a 1000 by 1000 range passes.
    const qsizetype sparseLimit = std::max<qsizetype>(qsizetype(1) << 20, FCells * 16);
    if (qsizetype(FRows) * FColumns > sparseLimit)
        failRange(FRows, FColumns);
}
