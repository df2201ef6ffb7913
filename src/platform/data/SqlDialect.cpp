/*
 * Picks the dialect for a provider and builds the key-based UPDATE, DELETE and INSERT texts that
 * both dialects share. Identifiers are quoted by the subclass's quoteIdentifier, and values are
 * left as ":name" placeholders for binding.
 */
#include "SqlDialect.h"

#include "SqlServerDialect.h"
#include "SqliteDialect.h"

const SqlDialect &SqlDialect::forProvider(Provider provider)
{
    static const SqlServerDialect sqlServer;
    static const SqliteDialect sqlite;
    // Any provider other than Sqlite gets the SQL Server dialect.
    if (provider == Provider::Sqlite)
        return sqlite;
    return sqlServer;
}

QString SqlDialect::updateByKey(const QString &table, const QStringList &columns, const QString &key) const
{
    QStringList assignments;
    for (const QString &column : columns)
        assignments << quoteIdentifier(column) + u" = :" + column;
    return u"UPDATE " + quoteIdentifier(table) + u" SET " + assignments.join(u", ") + u" WHERE " +
           quoteIdentifier(key) + u" = :Old_" + key;
}

QString SqlDialect::deleteByKey(const QString &table, const QString &key) const
{
    return u"DELETE FROM " + quoteIdentifier(table) + u" WHERE " + quoteIdentifier(key) + u" = :Old_" + key;
}

QString SqlDialect::insertInto(const QString &table, const QStringList &columns) const
{
    QString sql = u"INSERT INTO " + quoteIdentifier(table);
    // With no columns the caller appends insertValues' DEFAULT VALUES after the bare table name.
    if (columns.isEmpty())
        return sql;
    QStringList names;
    for (const QString &column : columns)
        names << quoteIdentifier(column);
    return sql + u" (" + names.join(u", ") + u')';
}

namespace {

QString placeholders(const QStringList &columns)
{
    QStringList params;
    for (const QString &column : columns)
        params << u':' + column;
    return params.join(u", ");
}

} // namespace

QString SqlDialect::insertValues(const QStringList &columns)
{
    if (columns.isEmpty())
        return QStringLiteral("DEFAULT VALUES");
    return u"VALUES (" + placeholders(columns) + u')';
}

QString SqlDialect::selectValues(const QStringList &columns)
{
    // Callers must pass at least one column, as insertIntoEmpty requires.
    Q_ASSERT(!columns.isEmpty());
    return u"SELECT " + placeholders(columns);
}
