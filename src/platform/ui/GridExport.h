#pragma once

#include <QList>
#include <QString>

class DataSetModel;

// Writes rows of a grid to an Excel 97-2003 workbook: the captions of `columns` as the header row, then
// one row per entry of `rows` (data set rows) with the stored values in their own types, so numbers
// stay numbers and dates dates. A table too long for one sheet continues on further sheets.
// Throws FileError.
void exportGridToXls(const QString &path, const DataSetModel &model, const QList<int> &columns,
                     const QList<int> &rows);
