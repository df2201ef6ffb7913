#include "MemTable.h"

void MemTable::setFields(QList<DataField> fields)
{
    setContent(std::move(fields), {});
}

void MemTable::setRows(QList<DataRow> rows)
{
    setContent(fields(), std::move(rows));
}

void MemTable::clear()
{
    setContent(fields(), {});
}
