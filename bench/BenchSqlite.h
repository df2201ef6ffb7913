#pragma once

#include "platform/data/Connection.h"

#include <QFile>
#include <QTemporaryDir>

// A new, empty SQLite file erp.db in `folder`, opened on `connection` (a connection opens existing files
// only).
inline void openEmptySqlite(Connection &connection, const QTemporaryDir &folder)
{
    QFile(folder.filePath(QStringLiteral("erp.db"))).open(QIODevice::WriteOnly);
    ConnectionParams params;
    params.provider = Provider::Sqlite;
    params.homeFolder = folder.path();
    params.database = QStringLiteral("erp.db");
    connection.open(params);
}
