#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

class QSqlDatabase;

// Date-time text as SQLite holds it: the program writes "yyyy-MM-dd HH:mm:ss.zzz", and saved queries bring
// day-month-year literals such as '05/03/2013' or '05.03.2013 14:30', and time-only ones such as '09:05'.
namespace SqliteDateTime {

// Reads any of those forms; a time alone falls on 1 January 1900, a date alone at midnight.
std::optional<QDateTime> parse(QStringView text);

QString format(const QDateTime &value);

// The collation that date-time columns of the SQLite schema declare: values that read as dates compare by
// time, before any text that does not, which compares as text.
inline constexpr char CollationName[] = "DATETIME";
void registerCollation(const QSqlDatabase &db);

} // namespace SqliteDateTime
