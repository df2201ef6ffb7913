#pragma once

#include <QDateTime>
#include <QStringView>
#include <optional>

// Date-time text as SQLite holds it: the program writes "yyyy-MM-dd HH:mm:ss.zzz" (local time), which
// compares and sorts as plain text. Older files and other writers may hold day-month-year texts such as
// '05/03/2013' or '05.03.2013 14:30', and time-only ones such as '09:05'.
namespace SqliteDateTime {

// Reads any of those forms; a time alone falls on 1 January 1900, a date alone at midnight.
std::optional<QDateTime> parse(QStringView text);

QString format(const QDateTime &value);

} // namespace SqliteDateTime
