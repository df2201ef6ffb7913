#pragma once

#include "ConnectionParams.h"
#include "SqlPlaceholders.h"

#include <QMetaType>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// Every difference between the SQL Server and the SQLite SQL the program sends. The SQL Server texts are
// the reference; the SQLite dialect gives equivalents.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static const SqlDialect &forProvider(Provider provider);

    virtual Provider provider() const = 0;
    virtual QString quoteIdentifier(const QString &name) const = 0;
    virtual BlockComments blockComments() const = 0;

    // "SELECT TOP n <rest>" or "SELECT <rest> LIMIT n"; `rest` is everything after SELECT.
    virtual QString selectTop(int rows, const QString &rest) const = 0;
    virtual QString now() const = 0;
    virtual QString daysAgo(int days) const = 0;
    virtual QString dateTimeLiteral(const QDateTime &value) const = 0;
    // A text literal that keeps every Unicode letter whatever the column or database collation.
    virtual QString textLiteral(const QString &text) const = 0;
    // The calendar day of a date-time expression, for grouping by day.
    virtual QString dayOf(const QString &expression) const = 0;
    // The day of the year of a date-time expression as an integer month * 100 + day (13 December: 1213).
    virtual QString monthAndDayOf(const QString &expression) const = 0;
    // A date, time or date-time parameter of a saved query in its SQL text. `dayMonthYear` is the quoted text
    // the queries write ('05/03/2013', '09:05', '05.03.2013 14:30'), which SQL Server reads under SET
    // DATEFORMAT dmy; where date-times are stored as ISO text, `value` comes in that form instead.
    virtual QString queryDateLiteral(const QDateTime &value, const QString &dayMonthYear) const = 0;

    // An INSERT of `columns` (bound as ":column") that yields the new row's `identity` as its one result.
    virtual QString insertReturning(const QString &table, const QStringList &columns,
                                    const QString &identity) const = 0;
    // An INSERT of `columns` (at least one) for a table meant to hold one row: it adds the row only while the
    // table has none, so two connections cannot both add one.
    virtual QString insertIntoEmpty(const QString &table, const QStringList &columns) const = 0;

    // "UPDATE t SET a = :a, ... WHERE key = :Old_key" and "DELETE FROM t WHERE key = :Old_key".
    QString updateByKey(const QString &table, const QStringList &columns, const QString &key) const;
    QString deleteByKey(const QString &table, const QString &key) const;

    // What makes "dd/mm/yyyy" literals read as day-month-year; empty where nothing needs to run.
    virtual QString dayMonthYearStatement() const = 0;

    // The databases the connected login may open; SQL Server only, empty elsewhere.
    virtual QString listDatabasesSql() const = 0;

    // Values as the driver should receive them, and the field type of a result column.
    virtual QVariant toDatabase(const QVariant &value) const = 0;
    virtual QMetaType::Type columnType(const QSqlQuery &query, int column) const = 0;
    // Taken by value: most values pass through unchanged, moved rather than copied.
    virtual QVariant fromDatabase(QVariant value, QMetaType::Type type) const = 0;

protected:
    // "INSERT INTO t (a, b)" and "VALUES (:a, :b)", or "INSERT INTO t" and "DEFAULT VALUES" with no columns.
    QString insertInto(const QString &table, const QStringList &columns) const;
    static QString insertValues(const QStringList &columns);
    // "SELECT :a, :b".
    static QString selectValues(const QStringList &columns);
};
