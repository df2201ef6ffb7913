#pragma once

#include <QFlags>
#include <QList>
#include <QString>

// Where a data source is defined: the user's odbc.ini ($ODBCINI or ~/.odbc.ini) or the machine's
// ($ODBCSYSINI/odbc.ini or /etc/odbc.ini).
enum class OdbcScope
{
    User = 0x1,
    System = 0x2
};
Q_DECLARE_FLAGS(OdbcScopes, OdbcScope)
Q_DECLARE_OPERATORS_FOR_FLAGS(OdbcScopes)

struct OdbcDataSource
{
    QString name;
    QString driver;
};

// The data sources of one scope, in the order the driver manager lists them.
QList<OdbcDataSource> odbcDataSources(OdbcScope scope);
