#pragma once

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

class Connection;

// A statement prepared once and run many times with different values for its ":name" placeholders
// (letter case ignored; a placeholder without a value is bound as null).
class Statement
{
public:
    // Throws DatabaseError when the connection is closed or the statement does not prepare.
    Statement(Connection &connection, const QString &sql);

    // Runs the statement and returns it positioned before its first row. Throws DatabaseError.
    QSqlQuery &execute(const QVariantMap &params);
    // The first column of the first row, or a null value when there is no row.
    QVariant scalar(const QVariantMap &params);

private:
    Connection &FConnection;
    QSqlQuery FQuery;
    QStringList FNames;
};
