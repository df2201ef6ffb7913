/*
 * Runs a query into DataCells, and lets a QueryDataSet show, refresh and write back its rows.
 * readQuery installs interrupts, first for the call and then for the open query. It builds one
 * DataField per result column from the dialect's types. Rows come from readSqliteRows when it
 * yields cells, and otherwise through the driver into CellStoreThread. The store hooks generate
 * insert, update and delete statements against the update table by key, or, for update and delete,
 * run the configured SQL bound from the row, and then re-read the row when refresh SQL is set.
 */
#include "QueryDataSet.h"

#include "CellStoreThread.h"
#include "Connection.h"
#include "SqlDialect.h"
#include "SqlPlaceholders.h"
#include "SqliteRows.h"
#include "platform/Error.h"
#include "platform/JobControl.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal whatever their types, and a null never equals a non-null; otherwise
    // QVariant equality decides.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// Reading the next rows overlaps with typing and storing the last ones.
DataCells readThroughDriver(QSqlQuery &query, const SqlDialect &dialect, const QList<QMetaType::Type> &types,
                            JobControl *control)
{
    CellStoreThread store(dialect, types);
    const int columns = int(types.size());
    qint64 rows = 0;
    while (!(control && control->isCancelled()) && query.next()) {
        // Values are handed over column by column, row after row, matching the row-major order
        // DataCells appends in.
        for (int i = 0; i < columns; ++i)
            store.add(query.value(i));
        // Progress goes out at rows 1024, 2048 and so on, with 0 as the total because the count is
        // not known while reading.
        if (control && (++rows & 1023) == 0)
            control->progress(rows, 0);
    }
    // next() also ends on an error, an interrupt among them.
    if (query.lastError().isValid() && !(control && control->isCancelled()))
        throw DatabaseError(databaseErrorText(query.lastError()));
    return store.finish();
}

} // namespace

QueryResult readQuery(Connection &connection, const QString &sql, const QVariantMap &params,
                      JobControl *control)
{
    const SqlDialect &dialect = connection.dialect();
    const InterruptScope whileRunning(control, connection.interrupter());
    // A cancel that came before the interrupt was in place would not stop the statement.
    const auto stopIfCancelled = [control] {
        if (control && control->isCancelled())
            throw DatabaseError(QStringLiteral("İşlem iptal edildi."));
    };
    stopIfCancelled();
    QSqlQuery query = connection.query(sql, params);
    // This second scope covers the open query while rows are fetched; both scopes last until the
    // function returns.
    const InterruptScope whileReading(control, connection.interrupter(&query));
    const QSqlRecord record = query.record();
    QueryResult result;
    QList<QMetaType::Type> types;
    for (int i = 0; i < record.count(); ++i) {
        // A field length of -1, which the driver reports when the length is unknown, becomes 0.
        DataField field(record.fieldName(i), dialect.columnType(query, i), qMax(0, record.field(i).length()));
        result.fields << field;
        types << field.type;
    }
    std::optional<DataCells> cells = readSqliteRows(query, dialect, types, control);
    if (!cells)
        cells = readThroughDriver(query, dialect, types, control);
    // Reading also ends on a cancel: the rows read so far are not the result.
    stopIfCancelled();
    query.finish();
    result.cells = std::move(*cells);
    return result;
}

QueryDataSet::QueryDataSet(Connection &connection, QObject *parent) : DataSet(parent), FConnection(connection)
{
}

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
    // The current key is taken before the reload, so the same record becomes current again even if
    // rows moved. Without a key field or a current row, or when locate fails, the clamped row
    // index is kept.
    const QVariant key = keyColumn >= 0 && current >= 0 ? value(current, keyColumn) : QVariant();
    load(current);
    if (!key.isNull())
        locate(FKey, key);
}

void QueryDataSet::open(QueryResult result)
{
    setResult(std::move(result), 0);
}

void QueryDataSet::load(int current)
{
    // Passes no JobControl, so a reload reports no progress and cannot be cancelled.
    setResult(readQuery(FConnection, FSql, FParams), current);
}

void QueryDataSet::setResult(QueryResult result, int current)
{
    // The display label, visibility and read-only flag carry over to a new field whose name
    // matches an old one without letter case. Type and size come from the new result.
    for (DataField &field : result.fields) {
        const int existing = fieldIndex(field.name);
        if (existing >= 0) {
            const DataField &old = fields().at(existing);
            field.displayLabel = old.displayLabel;
            field.visible = old.visible;
            field.readOnly = old.readOnly;
        }
    }
    setContent(std::move(result.fields), std::move(result.cells), current);
}

QVariantMap QueryDataSet::rowParams(const QString &sql, const DataRow &old, const DataRow &values) const
{
    QVariantMap params;
    // Old_<field> binds the value before editing and a plain field name binds the edited value, so
    // Old_ID and ID may differ. Any other name takes the query parameter of that name, compared
    // without case, and a name matching nothing is left unbound.
    for (const QString &name : sqlPlaceholderNames(sql, FConnection.dialect().blockComments())) {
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
    // Only the first result row is used. Each of its columns that names a field replaces that
    // value, converted to the field's type, and post then writes the result into the cells.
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
            // The key and the nulls are left out so that the database supplies them. The returned
            // key is written into the row before the re-read, which can then bind it.
            if (i != keyColumn && !values.at(i).isNull()) {
                columns << fields().at(i).name;
                params.insert(fields().at(i).name, values.at(i));
            }
        }
        const QVariant id =
            FConnection.scalar(FConnection.dialect().insertReturning(FTable, columns, FKey), params);
        if (keyColumn >= 0)
            values[keyColumn] = FConnection.dialect().fromDatabase(id, fields().at(keyColumn).type);
    }
    // The row is passed as both old and new, so Old_ placeholders also see the inserted values.
    // With no update table nothing is written and only the re-read runs.
    reread(values, values);
}

void QueryDataSet::storeUpdate(const DataRow &old, DataRow &values)
{
    if (!FTable.isEmpty()) {
        QStringList columns;
        QVariantMap params;
        for (int i = 0; i < fields().size(); ++i) {
            // Only changed columns are set. An unchanged row sends no statement and also skips the
            // re-read.
            if (!sameValue(old.at(i), values.at(i))) {
                columns << fields().at(i).name;
                params.insert(fields().at(i).name, values.at(i));
            }
        }
        if (columns.isEmpty())
            return;
        // The key is bound from `old`, so an edited key still finds the stored row.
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
        // The stored row serves as both old and new, so plain and Old_ placeholders bind the same
        // values.
        FConnection.execute(FDeleteSql, rowParams(FDeleteSql, old, old));
    }
}
