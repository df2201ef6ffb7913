/*
 * Points unixODBC at files in one temporary folder shared by the whole process. The constructor
 * sets ODBCINI and ODBCSYSINI, registers the drivers, and empties both odbc.ini files.
 * addDataSource() then appends one section per data source.
 */
#include "OdbcSetup.h"

#include "platform/Utf8Locale.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString configFile(const QString &name)
{
    // This is a function-local static, so every call and every OdbcSetup in the process share one
    // folder.
    static const QTemporaryDir folder;
    return folder.filePath(name);
}

QString dataSourceFile(OdbcScope scope)
{
    return configFile(scope == OdbcScope::User ? QStringLiteral("user-odbc.ini")
                                               : QStringLiteral("odbc.ini"));
}

void write(const QString &path, const QString &text, QIODevice::OpenMode mode)
{
    QFile file(path);
    if (!file.open(mode))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
}

} // namespace

OdbcSetup::OdbcSetup()
{
    useUtf8CharacterType(); // as the program does at start-up
    qputenv("ODBCINI", QFile::encodeName(dataSourceFile(OdbcScope::User)));
    // ODBCSYSINI names a folder, not a file. unixODBC reads odbc.ini and odbcinst.ini from that
    // folder, so the system file sits beside odbcinst.ini.
    qputenv("ODBCSYSINI", QFile::encodeName(QFileInfo(dataSourceFile(OdbcScope::System)).path()));
    write(configFile(QStringLiteral("odbcinst.ini")),
          QStringLiteral("[SQLite3]\nDriver=libsqlite3odbc.so\n[FreeTDS]\nDriver=libtdsodbc.so\n"),
          QIODevice::WriteOnly);
    for (OdbcScope scope : {OdbcScope::User, OdbcScope::System})
        write(dataSourceFile(scope), {}, QIODevice::WriteOnly);
}

void OdbcSetup::addDataSource(OdbcScope scope, const QString &name, const QString &driver,
                              const QStringList &attributes)
{
    QString text = u'[' + name + u"]\nDriver=" + driver + u'\n';
    for (const QString &attribute : attributes)
        text += attribute + u'\n';
    write(dataSourceFile(scope), text, QIODevice::Append);
}

void OdbcSetup::addSqlite(OdbcScope scope, const QString &name, const QString &path)
{
    addDataSource(scope, name, QStringLiteral("SQLite3"), {QStringLiteral("Database=") + path});
}
