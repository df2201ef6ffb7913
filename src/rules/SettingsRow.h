#pragma once

#include "platform/data/QueryDataSet.h"

class SqlDialect;

// The one row of a settings table: the row with the lowest key, edited in place. A new row is inserted only
// while the table is still empty; when another connection has made the row meanwhile, the new row's values
// go into that row instead, so the table never gets a second one.
class SettingsRow final : public QueryDataSet
{
    Q_OBJECT
public:
    SettingsRow(Connection &connection, const QString &table, const QString &key, QObject *parent = nullptr);

    // The statements it sends, for checking their text.
    static QString selectSql(const QString &table, const QString &key);
    static QString firstKeySql(const SqlDialect &dialect, const QString &table, const QString &key);

protected:
    void storeInsert(DataRow &values) override;

private:
    const QString FTable;
    const QString FKey;
};
