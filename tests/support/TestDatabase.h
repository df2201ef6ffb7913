#pragma once

#include "platform/data/Connection.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <optional>

// An empty SQLite database file in a temporary folder, with a connection open on it.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &fileName = QStringLiteral("test.db"));

    ConnectionParams params() const;
    Connection &connection() { return FConnection; }
    QString folder() const { return FFolder.path(); }

private:
    QTemporaryDir FFolder;
    QString FFileName;
    Connection FConnection;
};

// The first column of every row of a query.
QStringList firstColumn(Connection &con, const QString &sql, const QVariantMap &params = {});

// Everything a step could touch in a SQLite database: each schema object with its SQL, and every row of
// every table.
QStringList databaseSnapshot(Connection &con);

// A real SQL Server when ARVISMS_TEST_MSSQL holds "server;user;password;database"; nothing otherwise.
std::optional<ConnectionParams> liveSqlServerParams();
