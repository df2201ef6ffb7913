#pragma once

#include "DataSet.h"

// A data set with no store behind it: its rows live only in memory.
class MemTable : public DataSet
{
    Q_OBJECT
public:
    using DataSet::DataSet;

    // Replaces the structure; the table opens empty.
    void setFields(QList<DataField> fields);
    // Replaces every row at once; each row holds one value per field, in field order.
    void setRows(const QList<DataRow> &rows);
    // The same from values laid out row-major, as DataSet::values() gives them.
    void setValues(const QList<QVariant> &values);
    // The same from another data set's cells() over the same fields: shared, not copied.
    void setCells(DataCells cells);
    void clear();
};
