/*
 * Gives the SQLite texts of the dialect, where date-times are stored as "yyyy-MM-dd HH:mm:ss.zzz"
 * text in local time. toDatabase turns date and date-time values into that text before binding.
 * columnType takes a result column's type from its declared SQL type, or from the driver's
 * first-row type for expressions. fromDatabase uses that type to turn each cell back into a
 * date-time, bool, int or double.
 */
#include "SqliteDialect.h"

#include "SqliteDateTime.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

QString SqliteDialect::quoteIdentifier(const QString &name) const
{
    QString escaped = name;
    return u'"' + escaped.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString SqliteDialect::selectTop(int rows, const QString &rest) const
{
    // LIMIT follows the rest, so selectTop(10, "* FROM T") gives SELECT * FROM T LIMIT 10.
    return QStringLiteral("SELECT %1 LIMIT %2").arg(rest).arg(rows);
}

QString SqliteDialect::now() const
{
    // %f writes seconds with three decimals, matching the stored ".zzz" form, and 'localtime'
    // matches the local time the program stores.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
}

QString SqliteDialect::daysAgo(int days) const
{
    // daysAgo(7) adds the modifier '-7 days'.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime', '%1 days')").arg(-days);
}

QString SqliteDialect::dateTimeLiteral(const QDateTime &value) const
{
    return u'\'' + SqliteDateTime::format(value) + u'\'';
}

QString SqliteDialect::textLiteral(const QString &text) const
{
    // Only single quotes are doubled: O'Neil becomes 'O''Neil'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString SqliteDialect::dayOf(const QString &expression) const
{
    // Date-times are ISO text: the day is its first ten characters.
    return QStringLiteral("substr(%1, 1, 10)").arg(expression);
}

QString SqliteDialect::monthAndDayOf(const QString &expression) const
{
    // strftime('%m%d') gives the text "1213" for 13 December; the cast makes it the integer 1213,
    // as on SQL Server.
    return QStringLiteral("CAST(strftime('%m%d', %1) AS integer)").arg(expression);
}

QString SqliteDialect::queryDateLiteral(const QDateTime &value, const QString &) const
{
    // The dayMonthYear text is ignored; the value is written in the stored form.
    return dateTimeLiteral(value);
}

QString SqliteDialect::insertReturning(const QString &table, const QStringList &columns,
                                       const QString &identity) const
{
    return insertInto(table, columns) + u' ' + insertValues(columns) + u" RETURNING " +
           quoteIdentifier(identity);
}

QString SqliteDialect::insertIntoEmpty(const QString &table, const QStringList &columns) const
{
    // One statement under the database's write lock: no other writer comes between the test and the insert.
    return insertInto(table, columns) + u' ' + selectValues(columns) + u" WHERE NOT EXISTS (SELECT * FROM " +
           quoteIdentifier(table) + u')';
}

QString SqliteDialect::dayMonthYearStatement() const
{
    // Date-times are ISO text here; saved queries' date literals come in that form (queryDateLiteral).
    return {};
}

QString SqliteDialect::listDatabasesSql() const
{
    return {};
}

QVariant SqliteDialect::toDatabase(const QVariant &value) const
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // A null date-time becomes a null of text type, so the column receives NULL.
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : SqliteDateTime::format(value.toDateTime());
    case QMetaType::QDate:
        // A date is stored at midnight: 5 March 2013 becomes "2013-03-05 00:00:00.000".
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : SqliteDateTime::format(value.toDate().startOfDay());
    default:
        return value;
    }
}

namespace {

// Maps a declared type by substring, with the first match winning in this order: "bigint" and
// "tinyint" give Int, "datetime" gives QDateTime, "bit" counts only when it is the whole name, and
// anything else, such as varchar or text, gives QString.
QMetaType::Type typeOfDeclaration(const QByteArray &declared)
{
    const QByteArray type = declared.toLower();
    if (type == "bit")
        return QMetaType::Bool;
    if (type.contains("int"))
        return QMetaType::Int;
    if (type.contains("money") || type.contains("real") || type.contains("float") ||
        type.contains("double") || type.contains("decimal") || type.contains("numeric"))
        return QMetaType::Double;
    if (type.contains("date") || type.contains("time"))
        return QMetaType::QDateTime;
    if (type.contains("image") || type.contains("blob"))
        return QMetaType::QByteArray;
    return QMetaType::QString;
}

} // namespace

QMetaType::Type SqliteDialect::columnType(const QSqlQuery &query, int column) const
{
    const QVariant handle = query.result()->handle();
    // The handle holds the driver's sqlite3_stmt pointer; when it is invalid, statement stays null
    // and the driver's type is used below.
    auto *statement = handle.isValid() ? *static_cast<sqlite3_stmt *const *>(handle.constData()) : nullptr;
    if (statement) {
        // sqlite3_column_decltype gives null for a result column that is not a table column.
        if (const char *declared = sqlite3_column_decltype(statement, column))
            return typeOfDeclaration(QByteArray(declared));
    }
    // An expression: take what the driver saw in the first row.
    const auto type = static_cast<QMetaType::Type>(query.record().field(column).metaType().id());
    // LongLong becomes Int, so such columns go through the Int branch of fromDatabase.
    return type == QMetaType::LongLong ? QMetaType::Int : type;
}

QVariant SqliteDialect::fromDatabase(QVariant value, QMetaType::Type type) const
{
    // A null keeps the column's type as a null QVariant of that type.
    if (value.isNull())
        return QVariant(QMetaType(type));
    switch (type) {
    case QMetaType::QDateTime:
        if (value.typeId() == QMetaType::QString) {
            const auto parsed = SqliteDateTime::parse(value.toString());
            // A text that does not parse is returned as it was read.
            return parsed ? QVariant(*parsed) : value;
        }
        return value;
    case QMetaType::Bool:
        // Any nonzero integer is true.
        return value.toInt() != 0;
    case QMetaType::Int:
        // Read without QVariant's conversions: this runs for every cell of a result.
        if (value.typeId() == QMetaType::LongLong) {
            const qlonglong number = value.value<qlonglong>();
            // Only values that fit in an int are narrowed; larger ones stay qlonglong.
            if (number == int(number))
                return int(number);
        }
        return value;
    case QMetaType::Double:
        // Doubles and texts pass unchanged; other values, such as integers, are converted to
        // double.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::QString)
            return value;
        return value.toDouble();
    default:
        return value;
    }
}
