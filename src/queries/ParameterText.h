#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// The texts of query parameters: a value rendered as the SQL text that replaces its placeholder, and a
// stored value read back for an editor. Where regional settings matter they come as `locale`; numbers in
// SQL are always written with ".".

// The data types of a parameter, named by VeriTipi without regard to letter case.
enum class ParameterType
{
    String,
    Date,
    Boolean,
    Integer,
    Float,
    Time,
    Currency,
    DateTime,
    Unknown
};
ParameterType parameterType(const QString &veriTipi);

// The text in single quotes, every single quote inside doubled: O'Brien gives 'O''Brien'.
QString sqlString(const QString &text);
// Why a parameter's value, as SQL text, may not go into a query: it holds NUL or another control character
// but tab and line breaks, which drivers cut the text at or fail on; `label` names the parameter. Empty
// when the value may go in.
QString controlCharacterRefusal(QStringView sqlValue, const QString &label);
// A value that starts with a single quote, read as an SQL string literal up to its closing quote; any other
// value, or one without a closing quote, unchanged.
QString unquoteSqlString(const QString &value);
// Each key as an SQL string literal, joined with "," ('34','35'); '' for no keys.
QString sqlStringList(const QStringList &keys);

// The parts of a comma-delimited list: blanks and control characters around parts are skipped, a part in
// double quotes is taken whole (a doubled double quote inside stands for one), and a blank outside double
// quotes ends a part too.
QStringList delimitedParts(const QString &value);
// The keys whose SQL string literal is one of the parts of `value`, letter case ignored, in key order.
QStringList keysInList(const QStringList &keys, const QString &value);

// 'dd/mm/yyyy' with the regional date separator in place of "/", then every "." turned into "/".
// Throws Error for an invalid date.
QString sqlDate(QDate date, const QLocale &locale);
// 'hh:nn' on the 24-hour clock with the regional time separator. Throws Error for an invalid time.
QString sqlTime(QTime time, const QLocale &locale);
// 'dd/mm/yyyy hh:nn' with the regional date and time separators, "." kept. Throws Error when invalid.
QString sqlDateTime(const QDateTime &moment, const QLocale &locale);
// Up to 15 significant digits, no grouping, no trailing zeros; scientific (1E20, 1.5E-6) below 0.00001 or
// beyond 15 integer digits. Throws Error for infinity and NaN.
QString sqlNumber(double value);

// Stored values in the regional forms (short date, short time, both, decimal separator); none when the
// text does not convert. Day, month, hour and minute may lack their leading zero; years have four digits.
std::optional<QDate> readDate(const QString &text, const QLocale &locale);
std::optional<QTime> readTime(const QString &text, const QLocale &locale);
// A date alone stands for its midnight.
std::optional<QDateTime> readDateTime(const QString &text, const QLocale &locale);
// Digit grouping is not accepted.
std::optional<double> readNumber(const QString &text, const QLocale &locale);
std::optional<int> readInteger(const QString &text);

// A value as a query saved from a run stores it, the rendered SQL text ('05/03/2013', '09:05', 1234.5),
// turned back into the regional form that the readers above take. Other texts come back unchanged but for
// their quotes.
QString regionalFromRendered(const QString &rendered, ParameterType type, const QLocale &locale);
