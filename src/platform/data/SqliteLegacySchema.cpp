/*
 * Rebuilds the SQLite tables whose definitions declare COLLATE DATETIME so that their schema no
 * longer needs that collation and their date-time texts take the stored ISO form. convert finds
 * those tables from their CREATE text, registers the helpers, then rebuilds each table inside one
 * transaction. A rebuild creates a copy without the clause under an unused name, copies the rows
 * while rewriting date-time texts, drops the old table, renames the copy and recreates its indexes
 * and triggers without the clause, then restores its AUTOINCREMENT counter. Any failure rolls the
 * whole conversion back.
 */
#include "SqliteLegacySchema.h"

#include "Connection.h"
#include "SqlDialect.h"
#include "SqliteDateTime.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace SqliteLegacySchema {
namespace {

// The collation name of the old schema; declaresCollation compares it in any letter case.
constexpr char CollationName[] = "DATETIME";
// Registered only while a conversion runs.
constexpr char StoredFormFunction[] = "arvi_stored_datetime";

const QRegularExpression &collationClause()
{
    // Matches the clause in any quoting along with its leading whitespace, so removing it leaves
    // no gap; \b keeps longer names that begin with DATETIME out.
    static const QRegularExpression clause(
        uR"(\s+COLLATE\s+(?:"DATETIME"|\[DATETIME\]|`DATETIME`|'DATETIME'|DATETIME\b))"_s,
        QRegularExpression::CaseInsensitiveOption);
    return clause;
}

QString withoutCollation(QString sql)
{
    return sql.remove(collationClause());
}

QString quoted(const QString &name)
{
    return SqlDialect::forProvider(Provider::Sqlite).quoteIdentifier(name);
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    // Each result is read once, front to back.
    query.setForwardOnly(true);
    // Prepare and exec errors both become a DatabaseError with the driver's message.
    if (!query.prepare(sql))
        throw DatabaseError(databaseErrorText(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(databaseErrorText(query.lastError()));
    return query;
}

QStringList firstColumn(QSqlQuery query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The handle holds the driver's sqlite3 pointer; null when the handle is invalid.
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

// The old tables are only read and their indexes dropped while they are rebuilt: bytes order well enough.
int compareBytes(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const int common = std::min(lengthA, lengthB);
    if (const int byBytes = common > 0 ? std::memcmp(a, b, size_t(common)) : 0)
        return byBytes;
    // After equal common bytes the shorter value sorts first: "ab" before "abc".
    return (lengthA > lengthB) - (lengthA < lengthB);
}

// A text that reads as a date-time becomes the stored ISO form; any other value passes unchanged.
void toStoredForm(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                               sqlite3_value_bytes(value));
        if (const std::optional<QDateTime> parsed = SqliteDateTime::parse(text)) {
            const QByteArray stored = SqliteDateTime::format(*parsed).toUtf8();
            // sqlite3_mprintf gives SQLite its own copy, freed by sqlite3_free, because stored is
            // destroyed when the function returns; -1 means the text ends at its NUL.
            sqlite3_result_text(context, sqlite3_mprintf("%s", stored.constData()), -1, sqlite3_free);
            return;
        }
    }
    // Non-text values and texts that do not parse are returned unchanged.
    sqlite3_result_value(context, value);
}

// What the rebuild needs on the connection for as long as it runs: the old collation, the function that
// writes date-times in the stored form, and renames that leave views and triggers elsewhere as they are (the
// rebuilt tables keep their names).
class ConversionHelpers
{
public:
    explicit ConversionHelpers(sqlite3 *handle) : FHandle(handle)
    {
        // Stays on while the helpers exist, so the rename in rebuild leaves the references of
        // other views and triggers as they are.
        sqlite3_exec(FHandle, "PRAGMA legacy_alter_table = ON", nullptr, nullptr, nullptr);
        // With the collation registered SQLite can read and drop the old tables, whose schema
        // names DATETIME.
        sqlite3_create_collation_v2(FHandle, CollationName, SQLITE_UTF8, nullptr, compareBytes, nullptr);
        sqlite3_create_function_v2(FHandle, StoredFormFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, toStoredForm, nullptr, nullptr, nullptr);
    }
    ~ConversionHelpers()
    {
        // Null callbacks remove the function and the collation, in reverse order of registration.
        sqlite3_create_function_v2(FHandle, StoredFormFunction, 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_collation_v2(FHandle, CollationName, SQLITE_UTF8, nullptr, nullptr, nullptr);
        sqlite3_exec(FHandle, "PRAGMA legacy_alter_table = OFF", nullptr, nullptr, nullptr);
    }
    ConversionHelpers(const ConversionHelpers &) = delete;
    ConversionHelpers &operator=(const ConversionHelpers &) = delete;

private:
    sqlite3 *const FHandle;
};

bool declaresCollation(sqlite3 *handle, const QString &table, const QString &column)
{
    const char *collation = nullptr;
    // True only when the column's declared collation is DATETIME in any letter case; a failed
    // lookup counts as none.
    return sqlite3_table_column_metadata(handle, "main", table.toUtf8().constData(),
                                         column.toUtf8().constData(), nullptr, &collation, nullptr, nullptr,
                                         nullptr) == SQLITE_OK &&
           collation && qstricmp(collation, CollationName) == 0;
}

QString unusedTableName(const QSqlDatabase &db, const QString &base)
{
    QString name = base + u"_duz"_s;
    // Tries base_duz, then base_duz2, base_duz3 and so on, until no schema object has that name in
    // any letter case.
    for (int i = 2; run(db, u"SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"_s, {name}).next();
         ++i)
        name = base + u"_duz"_s + QString::number(i);
    return name;
}

void rebuild(const QSqlDatabase &db, sqlite3 *handle, const QString &table, const QString &createSql)
{
    // Index and trigger texts are saved before the drop removes them, indexes first; indexes made
    // by the table's own constraints have NULL sql and come back with the new CREATE TABLE.
    const QStringList children =
        firstColumn(run(db,
                        u"SELECT sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE "
                        u"AND type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY type"_s,
                        {table}));
    // sqlite_sequence exists only once some table uses AUTOINCREMENT.
    const bool hasSequence = run(db, u"SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"_s).next();
    QVariant sequence;
    if (hasSequence) {
        // The old counter is read before the drop removes its row.
        QSqlQuery q = run(db, u"SELECT seq FROM sqlite_sequence WHERE name = ?"_s, {table});
        if (q.next())
            sequence = q.value(0);
    }

    QStringList columns, values;
    for (const QString &column : firstColumn(run(db, u"SELECT name FROM pragma_table_info(?)"_s, {table}))) {
        columns << quoted(column);
        // Only columns with the collation pass through the function; a collated column "D" is
        // copied as arvi_stored_datetime("D").
        values << (declaresCollation(handle, table, column)
                       ? QString::fromLatin1(StoredFormFunction) + u'(' + quoted(column) + u')'
                       : quoted(column));
    }

    // Matches "CREATE TABLE" and the table name in any quoting, so that only the name is replaced.
    static const QRegularExpression createTable(
        uR"(^\s*CREATE\s+TABLE\s+(?:"(?:[^"]|"")*"|\[[^\]]*\]|`(?:[^`]|``)*`|'(?:[^']|'')*'|[^\s(]+))"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString plain = unusedTableName(db, table);
    QString plainSql = withoutCollation(createSql);
    // A definition this pattern cannot read stops the conversion, and the catch in convert rolls
    // back.
    if (!createTable.match(plainSql).hasMatch())
        throw DatabaseError(u"%1 tablosunun tanımı okunamadı."_s.arg(table));
    plainSql.replace(createTable, u"CREATE TABLE "_s + quoted(plain));

    run(db, plainSql);
    run(db, u"INSERT INTO "_s + quoted(plain) + u" (" + columns.join(u", ") + u") SELECT " +
                values.join(u", ") + u" FROM " + quoted(table));
    // The drop removes the old table's indexes and triggers too; the saved texts recreate them
    // after the rename.
    run(db, u"DROP TABLE "_s + quoted(table));
    run(db, u"ALTER TABLE "_s + quoted(plain) + u" RENAME TO " + quoted(table));
    for (const QString &child : children)
        run(db, withoutCollation(child));
    if (sequence.isValid()) {
        // Any row under the table's name is replaced by the old counter, so later AUTOINCREMENT
        // values continue from where the old table stopped.
        run(db, u"DELETE FROM sqlite_sequence WHERE name = ?"_s, {table});
        run(db, u"INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"_s, {table, sequence});
    }
}

} // namespace

void convert(const QSqlDatabase &db)
{
    QList<std::pair<QString, QString>> tables;
    QSqlQuery found =
        run(db, u"SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL"_s);
    while (found.next()) {
        const QString sql = found.value(1).toString();
        // Only the CREATE text is searched, so a table qualifies when any column names the
        // collation.
        if (sql.contains(collationClause()))
            tables.append({found.value(0).toString(), sql});
    }
    // No reading statement is left open while the conversion runs.
    found.finish();
    if (tables.isEmpty())
        return;

    // The raw handle is needed to register the helpers.
    sqlite3 *handle = handleOf(db);
    if (!handle)
        throw DatabaseError(u"SQLite bağlantısına erişilemedi."_s);
    // Registered before the transaction begins and removed when convert returns, also when an
    // exception leaves it.
    const ConversionHelpers helpers(handle);
    // A copy of the same connection, used for the transaction calls.
    QSqlDatabase connection = db;
    if (!connection.transaction())
        throw DatabaseError(databaseErrorText(connection.lastError()));
    try {
        for (const auto &[table, sql] : tables)
            rebuild(db, handle, table, sql);
        if (!connection.commit())
            throw DatabaseError(databaseErrorText(connection.lastError()));
    } catch (...) {
        // The rollback undoes every table already rebuilt, and the exception is passed on to the
        // caller.
        connection.rollback();
        throw;
    }
}

} // namespace SqliteLegacySchema
