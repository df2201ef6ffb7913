/*
 * Turns a provider name into a Provider and builds the SQLite file path: server under homeFolder
 * (an absolute server replaces it), then database, cleaned; e.g. /h, db and a.sqlite give
 * /h/db/a.sqlite.
 */
#include "ConnectionParams.h"

#include "platform/Error.h"

#include <QDir>

Provider providerFromName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(u"SQL Server", Qt::CaseInsensitive) == 0)
        return Provider::SqlServer;
    if (trimmed.compare(u"SQLite", Qt::CaseInsensitive) == 0)
        return Provider::Sqlite;
    throw DatabaseError(
        QStringLiteral(
            "Bilinmeyen veri tabanı sağlayıcısı: %1. Bilinen sağlayıcılar: \"SQL Server\", \"SQLite\".")
            .arg(trimmed));
}

QString ConnectionParams::sqliteFilePath() const
{
    const QDir folder(server.isEmpty() ? homeFolder : QDir(homeFolder).filePath(server));
    return QDir::cleanPath(folder.filePath(database));
}
