/*
 * Builds the server drop-down list from local configuration only: the section names of
 * freetds.conf files, then the servers of ODBC data sources whose driver is a SQL Server one.
 * configuredSqlServers reads the files in freeTdsConfFiles order, passes each text to
 * freeTdsServerNames, then appends odbcSqlServers. addOnce merges every source, so the first
 * spelling of a name is kept, later ones that differ only in letter case are dropped, and empty
 * names never enter.
 */
#include "ServerList.h"

#include "platform/odbc/OdbcDrivers.h"
#include "platform/odbc/OdbcEnvironment.h"

#include <QDir>
#include <QFile>
#include <odbcinst.h>

namespace {

void addOnce(QStringList &list, const QString &name)
{
    if (!name.isEmpty() && !list.contains(name, Qt::CaseInsensitive))
        list << name;
}

QStringList freeTdsConfFiles()
{
    // The home file comes first, so its spelling of a name is the one addOnce keeps.
    QStringList files{QDir::home().filePath(QStringLiteral(".freetds.conf"))};
    const QString overridden = qEnvironmentVariable("FREETDSCONF");
    // FREETDSCONF replaces the system file rather than being read in addition to it.
    files << (overridden.isEmpty() ? QStringLiteral("/etc/freetds/freetds.conf") : overridden);
    return files;
}

bool isSqlServerDriver(const QString &driver)
{
    return isFreeTdsDriver(driver) || driver.contains(u"SQL Server", Qt::CaseInsensitive);
}

QString odbcIniValue(const QByteArray &dataSource, const char *key)
{
    char value[1024] = {};
    // A missing key leaves the default "", so the result is an empty string.
    SQLGetPrivateProfileString(dataSource.constData(), key, "", value, int(sizeof value), "odbc.ini");
    return QString::fromUtf8(value).trimmed();
}

// The server a data source names, written the way the driver the program connects with reads a port.
QString dataSourceServer(const QByteArray &dataSource)
{
    const QString server = odbcIniValue(dataSource, "Server");
    if (server.isEmpty())
        return odbcIniValue(dataSource, "Servername"); // a freetds.conf section
    const QString port = odbcIniValue(dataSource, "Port");
    // A server that already carries a port, such as "db1,1433" or "db1:1433", is kept as written.
    if (port.isEmpty() || server.contains(u',') || server.contains(u':'))
        return server;
    // Example: Server "db1" with Port "1433" gives "db1:1433" when the connection driver is
    // FreeTDS, and "db1,1433" otherwise.
    return server + (isFreeTdsDriver(sqlServerOdbcDriver()) ? u':' : u',') + port;
}

QStringList odbcSqlServers()
{
    QStringList servers;
    const OdbcEnvironment env;
    // Without an ODBC environment the list is empty rather than an error.
    if (!env)
        return servers;
    SQLCHAR name[256];
    SQLCHAR driver[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT driverLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST; // user data sources, then system ones
    while (SQL_SUCCEEDED(SQLDataSources(env.handle(), direction, name, sizeof name, &nameLength, driver,
                                        sizeof driver, &driverLength))) {
        // Every call after the first continues the listing; the loop ends at the first call that
        // does not succeed.
        direction = SQL_FETCH_NEXT;
        if (isSqlServerDriver(QString::fromUtf8(reinterpret_cast<const char *>(driver))))
            addOnce(servers, dataSourceServer(QByteArray(reinterpret_cast<const char *>(name))));
    }
    return servers;
}

} // namespace

QStringList freeTdsServerNames(const QString &confText)
{
    static const QStringList notServers{QStringLiteral("global"), QStringLiteral("egServer50"),
                                        QStringLiteral("egServer73")};
    QStringList names;
    for (const QStringView line : QStringView(confText).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
            continue;
        const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
        if (!notServers.contains(name, Qt::CaseInsensitive))
            addOnce(names, name);
    }
    return names;
}

QStringList configuredSqlServers()
{
    QStringList servers;
    for (const QString &path : freeTdsConfFiles()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QString &name : freeTdsServerNames(QString::fromUtf8(file.readAll())))
                addOnce(servers, name);
        }
    }
    for (const QString &name : odbcSqlServers())
        addOnce(servers, name);
    return servers;
}
