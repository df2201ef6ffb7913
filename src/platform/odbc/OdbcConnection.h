#pragma once

#include "OdbcEnvironment.h"
#include "platform/data/DataCells.h"
#include "platform/data/DataSet.h"

#include <QList>
#include <QString>
#include <optional>

class JobControl;

// A table or view as the data source's catalogue names it.
struct OdbcTable
{
    QString catalog;
    QString schema;
    QString name;

    // As an operator reads it: the name, after its schema when it has one.
    QString displayName() const { return schema.isEmpty() ? name : schema + u'.' + name; }
    bool operator==(const OdbcTable &) const = default;
};

// The fields and the values of a table read whole.
struct OdbcTableRows
{
    QList<DataField> fields;
    DataCells cells;
};

// One connection to an ODBC data source through the driver manager's C API, for reading. Text crosses it
// as UTF-16, whatever the driver's client character set; integers as 64 bits; dates and times as such;
// decimals as their exact text. Failures throw DatabaseError with the driver's own message.
class OdbcConnection
{
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;

    // Connects to the data source `dsn` with the user name and password as separate arguments, so no
    // text of theirs can add connection attributes; waits at most `loginTimeoutSeconds` for the login. The
    // error's message is the driver's text alone.
    void connect(const QString &dsn, const QString &user, const QString &password,
                 int loginTimeoutSeconds = 15);
    void disconnect();
    bool isConnected() const { return FConnected; }

    // The tables and views of the data source, system tables left out, in the driver's order.
    QList<OdbcTable> tables();
    // The table's name as SQL text: catalog, schema and name, each in the driver's identifier quotes.
    QString quotedName(const OdbcTable &table);

    // Every row of `table`. A value longer than a workbook cell may be (ImportLimits::CellCharacters) is
    // a DatabaseError naming its row and column. Reports the rows read so far to `control` (the total is not
    // known: 0) and stops between fetches when it is cancelled: nothing is returned then.
    std::optional<OdbcTableRows> readTable(const OdbcTable &table, JobControl &control);

private:
    QString info(SQLUSMALLINT type);

    OdbcEnvironment FEnvironment;
    SQLHDBC FHandle = SQL_NULL_HDBC;
    bool FConnected = false;
};
