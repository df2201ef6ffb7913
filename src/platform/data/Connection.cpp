/*
 * Opens, queries and closes one named Qt SQL connection, to SQL Server through ODBC or to a SQLite
 * file. open() builds the driver settings from ConnectionParams, opens, converts an older SQLite
 * file and runs the after-connect handler, closing again on any failure so that no half-open
 * connection stays registered. Every statement goes through prepared(), which binds values through
 * Statement or runs the text as it is; failures come out as DatabaseError with the driver's text.
 * Transaction pairs beginTransaction with a rollback in its destructor unless commit() succeeded.
 */
#include "Connection.h"

#include "SqlDialect.h"
#include "SqlScript.h"
#include "SqliteLegacySchema.h"
#include "Statement.h"
#include "platform/Error.h"
#include "platform/odbc/OdbcDrivers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <sql.h>
#include <sqlite3.h>

QString databaseErrorText(const QSqlError &error)
{
    // Trimmed, so a text of only whitespace also gets the fallback.
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Bilinmeyen veri tabanı hatası") : text;
}

namespace {

// One value of an ODBC connection string. FreeTDS ends a braced value at the first "}", Microsoft's driver
// reads "}}" as one "}".
QString connectionStringValue(const QString &value, bool freeTds)
{
    // A value without '}' is always braced, so ';' and '=' inside it belong to the value, e.g. a
    // password a;b becomes {a;b}.
    if (!value.contains(u'}'))
        return u'{' + value + u'}';
    if (!freeTds) {
        QString escaped = value;
        return u'{' + escaped.replace(u'}', QStringLiteral("}}")) + u'}';
    }
    // FreeTDS cannot take '}' inside braces, so such a value goes bare; a bare value would end at
    // ';', so that is allowed only without ';', without a leading '{' and without surrounding
    // spaces.
    if (!value.contains(u';') && !value.startsWith(u'{') && value.trimmed() == value)
        return value;
    throw DatabaseError(QStringLiteral("FreeTDS sürücüsü hem \"}\" hem \";\" içeren bir bağlantı değerini "
                                       "kabul etmez; değeri değiştirip tekrar deneyiniz!"));
}

bool isSqliteFile(const QString &path)
{
    QFile file(path);
    // The 16-byte SQLite header includes its terminating zero, hence the explicit length. A file
    // that cannot be opened or is shorter does not match, so an empty file is not counted.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// A file of an earlier build is made plain before anything reads it.
void convertLegacySqlite(const QSqlDatabase &db, const QString &path)
{
    try {
        SqliteLegacySchema::convert(db);
    } catch (const DatabaseError &error) {
        throw DatabaseError(
            QStringLiteral("%1 önceki sürümün biçiminde ve dönüştürülemedi; dosya değişmedi: %2")
                .arg(QDir::toNativeSeparators(path), error.message()));
    }
}

} // namespace

Connection::Connection(const QString &name, QObject *parent) : QObject(parent), FName(name)
{
    setObjectName(name);
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(FName);
}

const SqlDialect &Connection::dialect() const
{
    // Follows the last params given to open(), also after close(), which leaves FParams as they
    // were.
    return SqlDialect::forProvider(FParams.provider);
}

QSqlDatabase Connection::database() const
{
    // false: the registered connection is returned without being opened.
    return QSqlDatabase::database(FName, false);
}

bool Connection::isOpen() const
{
    // contains() first, so an unregistered name is never looked up.
    return QSqlDatabase::contains(FName) && database().isOpen();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(FName))
        return;
    {
        // The copy must be gone before removeDatabase, which otherwise finds the connection still
        // in use; hence the inner block.
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

QString Connection::sqlServerConnectionString(const ConnectionParams &params, const QString &driver)
{
    const bool freeTds = isFreeTdsDriver(driver);
    // Every value passes through connectionStringValue, so a ';' in a password cannot start
    // another key.
    QString text = u"DRIVER=" + connectionStringValue(driver, freeTds) + u";SERVER=" +
                   connectionStringValue(params.server, freeTds) + u";DATABASE=" +
                   connectionStringValue(params.database, freeTds) + u";UID=" +
                   connectionStringValue(params.user, freeTds) + u";PWD=" +
                   connectionStringValue(params.password, freeTds) + u';';
    if (freeTds)
        text += QStringLiteral("ClientCharset=UTF-8;TDS_Version=auto;");
    return text;
}

void Connection::open(const ConnectionParams &params)
{
    // Closing first removes any earlier registration of FName, so addDatabase below does not meet
    // the name in use.
    close();
    FParams = params;
    QSqlDatabase db;
    if (params.provider == Provider::Sqlite) {
        const QString path = params.sqliteFilePath();
        // With an empty database name the path is the folder itself, which isFile refuses too;
        // both are reported as a missing file.
        if (params.database.trimmed().isEmpty() || !QFileInfo(path).isFile())
            throw DatabaseError(
                QStringLiteral("Veri tabanı dosyası bulunamadı: %1").arg(QDir::toNativeSeparators(path)));
        // SQLite itself reads the file only at the first statement, and then names no file. An empty file
        // is an empty database.
        if (QFileInfo(path).size() > 0 && !isSqliteFile(path))
            throw DatabaseError(QStringLiteral("%1 dosyası bir SQLite veri tabanı değil")
                                    .arg(QDir::toNativeSeparators(path)));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(params.busyTimeoutMs));
    } else {
        const QString connectionString = sqlServerConnectionString(params, sqlServerOdbcDriver());
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FName);
        db.setDatabaseName(connectionString);
        // ODBC 3 behaviour, and a login limit of 15 seconds.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3;SQL_ATTR_LOGIN_TIMEOUT=15"));
    }
    if (!db.isValid()) {
        const QString driver = db.driverName();
        // db is emptied before close() so that no copy of the connection is left when its name is
        // removed; the same below.
        db = QSqlDatabase();
        close();
        throw DatabaseError(QStringLiteral("Veri tabanı sürücüsü yüklenemedi: %1").arg(driver));
    }
    if (!db.open()) {
        const QString error = databaseErrorText(db.lastError());
        db = QSqlDatabase();
        close();
        throw DatabaseError(error);
    }
    try {
        // Conversion comes before the handler, so the handler already sees the plain schema.
        if (params.provider == Provider::Sqlite)
            convertLegacySqlite(db, params.sqliteFilePath());
        if (FAfterConnect)
            FAfterConnect();
    } catch (...) {
        db = QSqlDatabase();
        close();
        throw;
    }
}

void Connection::setAfterConnect(std::function<void()> handler)
{
    FAfterConnect = std::move(handler);
}

void Connection::useDayMonthYear()
{
    const QString statement = dialect().dayMonthYearStatement();
    // An empty statement means the dialect needs none, and nothing runs.
    if (!statement.isEmpty())
        execute(statement);
}

QSqlQuery Connection::prepared(const QString &sql, const QVariantMap &params)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    if (!params.isEmpty()) {
        // With values, Statement binds the ":name" placeholders and runs the text.
        Statement statement(*this, sql);
        return std::move(statement.execute(params));
    }
    // Without values the text goes as it is: no placeholder parsing, and several statements where the
    // driver runs them.
    QSqlQuery query(database());
    // Forward-only, so the driver need not keep rows already read.
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw DatabaseError(databaseErrorText(query.lastError()));
    return query;
}

int Connection::execute(const QString &sql, const QVariantMap &params)
{
    QSqlQuery q = prepared(sql, params);
    // Read before finish(), which releases the result.
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}

QSqlQuery Connection::query(const QString &sql, const QVariantMap &params)
{
    return prepared(sql, params);
}

std::function<void()> Connection::interrupter(const QSqlQuery *query) const
{
    if (FParams.provider == Provider::Sqlite) {
        const QVariant handle = database().driver()->handle();
        // The SQLite driver's handle holds a sqlite3 pointer; the returned function keeps only
        // that pointer, and sqlite3_interrupt may be called from any thread.
        auto *db = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
        if (db)
            return [db] { sqlite3_interrupt(db); };
        return {};
    }
    // ODBC cancels one statement, and there is a statement handle only once the query has a
    // result.
    if (!query || !query->result())
        return {};
    const QVariant handle = query->result()->handle();
    SQLHANDLE statement = handle.isValid() ? *static_cast<const SQLHANDLE *>(handle.constData()) : nullptr;
    if (statement)
        return [statement] { SQLCancel(statement); };
    return {};
}

QVariant Connection::scalar(const QString &sql, const QVariantMap &params)
{
    QSqlQuery q = prepared(sql, params);
    // next() moves onto the first row; without a row the value stays invalid.
    const QVariant value = q.next() ? q.value(0) : QVariant();
    q.finish();
    return value;
}

void Connection::runScript(const SqlScript &script,
                           const std::function<void(const QString &batch, const QString &error)> &onError)
{
    // A failed batch does not undo earlier ones here; without onError the failure passes silently
    // and the next batch runs.
    for (const QString &batch : script.batches()) {
        try {
            execute(batch);
        } catch (const DatabaseError &error) {
            if (onError)
                onError(batch, error.message());
        }
    }
}

QStringList Connection::databaseNames()
{
    QStringList names;
    if (FParams.provider == Provider::Sqlite) {
        // Lists the files beside the open database, sorted by name ignoring case, keeping only
        // those with the SQLite header, so empty files are left out.
        const QDir folder = QFileInfo(FParams.sqliteFilePath()).dir();
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            if (isSqliteFile(file.filePath()))
                names << file.fileName();
        }
        return names;
    }
    QSqlQuery q = query(dialect().listDatabasesSql());
    // The dialect's query gives one name per row in its first column.
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void Connection::beginTransaction()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        throw DatabaseError(databaseErrorText(db.lastError()));
}

void Connection::commit()
{
    QSqlDatabase db = database();
    if (!db.commit())
        throw DatabaseError(databaseErrorText(db.lastError()));
}

void Connection::rollback()
{
    QSqlDatabase db = database();
    // A failed rollback is ignored: this runs from Transaction's destructor, which must not throw.
    db.rollback();
}

Transaction::Transaction(Connection &connection) : FConnection(connection)
{
    // A failed begin throws from the constructor, so no destructor runs and nothing is rolled
    // back.
    FConnection.beginTransaction();
}

Transaction::~Transaction()
{
    if (FOpen)
        FConnection.rollback();
}

void Transaction::commit()
{
    // When commit() throws, FOpen stays true and the destructor rolls back.
    FConnection.commit();
    FOpen = false;
}
