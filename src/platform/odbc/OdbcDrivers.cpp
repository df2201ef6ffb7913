/*
 * Lists the installed ODBC drivers and picks one for SQL Server connections. odbcDriverNames walks
 * the driver manager's list the same way data sources are listed. sqlServerOdbcDriver prefers the
 * highest-sorting Microsoft driver, then a FreeTDS driver, then a FreeTDS library found at a fixed
 * path, and last the bare name FreeTDS.
 */
#include "OdbcDrivers.h"

#include "OdbcEnvironment.h"

#include <QFileInfo>
#include <algorithm>

QStringList odbcDriverNames()
{
    QStringList names;
    const OdbcEnvironment env;
    if (!env)
        return names;
    SQLCHAR description[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env.handle(), direction, description, sizeof description,
                                    &descriptionLength, attributes, sizeof attributes, &attributesLength))) {
        names << QString::fromUtf8(reinterpret_cast<const char *>(description));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

QString sqlServerOdbcDriver()
{
    QStringList microsoft;
    QString freeTds;
    // When several FreeTDS entries are listed, the last one wins.
    for (const QString &name : odbcDriverNames()) {
        if (name.startsWith(u"ODBC Driver ") && name.endsWith(u" for SQL Server"))
            microsoft << name;
        else if (isFreeTdsDriver(name))
            freeTds = name;
    }
    if (!microsoft.isEmpty()) {
        // "ODBC Driver 18 for SQL Server" is newer than "... 17 ..."; same length, so text order will do.
        std::sort(microsoft.begin(), microsoft.end());
        return microsoft.last();
    }
    if (!freeTds.isEmpty())
        return freeTds;
    // The paths are tried in this order, and the first that exists is returned as the driver
    // itself.
    for (const char *path :
         {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
          "/usr/lib/odbc/libtdsodbc.so"}) {
        if (QFileInfo::exists(QString::fromUtf8(path)))
            return QString::fromUtf8(path);
    }
    return QStringLiteral("FreeTDS");
}

bool isFreeTdsDriver(const QString &driver)
{
    // Matches a registered name or a library path alike, ignoring case.
    return driver.contains(u"FreeTDS", Qt::CaseInsensitive) ||
           driver.contains(u"libtdsodbc", Qt::CaseInsensitive);
}
