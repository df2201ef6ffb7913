#pragma once

#include "platform/data/Connection.h"

#include <QTemporaryDir>

// An empty SQLite database file in a temporary folder, with a connection open on it.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &fileName = QStringLiteral("test.db"));

    ConnectionParams params() const;
    Connection &connection() { return FConnection; }
    QString folder() const { return FFolder.path(); }

private:
    QTemporaryDir FFolder;
    QString FFileName;
    Connection FConnection;
};
