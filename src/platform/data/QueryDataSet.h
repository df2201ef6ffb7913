#pragma once

#include "DataSet.h"

#include <QVariantMap>

class Connection;
class JobControl;

// The fields and rows of a SELECT, read apart from any data set.
struct QueryResult
{
    QList<DataField> fields;
    DataCells cells;
};

// Runs `sql` with `params` on `connection` and reads every row; any thread may do so on a connection it
// opened. With `control`, rows read are reported as progress (total unknown) and a cancel interrupts the
// statement where the driver allows it, otherwise stops before the next row. Throws DatabaseError, also
// when a cancel or an error ends the reading early.
QueryResult readQuery(Connection &connection, const QString &sql, const QVariantMap &params = {},
                      JobControl *control = nullptr);

// The rows of a SELECT on a connection. Posted rows are written back either to a table by its key or with
// statements of the caller's, whose ":name" placeholders take the row's new values and ":Old_name" the
// values before the edit.
class QueryDataSet : public DataSet
{
    Q_OBJECT
public:
    explicit QueryDataSet(Connection &connection, QObject *parent = nullptr);

    void setSql(const QString &sql) { FSql = sql; }
    const QString &sql() const { return FSql; }
    void setParam(const QString &name, const QVariant &value) { FParams.insert(name, value); }

    // Write-back to `table`: insert (the new row's `key` comes back from the database), update of the
    // changed columns, delete; each by `key`. Unset: the statements below, or no write-back at all.
    void setUpdateTable(const QString &table, const QString &key);
    void setUpdateSql(const QString &sql) { FUpdateSql = sql; }
    void setDeleteSql(const QString &sql) { FDeleteSql = sql; }
    // Re-reads the current row after it was posted; placeholders as in the update statement.
    void setRefreshSql(const QString &sql) { FRefreshSql = sql; }

    // Throws DatabaseError; the data set then stays as it was.
    void open();
    // Reads the rows again and returns to the row with the same key (or the same position).
    void refresh();
    // Opens on a result of its SQL read elsewhere (readQuery on another connection); fields of the same
    // name keep their display label, visibility and read-only flag.
    void open(QueryResult result);

    Connection &connection() const { return FConnection; }

protected:
    void storeInsert(DataRow &values) override;
    void storeUpdate(const DataRow &old, DataRow &values) override;
    void storeDelete(const DataRow &old) override;

private:
    void load(int current);
    void setResult(QueryResult result, int current);
    QVariantMap rowParams(const QString &sql, const DataRow &old, const DataRow &values) const;
    void reread(const DataRow &old, DataRow &values) const;

    Connection &FConnection;
    QString FSql;
    QVariantMap FParams;
    QString FTable;
    QString FKey;
    QString FUpdateSql;
    QString FDeleteSql;
    QString FRefreshSql;
};
