#pragma once

#include "platform/odbc/OdbcDataSources.h"

#include <QStringList>

// unixODBC's user and system configuration in files of the test: ODBCINI and ODBCSYSINI point into one
// temporary folder of the process (unixODBC keeps the first paths it reads), whose odbcinst.ini registers the
// SQLite driver ("SQLite3") and FreeTDS ("FreeTDS"). Each setup starts with no data sources.
class OdbcSetup
{
public:
    OdbcSetup();

    // Adds a data source to the user's or the machine's odbc.ini; `attributes` are "Key=Value" lines.
    void addDataSource(OdbcScope scope, const QString &name, const QString &driver,
                       const QStringList &attributes = {});
    // A SQLite data source over the database file at `path`.
    void addSqlite(OdbcScope scope, const QString &name, const QString &path);
};
