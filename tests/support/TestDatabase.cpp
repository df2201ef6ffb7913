#include "TestDatabase.h"

#include <QFile>
#include <QUuid>

TestDatabase::TestDatabase(const QString &fileName)
    : FFileName(fileName), FConnection(QUuid::createUuid().toString())
{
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
