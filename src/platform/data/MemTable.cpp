/*
 * Replaces a MemTable's contents wholesale through DataSet::setContent, keeping the current fields
 * in every call except setFields. Each call reopens the table browsing at its first row, or at
 * none when it is empty.
 */
#include "MemTable.h"

void MemTable::setFields(QList<DataField> fields)
{
    setContent(std::move(fields), DataCells());
}

void MemTable::setRows(const QList<DataRow> &rows)
{
    QList<QVariant> values;
    values.reserve(rows.size() * fields().size());
    for (const DataRow &row : rows) {
        Q_ASSERT(row.size() == fields().size());
        // Each row is appended flat, which gives the row-major layout that setContent expects.
        values.append(row);
    }
    setContent(fields(), std::move(values));
}

void MemTable::setValues(const QList<QVariant> &values)
{
    setContent(fields(), values);
}

void MemTable::setCells(DataCells cells)
{
    setContent(fields(), std::move(cells));
}

void MemTable::clear()
{
    setContent(fields(), DataCells());
}
