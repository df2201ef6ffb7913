/*
 * Reads the rows of an executed SQLite query through the raw sqlite3_stmt behind a QSqlQuery,
 * filling DataCells row by row and column by column. sqliteStatement unwraps the handle, and
 * driverValue types each non-text value the way the driver would before the dialect converts it.
 * failFetch turns a failing step into a DatabaseError. The loop starts from the row the driver has
 * already stepped to, so the query must have been executed first.
 */
#include "SqliteRows.h"

#include "Connection.h"
#include "SqlDialect.h"
#include "platform/Error.h"
#include "platform/JobControl.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

namespace {

sqlite3_stmt *sqliteStatement(const QSqlQuery &query)
{
    // A query with no result gives an invalid handle, and the type name check makes sure the cast
    // below only ever meets a SQLite statement.
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    // The variant holds the statement pointer itself, so constData points at that pointer.
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

QByteArrayView columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    // Text is asked for before bytes, so the length counts the UTF-8 form just produced.
    return QByteArrayView(text, sqlite3_column_bytes(statement, column));
}

// The value as Qt's SQLite driver gives it under its default precision policy.
QVariant driverValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    case SQLITE_NULL:
        // A null is typed as a string rather than left as an invalid QVariant.
        return QVariant(QMetaType(QMetaType::QString));
    default:
        return QString::fromUtf8(columnText(statement, column));
    }
}

// The code is the result of sqlite3_step, kept as the error's native code.
[[noreturn]] void failFetch(sqlite3_stmt *statement, int code)
{
    sqlite3 *db = sqlite3_db_handle(statement);
    throw DatabaseError(databaseErrorText(
        QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                  QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::ConnectionError, QString::number(code))));
}

} // namespace

std::optional<DataCells> readSqliteRows(QSqlQuery &query, const SqlDialect &dialect,
                                        const QList<QMetaType::Type> &types, JobControl *control)
{
    sqlite3_stmt *statement = sqliteStatement(query);
    // Under these policies the driver reads numbers differently from driverValue, so the driver's
    // own loop takes the query over.
    if (!statement || query.numericalPrecisionPolicy() == QSql::LowPrecisionInt32 ||
        query.numericalPrecisionPolicy() == QSql::LowPrecisionInt64)
        return std::nullopt;

    DataCells cells(types);
    const int columns = int(types.size());
    // The driver has stepped to the first row already; a statement with no rows is reset by then.
    int step = sqlite3_stmt_busy(statement) ? SQLITE_ROW : SQLITE_DONE;
    qint64 rows = 0;
    while (step == SQLITE_ROW && !(control && control->isCancelled())) {
        for (int i = 0; i < columns; ++i) {
            // Only text held in a string field takes the direct path; a number stored in a string
            // field still goes through the dialect.
            if (types.at(i) == QMetaType::QString && sqlite3_column_type(statement, i) == SQLITE_TEXT)
                cells.appendText(i, columnText(statement, i));
            else
                cells.append(i, dialect.fromDatabase(driverValue(statement, i), types.at(i)));
        }
        // The mask reports every 1024 rows, with 0 as the unknown total.
        if (control && (++rows & 1023) == 0)
            control->progress(rows, 0);
        step = sqlite3_step(statement);
    }
    // After a cancel the step result is not checked, and the cells read so far are returned.
    if (step != SQLITE_ROW && step != SQLITE_DONE && !(control && control->isCancelled()))
        failFetch(statement, step);
    return cells;
}
