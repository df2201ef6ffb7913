#include "QueryDataSet.h"

#include "Connection.h"
#include "SqlDialect.h"
#include "SqlPlaceholders.h"

#include <QSqlField>
#include <QSqlRecord>

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

QueryDataSet::QueryDataSet(Connection &connection, QObject *parent) : DataSet(parent), FConnection(connection) {}

void QueryDataSet::setUpdateTable(const QString &table, const QString &key)
{
    FTable = table;
    FKey = key;
}

void QueryDataSet::open()
{
    load(0);
}

void QueryDataSet::refresh()
{
    checkBrowseMode();
    const int keyColumn = fieldIndex(FKey);
    const int current = currentRow();
    const QVariant key = keyColumn >= 0 && current >= 0 ? value(current, keyColumn) : QVariant();
    load(current);
    if (!key.isNull())
        locate(FKey, key);
}

void QueryDataSet::load(int current)
{
    const SqlDialect &dialect = FConnection.dialect();
    QSqlQuery query = FConnection.query(FSql, FParams);
    const QSqlRecord record = query.record();
    QList<DataField> newFields;
    for (int i = 0; i < record.count(); ++i) {
        DataField f;
        f.name = record.fieldName(i);
        f.type = dialect.columnType(query, i);
        f.size = qMax(0, record.field(i).length());
        const int existing = fieldIndex(f.name);
        if (existing >= 0) {
            const DataField &old = fields().at(existing);
            f.displayLabel = old.displayLabel;
            f.visible = old.visible;
            f.readOnly = old.readOnly;
        }
        newFields << f;
    }
    QList<QVariant> values;
    while (query.next()) {
        for (int i = 0; i < newFields.size(); ++i)
            values.append(dialect.fromDatabase(query.value(i), newFields.at(i).type));
    }
    query.finish();
    setContent(std::move(newFields), std::move(values), current);
}

QVariantMap QueryDataSet::rowParams(const QString &sql, const DataRow &old, const DataRow &values) const
{
    QVariantMap params;
    for (const QString &name : sqlPlaceholderNames(sql)) {
        const bool wantsOld = name.startsWith(u"Old_", Qt::CaseInsensitive);
        const int oldColumn = wantsOld ? fieldIndex(name.mid(4)) : -1;
        const int column = fieldIndex(name);
        if (oldColumn >= 0)
            params.insert(name, old.at(oldColumn));
        else if (column >= 0)
            params.insert(name, values.at(column));
        else
            for (auto it = FParams.cbegin(); it != FParams.cend(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    params.insert(name, it.value());
            }
    }
    return params;
}

void QueryDataSet::reread(const DataRow &old, DataRow &values) const
{
    if (FRefreshSql.isEmpty())
        return;
    QSqlQuery query = FConnection.query(FRefreshSql, rowParams(FRefreshSql, old, values));
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const int column = fieldIndex(record.fieldName(i));
            if (column >= 0)
                values[column] = FConnection.dialect().fromDatabase(query.value(i), fields().at(column).type);
        }
    }
    query.finish();
}

void QueryDataSet::storeInsert(DataRow &values)
{
    if (!FTable.isEmpty()) {
        const int keyColumn = fieldIndex(FKey);
        QStringList columns;
        QVariantMap params;
        for (int i = 0; i < fields().size(); ++i) {
            if (i != keyColumn && !values.at(i).isNull()) {
                columns << fields().at(i).name;
                params.insert(fields().at(i).name, values.at(i));
            }
        }
        const QVariant id = FConnection.scalar(FConnection.dialect().insertReturning(FTable, columns, FKey), params);
        if (keyColumn >= 0)
            values[keyColumn] = FConnection.dialect().fromDatabase(id, fields().at(keyColumn).type);
    } else if (!FInsertSql.isEmpty()) {
        FConnection.execute(FInsertSql, rowParams(FInsertSql, emptyRow(), values));
    }
    reread(values, values);
}

void QueryDataSet::storeUpdate(const DataRow &old, DataRow &values)
{
    if (!FTable.isEmpty()) {
        QStringList columns;
        QVariantMap params;
        for (int i = 0; i < fields().size(); ++i) {
            if (!sameValue(old.at(i), values.at(i))) {
                columns << fields().at(i).name;
                params.insert(fields().at(i).name, values.at(i));
            }
        }
        if (columns.isEmpty())
            return;
        params.insert(QStringLiteral("Old_") + FKey, old.at(fieldIndex(FKey)));
        FConnection.execute(FConnection.dialect().updateByKey(FTable, columns, FKey), params);
    } else if (!FUpdateSql.isEmpty()) {
        FConnection.execute(FUpdateSql, rowParams(FUpdateSql, old, values));
    }
    reread(old, values);
}

void QueryDataSet::storeDelete(const DataRow &old)
{
    if (!FTable.isEmpty()) {
        FConnection.execute(FConnection.dialect().deleteByKey(FTable, FKey),
                            {{QStringLiteral("Old_") + FKey, old.at(fieldIndex(FKey))}});
    } else if (!FDeleteSql.isEmpty()) {
        FConnection.execute(FDeleteSql, rowParams(FDeleteSql, old, old));
    }
}
