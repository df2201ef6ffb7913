/*
 * Turns parameter values into the SQL text that replaces a query's placeholders, and reads stored
 * values back for editing. Strings become quoted literals. Dates and times get two-digit day,
 * month, hour and minute fields, with the separator taken from the locale's short formats. Numbers
 * are laid out digit by digit in sqlNumber, so the locale never changes their decimal mark. The
 * readers parse trimmed text against loose-digit patterns from the locale, and
 * regionalFromRendered undoes the rendering so a saved run's values can pass through those readers
 * again. Lookup lists are written with sqlStringList and matched back with delimitedParts and
 * keysInList.
 */
#include "ParameterText.h"

#include "platform/Error.h"
#include "platform/NumericPatterns.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    // Codes 1 to 32, that is the control characters and the space; NUL is left out because
    // delimitedParts uses it to mark the end of the text.
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// The first separator of a date or time pattern: a mark that is no field letter, digit, blank or quoted text.
QChar separatorOf(const QString &pattern, QChar fallback)
{
    // A single quote opens or closes literal text in a Qt format pattern, so marks inside quotes
    // are skipped: "dd.MM.yyyy" gives '.', and "h:mm AP" gives ':'; a pattern with no such mark
    // gives `fallback`.
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetterOrNumber() && !c.isSpace())
            return c;
    }
    return fallback;
}

QChar dateSeparator(const QLocale &locale)
{
    return separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
}

QChar timeSeparator(const QLocale &locale)
{
    return separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
}

QString twoDigits(int number)
{
    // Pads to two digits, so 5 gives "05"; numbers that already have two or more digits are
    // unchanged.
    return QString::number(number).rightJustified(2, u'0');
}

QString datePart(QDate date, QChar separator)
{
    // Always day, month, year in that order, whatever the locale's own order: 5 March 2013 with
    // '.' gives "05.03.2013".
    return twoDigits(date.day()) + separator + twoDigits(date.month()) + separator +
           QString::number(date.year()).rightJustified(4, u'0');
}

QString timePart(QTime time, QChar separator)
{
    return twoDigits(time.hour()) + separator + twoDigits(time.minute());
}

QString datePattern(const QLocale &locale)
{
    return numericDatePattern(locale, PatternDigits::Loose);
}

QString timePattern(const QLocale &locale)
{
    return numericTimePattern(locale, PatternDigits::Loose);
}

} // namespace

ParameterType parameterType(const QString &veriTipi)
{
    // Compared in table order without regard to case, so "DateTime" and "DATETIME" both give
    // DateTime; any other name, including the empty one, gives Unknown.
    static const std::pair<QString, ParameterType> names[] = {
        {u"string"_s, ParameterType::String},     {u"date"_s, ParameterType::Date},
        {u"boolean"_s, ParameterType::Boolean},   {u"integer"_s, ParameterType::Integer},
        {u"float"_s, ParameterType::Float},       {u"time"_s, ParameterType::Time},
        {u"currency"_s, ParameterType::Currency}, {u"datetime"_s, ParameterType::DateTime}};
    for (const auto &[name, type] : names) {
        if (veriTipi.compare(name, Qt::CaseInsensitive) == 0)
            return type;
    }
    return ParameterType::Unknown;
}

QString sqlString(const QString &text)
{
    QString quoted = text;
    // With every inner quote doubled, only the two added outer quotes can close the literal.
    quoted.replace(u'\'', u"''"_s);
    return u'\'' + quoted + u'\'';
}

QString controlCharacterRefusal(QStringView sqlValue, const QString &label)
{
    for (const QChar c : sqlValue) {
        const char16_t u = c.unicode();
        // Refuses C0 controls other than tab, LF and CR, plus DEL and the C1 range 0x80 to 0x9F;
        // the first such character found decides, and the message names `label`.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F))
            return u"\"%1\" parametresinin değerinde kullanılamayan bir denetim karakteri var"_s.arg(label);
    }
    return {};
}

QString unquoteSqlString(const QString &value)
{
    if (!value.startsWith(u'\''))
        return value;
    QString text;
    // Starts after the opening quote: a doubled quote adds one quote and skips its pair, and a
    // lone quote ends the literal. "'O''Brien'" gives O'Brien, and "'a'xyz" gives a, dropping what
    // follows the closing quote.
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value.at(i) == u'\'') {
            if (i + 1 >= value.size() || value.at(i + 1) != u'\'')
                return text;
            ++i;
        }
        text += value.at(i);
    }
    return value; // no closing quote
}

QString sqlStringList(const QStringList &keys)
{
    QStringList literals;
    for (const QString &key : keys)
        literals << sqlString(key);
    const QString joined = literals.join(u',');
    // With no keys the join is empty, so the empty literal '' is returned and the result is never
    // empty text.
    return joined.isEmpty() ? u"''"_s : joined;
}

QStringList delimitedParts(const QString &value)
{
    // A NUL stands for the end of the text, past its end as well as inside it.
    const auto at = [&value](qsizetype i) { return i < value.size() ? value.at(i) : QChar(); };
    QStringList parts;
    qsizetype i = 0;
    // Blanks and control characters before the first part are skipped.
    while (isBlank(at(i)))
        ++i;
    while (!at(i).isNull()) {
        QString part;
        if (at(i) == u'"') {
            // Inside double quotes every character is kept, blanks and commas included; a doubled
            // quote adds one quote and a lone one ends the part, so `"a""b",c` gives a"b and then
            // c.
            for (++i; !at(i).isNull(); ++i) {
                if (at(i) == u'"') {
                    if (at(i + 1) != u'"') {
                        ++i;
                        break;
                    }
                    ++i;
                }
                part += at(i);
            }
        } else {
            const qsizetype start = i;
            // An unquoted part runs to the first blank, control character, comma or end of text,
            // so "'34' x" gives two parts.
            while (at(i).unicode() > u' ' && at(i) != u',')
                ++i;
            part = value.mid(start, i - start);
        }
        parts << part;
        while (isBlank(at(i)))
            ++i;
        // After a comma the blanks are skipped and the next part starts. "a,,b" gives a, an empty
        // part and b, and "'34', '35'," gives '34', '35' and one empty part.
        if (at(i) == u',') {
            // A comma that ends the text leaves one empty part after it.
            if (at(i + 1).isNull())
                parts << QString();
            do
                ++i;
            while (isBlank(at(i)));
        }
    }
    return parts;
}

QStringList keysInList(const QStringList &keys, const QString &value)
{
    const QStringList parts = delimitedParts(value);
    QStringList found;
    for (const QString &key : keys) {
        // Parts are compared with each key's quoted literal, so only a part written as '34'
        // matches the key 34; value "'34','35'" with keys 34 and 36 gives 34.
        if (parts.contains(sqlString(key), Qt::CaseInsensitive))
            found << key;
    }
    return found;
}

QString sqlDate(QDate date, const QLocale &locale)
{
    if (!date.isValid())
        throw Error(u"Geçersiz tarih"_s);
    QString text = u'\'' + datePart(date, dateSeparator(locale)) + u'\'';
    // The replacement runs over the whole literal, so a locale whose date separator is '.' still
    // yields '05/03/2013'.
    return text.replace(u'.', u'/');
}

QString sqlTime(QTime time, const QLocale &locale)
{
    if (!time.isValid())
        throw Error(u"Geçersiz saat"_s);
    return u'\'' + timePart(time, timeSeparator(locale)) + u'\'';
}

QString sqlDateTime(const QDateTime &moment, const QLocale &locale)
{
    if (!moment.isValid())
        throw Error(u"Geçersiz tarih ve saat"_s);
    return u'\'' + datePart(moment.date(), dateSeparator(locale)) + u' ' +
           timePart(moment.time(), timeSeparator(locale)) + u'\'';
}

QString sqlNumber(double value)
{
    if (!std::isfinite(value))
        throw Error(u"Sayı SQL metnine yazılamaz: %1"_s.arg(value));
    // Zero, negative zero included, is written as "0" before any scientific form is taken.
    if (value == 0)
        return u"0"_s;
    // 15 significant digits, correctly rounded: "-1.23450000000000e+03".
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype mark = scientific.indexOf(u'e');
    // For 1234.5 the mantissa is "1.23450000000000" and the exponent is 3; dropping the point and
    // the trailing zeros leaves the digits "12345".
    const int exponent = scientific.mid(mark + 1).toInt();
    QString digits = scientific.left(mark).remove(u'.');
    while (digits.endsWith(u'0'))
        digits.chop(1);

    QString text;
    // Exponents below -5 or above 14 keep the scientific layout with "E": 1e20 gives "1E20", and
    // 0.0000015 gives "1.5E-6".
    if (exponent < -5 || exponent > 14) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += u'.' + digits.mid(1);
        text += u'E' + QString::number(exponent);
    } else if (exponent < 0) {
        // Exponents from -1 to -5 get leading zeros: 0.00012 has exponent -4 and gives "0." +
        // "000" + "12" = "0.00012".
        text = u"0."_s + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
        // When every digit lies before the point, zeros fill up to the exponent: 1200 has digits
        // "12" and exponent 3, which gives "1200".
        text = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        // Otherwise the point goes after exponent + 1 digits: "12345" with exponent 3 gives
        // "1234.5".
        text = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    }
    return value < 0 ? u'-' + text : text;
}

std::optional<QDate> readDate(const QString &text, const QLocale &locale)
{
    const QDate date = locale.toDate(text.trimmed(), datePattern(locale));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QTime> readTime(const QString &text, const QLocale &locale)
{
    const QTime time = locale.toTime(text.trimmed(), timePattern(locale));
    return time.isValid() ? std::optional(time) : std::nullopt;
}

std::optional<QDateTime> readDateTime(const QString &text, const QLocale &locale)
{
    const QDateTime moment =
        locale.toDateTime(text.trimmed(), datePattern(locale) + u' ' + timePattern(locale));
    if (moment.isValid())
        return moment;
    // Text that does not match the date-and-time pattern is tried as a date alone, and the start
    // of that day is taken.
    if (const auto date = readDate(text, locale))
        return date->startOfDay();
    return std::nullopt;
}

std::optional<double> readNumber(const QString &text, const QLocale &locale)
{
    QLocale strict = locale;
    // With group separators rejected, in a locale that uses ',' for decimals and '.' for grouping,
    // "1234,5" gives 1234.5 while "1.234,5" gives none.
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = strict.toDouble(text.trimmed(), &ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<int> readInteger(const QString &text)
{
    bool ok = false;
    // Only base 10 is accepted, on the trimmed text; a number outside the int range gives none.
    const int number = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

QString regionalFromRendered(const QString &rendered, ParameterType type, const QLocale &locale)
{
    QString text = unquoteSqlString(rendered.trimmed());
    // Dates have the "/" written by sqlDate turned back into the locale's separator, so
    // '05/03/2013' becomes 05.03.2013 where that separator is '.'. Float and currency values get
    // the locale's decimal mark, so 1234.5 becomes 1234,5. Other types only lose their quotes.
    if (type == ParameterType::Date)
        text.replace(u'/', dateSeparator(locale));
    else if (type == ParameterType::Float || type == ParameterType::Currency)
        text.replace(u'.', locale.decimalPoint());
    return text;
}
