#pragma once

#include "platform/data/DataCells.h"

#include <QList>
#include <QStringList>

class JobControl;

// What an export writes, taken from a grid at one moment: the captions of the columns, the data set field
// each shows (-1: none), the data set rows in order, and the values. It stays as it was while the grid
// and its data set change, so it may be written on another thread.
struct GridExportData
{
    QStringList captions;
    QList<int> fields;
    // Per field: what makes its text values as shown (GridColumn::shownText), or null.
    QList<QString (*)(const QString &)> shownTexts;
    QList<int> rows;
    DataCells cells;
};

// Writes the rows to an Excel 97-2003 workbook: the captions as the header row, then one row per entry
// of `rows` with the stored values in their own types, so numbers stay numbers and dates dates. A table
// too long for one sheet continues on further sheets. With `control`, rows written are reported as
// progress, and a cancel stops the export before the file is touched. Throws FileError.
void exportGridToXls(const QString &path, const GridExportData &data, JobControl *control = nullptr);
