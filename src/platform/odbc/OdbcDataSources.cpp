/*
 * Lists one scope's data sources through the driver manager. The first SQLDataSources call asks
 * for the user or the system list, and each later call asks for the next entry. The loop ends at
 * the first call that does not succeed, and each name and driver is read as UTF-8.
 */
#include "OdbcDataSources.h"

#include "OdbcEnvironment.h"

QList<OdbcDataSource> odbcDataSources(OdbcScope scope)
{
    QList<OdbcDataSource> sources;
    const OdbcEnvironment env;
    // Without an environment the list is simply empty, not an error.
    if (!env)
        return sources;
    // The ini files hold UTF-8 bytes; the narrow call hands them over as they are.
    SQLCHAR name[SQL_MAX_DSN_LENGTH * 4 + 1];
    SQLCHAR driver[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT driverLength = 0;
    SQLUSMALLINT direction = scope == OdbcScope::User ? SQL_FETCH_FIRST_USER : SQL_FETCH_FIRST_SYSTEM;
    while (SQL_SUCCEEDED(SQLDataSources(env.handle(), direction, name, sizeof name, &nameLength, driver,
                                        sizeof driver, &driverLength))) {
        sources.append({QString::fromUtf8(reinterpret_cast<const char *>(name)),
                        QString::fromUtf8(reinterpret_cast<const char *>(driver))});
        direction = SQL_FETCH_NEXT;
    }
    return sources;
}
