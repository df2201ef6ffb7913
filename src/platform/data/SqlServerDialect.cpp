/*
 * Gives the SQL Server texts of the dialect: identifiers in square brackets, literals that read
 * the same under any DATEFORMAT or collation, and INSERT forms that return the new identity or add
 * a row only to an empty table. Values go to and come from the driver unchanged, and column types
 * are taken straight from the driver's record.
 */
#include "SqlServerDialect.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

QString SqlServerDialect::quoteIdentifier(const QString &name) const
{
    QString escaped = name;
    // A "]" in a name is doubled, so a]b becomes [a]]b].
    return u'[' + escaped.replace(u']', QStringLiteral("]]")) + u']';
}

QString SqlServerDialect::selectTop(int rows, const QString &rest) const
{
    return QStringLiteral("SELECT TOP %1 %2").arg(rows).arg(rest);
}

QString SqlServerDialect::now() const
{
    return QStringLiteral("GETDATE()");
}

QString SqlServerDialect::daysAgo(int days) const
{
    // The day count is negated so DATEADD moves back in time: daysAgo(7) gives DATEADD(DAY, -7,
    // GETDATE()).
    return QStringLiteral("DATEADD(DAY, %1, GETDATE())").arg(-days);
}

QString SqlServerDialect::dateTimeLiteral(const QDateTime &value) const
{
    // ISO 8601 with "T" is read the same way under every DATEFORMAT and language.
    return u'\'' + value.toString(u"yyyy-MM-ddTHH:mm:ss.zzz") + u'\'';
}

QString SqlServerDialect::textLiteral(const QString &text) const
{
    // Without N a literal takes the database's code page, which loses letters such as "ı" and "ş".
    return u"N'" + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString SqlServerDialect::dayOf(const QString &expression) const
{
    return QStringLiteral("CAST(%1 AS date)").arg(expression);
}

QString SqlServerDialect::monthAndDayOf(const QString &expression) const
{
    // Both %1 take the expression, so it appears twice. Example: 13 December gives 12 * 100 + 13 =
    // 1213.
    return QStringLiteral("(MONTH(%1) * 100 + DAY(%1))").arg(expression);
}

QString SqlServerDialect::queryDateLiteral(const QDateTime &, const QString &dayMonthYear) const
{
    // The queries' day-month-year text is kept as written; SET DATEFORMAT dmy from
    // dayMonthYearStatement makes it read as day-month-year.
    return dayMonthYear;
}

QString SqlServerDialect::insertReturning(const QString &table, const QStringList &columns,
                                          const QString &identity) const
{
    // OUTPUT sits between the column list and VALUES, as in INSERT INTO [T] ([A]) OUTPUT
    // INSERTED.[Id] VALUES (:A).
    return insertInto(table, columns) + u" OUTPUT INSERTED." + quoteIdentifier(identity) + u' ' +
           insertValues(columns);
}

QString SqlServerDialect::insertIntoEmpty(const QString &table, const QStringList &columns) const
{
    // The range lock held to the end of the statement keeps a second writer waiting until the row is there.
    return insertInto(table, columns) + u' ' + selectValues(columns) + u" WHERE NOT EXISTS (SELECT * FROM " +
           quoteIdentifier(table) + u" WITH (UPDLOCK, HOLDLOCK))";
}

QString SqlServerDialect::dayMonthYearStatement() const
{
    return QStringLiteral("SET DATEFORMAT dmy");
}

QString SqlServerDialect::listDatabasesSql() const
{
    return QStringLiteral("SELECT name FROM sys.databases WHERE HAS_DBACCESS(name) = 1 ORDER BY name");
}

QVariant SqlServerDialect::toDatabase(const QVariant &value) const
{
    return value;
}

QMetaType::Type SqlServerDialect::columnType(const QSqlQuery &query, int column) const
{
    // The type is whatever the driver reports for the column; no declared type is looked up.
    return static_cast<QMetaType::Type>(query.record().field(column).metaType().id());
}

QVariant SqlServerDialect::fromDatabase(QVariant value, QMetaType::Type) const
{
    return value;
}
