#pragma once

#include <QString>

enum class Provider
{
    SqlServer,
    Sqlite
};

// "SQL Server" (also when empty, the installation default) or "SQLite", letter case ignored.
// Throws DatabaseError for any other name.
Provider providerFromName(const QString &name);

// Where and as whom to connect. For SQLite, `server` is the folder of the database files (empty:
// `homeFolder`) and `database` the file name; user and password are not used.
struct ConnectionParams
{
    Provider provider = Provider::SqlServer;
    QString server;
    QString user;
    QString password;
    QString database;
    QString homeFolder;
    // SQLite: how long a statement waits for another connection's lock before it fails.
    int busyTimeoutMs = 5000;

    QString sqliteFilePath() const;
};
