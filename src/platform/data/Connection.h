#pragma once

#include "ConnectionParams.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>
#include <functional>

class QSqlError;
class SqlDialect;
class SqlScript;

// The text of a driver's error, never empty.
QString databaseErrorText(const QSqlError &error);

// One named database connection of the program, SQL Server through ODBC or SQLite.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(const QString &name, QObject *parent = nullptr);
    ~Connection() override;

    // Opens with `params`, closing any earlier connection, then runs the after-connect handler. Throws
    // DatabaseError with the driver's text when the connection or the handler fails; it is then closed.
    void open(const ConnectionParams &params);
    void setAfterConnect(std::function<void()> handler);
    void close();
    bool isOpen() const;

    const ConnectionParams &params() const { return FParams; }
    const SqlDialect &dialect() const;
    QSqlDatabase database() const;

    // Runs the dialect's statement that makes day-month-year literals read as such.
    void useDayMonthYear();

    // Runs one statement; `params` bind the ":name" placeholders. Returns the number of rows it changed (-1
    // when the driver cannot tell). Throws DatabaseError.
    int execute(const QString &sql, const QVariantMap &params = {});
    // Runs a forward-only query and returns it positioned before its first row. Throws DatabaseError.
    QSqlQuery query(const QString &sql, const QVariantMap &params = {});
    // Stops a statement of this connection from another thread, where the driver allows it: SQLite
    // interrupts whatever runs on the connection; ODBC cancels `query`'s statement, which exists once the
    // query ran (its rows are then being read). Empty when neither applies.
    std::function<void()> interrupter(const QSqlQuery *query = nullptr) const;
    // The first column of the first row, or a null value when there is no row.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});

    // Runs every batch; a batch that fails is reported to `onError` (when given) and the next one runs.
    void runScript(const SqlScript &script,
                   const std::function<void(const QString &batch, const QString &error)> &onError = {});

    // The databases on the server that the login may open (SQL Server), or the database files in the
    // connection's folder (SQLite).
    QStringList databaseNames();

    void beginTransaction();
    void commit();
    void rollback();

    // The ODBC connection string for a SQL Server connection; values in braces, escaped for the driver.
    static QString sqlServerConnectionString(const ConnectionParams &params, const QString &driver);

private:
    QSqlQuery prepared(const QString &sql, const QVariantMap &params);

    QString FName;
    ConnectionParams FParams;
    std::function<void()> FAfterConnect;
};

// Commits when `commit` is called; rolls back when left any other way.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &FConnection;
    bool FOpen = true;
};
