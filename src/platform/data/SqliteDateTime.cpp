/*
 * Reads date-time texts with small readers that each advance a shared position only on success,
 * and writes the one stored form. parse tries an ISO date, then a day-month-year date, then a time
 * alone, and accepts a text only when every character is used.
 */
#include "SqliteDateTime.h"

namespace SqliteDateTime {
namespace {

// Reads exactly `count` digits at `pos`, advancing it.
bool readNumber(QStringView text, qsizetype &pos, int count, int &value)
{
    // Fails without reading anything when fewer than count characters remain.
    if (pos + count > text.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[pos + i];
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    pos += count;
    return true;
}

// Reads one or two digits (day, month, hour written without a leading zero).
bool readShortNumber(QStringView text, qsizetype &pos, int &value)
{
    // Two digits are tried first and one digit is the fallback, as in "5/3/2013".
    if (readNumber(text, pos, 2, value))
        return true;
    return readNumber(text, pos, 1, value);
}

bool readChar(QStringView text, qsizetype &pos, QStringView allowed)
{
    if (pos >= text.size() || !allowed.contains(text[pos]))
        return false;
    ++pos;
    return true;
}

std::optional<QDate> readDate(QStringView text, qsizetype &pos)
{
    const qsizetype start = pos;
    int year = 0, month = 0, day = 0;
    // Example: "2013-3-5" reads year 2013, month 3 and day 5.
    if (readNumber(text, pos, 4, year) && readChar(text, pos, u"-") && readShortNumber(text, pos, month) &&
        readChar(text, pos, u"-") && readShortNumber(text, pos, day)) {
        const QDate date(year, month, day);
        // An impossible date such as month 13 is rejected outright once the ISO form has matched;
        // the day-month-year form is not tried.
        return date.isValid() ? std::optional(date) : std::nullopt;
    }
    // The ISO attempt may have advanced pos part way.
    pos = start;
    // Any of "/", "." or "-" separates the parts, and the two separators need not match:
    // "05.03/2013" reads as 5 March.
    if (readShortNumber(text, pos, day) && readChar(text, pos, u"/.-") && readShortNumber(text, pos, month) &&
        readChar(text, pos, u"/.-") && readNumber(text, pos, 4, year)) {
        const QDate date(year, month, day);
        return date.isValid() ? std::optional(date) : std::nullopt;
    }
    pos = start;
    return std::nullopt;
}

std::optional<QTime> readTime(QStringView text, qsizetype &pos)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    // A "." may separate hour and minutes, so "14.30" is a time.
    if (!readShortNumber(text, pos, hour) || !readChar(text, pos, u":.") || !readNumber(text, pos, 2, minute))
        return std::nullopt;
    const qsizetype beforeSeconds = pos;
    if (readChar(text, pos, u":.") && readNumber(text, pos, 2, second)) {
        if (readChar(text, pos, u".")) {
            int digits = 0;
            // At most three fraction digits count, padded on the right: ".5" gives 500 ms,
            // ".12345" gives 123 ms and its last two digits are skipped.
            while (pos < text.size() && text[pos].isDigit() && digits < 3) {
                msec = msec * 10 + text[pos].digitValue();
                ++pos;
                ++digits;
            }
            for (; digits < 3; ++digits)
                msec *= 10;
            while (pos < text.size() && text[pos].isDigit())
                ++pos;
        }
    } else {
        // Without seconds pos goes back, so a ":" or "." after the minutes is left for parse to
        // reject.
        pos = beforeSeconds;
        second = 0;
    }
    const QTime time(hour, minute, second, msec);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

} // namespace

std::optional<QDateTime> parse(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    std::optional<QDate> date = readDate(text, pos);
    std::optional<QTime> time;
    if (!date) {
        time = readTime(text, pos);
        if (!time)
            return std::nullopt;
        // A time alone falls on 1 January 1900.
        date = QDate(1900, 1, 1);
    } else if (pos < text.size()) {
        // After a date only a single space or "T" may lead to the time.
        if (!readChar(text, pos, u" T"))
            return std::nullopt;
        time = readTime(text, pos);
        if (!time)
            return std::nullopt;
    }
    // Any unread trailing character rejects the whole text.
    if (pos != text.size())
        return std::nullopt;
    return QDateTime(*date, time.value_or(QTime(0, 0)));
}

QString format(const QDateTime &value)
{
    return value.toString(u"yyyy-MM-dd HH:mm:ss.zzz");
}

} // namespace SqliteDateTime
