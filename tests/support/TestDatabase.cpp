/*
 * Gives a test a fresh, empty SQLite file in its own temporary folder with a connection open on
 * it. It also provides helpers that read query results as strings, and optional live SQL Server
 * parameters taken from the environment.
 */
#include "TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

TestDatabase::TestDatabase(const QString &fileName)
    : FFileName(fileName), FConnection(QUuid::createUuid().toString())
{
    // Members are built in declaration order, so FFolder exists before the body creates the empty
    // file that params() points at.
    QFile file(FFolder.filePath(fileName));
    file.open(QIODevice::WriteOnly);
    file.close();
    FConnection.open(params());
}

ConnectionParams TestDatabase::params() const
{
    ConnectionParams params;
    params.provider = Provider::Sqlite;
    params.homeFolder = FFolder.path();
    params.database = FFileName;
    return params;
}

QStringList firstColumn(Connection &con, const QString &sql, const QVariantMap &params)
{
    QStringList values;
    QSqlQuery q = con.query(sql, params);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

QStringList databaseSnapshot(Connection &con)
{
    QStringList lines =
        firstColumn(con, QStringLiteral("SELECT type || ' ' || name || ' ' || tbl_name || ' ' || "
                                        "ifnull(sql, '') FROM sqlite_master ORDER BY type, name"));
    const QStringList tables =
        firstColumn(con, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const QString &table : tables) {
        // Ordering by rowid makes rows come out in the same order each time, so two snapshots of
        // the same data compare equal.
        QSqlQuery q = con.query(u"SELECT * FROM \"" + table + u"\" ORDER BY rowid");
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            lines << table + u": " + values.join(u'|');
        }
    }
    return lines;
}

std::optional<ConnectionParams> liveSqlServerParams()
{
    const QStringList parts = qEnvironmentVariable("ARVISMS_TEST_MSSQL").split(u';');
    // Any other count, including an unset variable that splits into one empty part, gives nothing.
    // Because the text is split on ';', no part may contain one.
    if (parts.size() != 4)
        return std::nullopt;
    ConnectionParams params;
    params.server = parts[0];
    params.user = parts[1];
    params.password = parts[2];
    params.database = parts[3];
    return params;
}
