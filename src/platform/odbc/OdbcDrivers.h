#pragma once

#include <QStringList>

// The ODBC drivers that unixODBC knows, by the names a connection string's DRIVER takes.
QStringList odbcDriverNames();

// The driver for SQL Server connections: Microsoft's newest when installed, else FreeTDS (by its library
// path when it is not registered with unixODBC).
QString sqlServerOdbcDriver();

bool isFreeTdsDriver(const QString &driver);
