/*
 * Edits a settings table's single row through a query data set. It selects every row ordered by
 * key and overrides inserting, so a new entry either creates the only row or is written over the
 * row another connection made.
 */
#include "SettingsRow.h"

#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"

SettingsRow::SettingsRow(Connection &connection, const QString &table, const QString &key, QObject *parent)
    : QueryDataSet(connection, parent), FTable(table), FKey(key)
{
    setSql(selectSql(table, key));
    setUpdateTable(table, key);
}

QString SettingsRow::selectSql(const QString &table, const QString &key)
{
    // Ordering by key makes the data set's first row the lowest-key row, the one firstKeySql and
    // RuleRow::read treat as the table's only row.
    return u"SELECT * FROM " + table + u" ORDER BY " + key;
}

QString SettingsRow::firstKeySql(const SqlDialect &dialect, const QString &table, const QString &key)
{
    return u"SELECT MIN(" + dialect.quoteIdentifier(key) + u") FROM " + dialect.quoteIdentifier(table);
}

void SettingsRow::storeInsert(DataRow &values)
{
    const SqlDialect &dialect = connection().dialect();
    const int keyColumn = requireFieldIndex(FKey);
    QStringList columns;
    QVariantMap params;
    for (int i = 0; i < fields().size(); ++i) {
        // The key column is left out of the insert, so the database assigns it.
        if (i != keyColumn) {
            columns << fields().at(i).name;
            params.insert(fields().at(i).name, values.at(i));
        }
    }
    // A count of 0 means the table already had a row and nothing was inserted.
    const bool inserted = connection().execute(dialect.insertIntoEmpty(FTable, columns), params) > 0;
    // The table's only row: the new one, or the one another workstation made first.
    const QVariant key = connection().scalar(firstKeySql(dialect, FTable, FKey));
    if (!inserted) {
        // This entry goes into that row, whole.
        params.insert(u"Old_" + FKey, key);
        // The existing row's key is passed as Old_<key>, the parameter the update matches the row
        // on.
        connection().execute(dialect.updateByKey(FTable, columns, FKey), params);
    }
    // In either case, the edited row takes the stored key converted to the field's type, so later
    // updates reach the real row.
    values[keyColumn] = dialect.fromDatabase(key, fields().at(keyColumn).type);
}
