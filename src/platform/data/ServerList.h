#pragma once

#include <QStringList>

// The SQL Server instances this machine is set up to reach, for a server drop-down. Nothing is asked of
// the network (no broadcast): the list is what is configured.
//   - the server sections of FreeTDS's freetds.conf: ~/.freetds.conf, then $FREETDSCONF or
//     /etc/freetds/freetds.conf;
//   - the servers of the ODBC data sources (user and system) whose driver is a SQL Server driver: their
//     "Server" (with "Port" when given) or "Servername" entry.
// In that order, each name once (letter case ignored). Unreadable files give nothing.
QStringList configuredSqlServers();

// The server section names of a freetds.conf text, in file order: [global] and the example sections that
// come with the package (egServer50, egServer73) are left out.
QStringList freeTdsServerNames(const QString &confText);
