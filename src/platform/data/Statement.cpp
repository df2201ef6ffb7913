/*
 * Wraps one forward-only prepared QSqlQuery on a Connection, with its placeholder names parsed
 * once in the constructor. execute binds every name again on each run, converting each value
 * through the connection's dialect, and scalar reads a single value and then finishes the query.
 */
#include "Statement.h"

#include "Connection.h"
#include "SqlDialect.h"
#include "SqlPlaceholders.h"
#include "platform/Error.h"

#include <QSqlError>

Statement::Statement(Connection &connection, const QString &sql)
    : FConnection(connection), FQuery(connection.database()),
      FNames(sqlPlaceholderNames(sql, connection.dialect().blockComments()))
{
    if (!connection.isOpen())
        throw DatabaseError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    // Set before prepare and exec, where Qt needs it.
    FQuery.setForwardOnly(true);
    if (!FQuery.prepare(sql))
        throw DatabaseError(databaseErrorText(FQuery.lastError()));
}

QSqlQuery &Statement::execute(const QVariantMap &params)
{
    // Keys are lowered so ":Id" finds "id" or "ID"; of two keys that differ only in case, the
    // later in map order wins.
    QVariantMap byName;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        byName.insert(it.key().toLower(), it.value());
    for (const QString &name : FNames)
        FQuery.bindValue(u':' + name, FConnection.dialect().toDatabase(byName.value(name.toLower())));
    if (!FQuery.exec())
        throw DatabaseError(databaseErrorText(FQuery.lastError()));
    return FQuery;
}

QVariant Statement::scalar(const QVariantMap &params)
{
    QSqlQuery &query = execute(params);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    // Finishing releases the active result, so the statement can run again.
    query.finish();
    return value;
}
