/*
 * The SQL Server dialect, whose texts are the reference that the SQLite dialect matches. It
 * reports nested block comments, the way SQL Server reads them, so that the placeholder scanner
 * skips comments at the same points as the server.
 */
#pragma once

#include "SqlDialect.h"

class SqlServerDialect final : public SqlDialect
{
public:
    Provider provider() const override { return Provider::SqlServer; }
    BlockComments blockComments() const override { return BlockComments::Nested; }
    QString quoteIdentifier(const QString &name) const override;
    QString selectTop(int rows, const QString &rest) const override;
    QString now() const override;
    QString daysAgo(int days) const override;
    QString dateTimeLiteral(const QDateTime &value) const override;
    QString textLiteral(const QString &text) const override;
    QString dayOf(const QString &expression) const override;
    QString monthAndDayOf(const QString &expression) const override;
    /* Only dayMonthYear is used; the value argument is ignored. */
    QString queryDateLiteral(const QDateTime &value, const QString &dayMonthYear) const override;
    QString insertReturning(const QString &table, const QStringList &columns,
                            const QString &identity) const override;
    QString insertIntoEmpty(const QString &table, const QStringList &columns) const override;
    QString dayMonthYearStatement() const override;
    QString listDatabasesSql() const override;
    QVariant toDatabase(const QVariant &value) const override;
    QMetaType::Type columnType(const QSqlQuery &query, int column) const override;
    QVariant fromDatabase(QVariant value, QMetaType::Type type) const override;
};
