/*
 * Works out from an Excel number format, a built-in id or a format code, how a cell's serial
 * number is shown, and turns the serial into the Qt value for it. builtInNumberFormat and
 * numberFormatOfCode both yield a NumberFormat. excelDate applies that format with the workbook's
 * date system. Elapsed time becomes text through elapsedText, and a date, a time or both become
 * QDate, QTime or QDateTime.
 */
#include "NumberFormat.h"

#include <QDateTime>
#include <cmath>

namespace {

// Elapsed time as the format shows it: the counted unit whole, the units after it within their range,
// down to the smallest unit shown.
QString elapsedText(double serial, const NumberFormat &format)
{
    // The serial counts days, so it is first rounded to whole seconds: 1.5 gives 129600 seconds,
    // shown as "36:00:00" by [h]:mm:ss.
    const qint64 seconds = std::llround(serial * 86400.0);
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    QString text;
    switch (format.elapsedUnit) {
    case 'h':
        text = QString::number(seconds / 3600);
        if (format.minutes || format.seconds)
            text += u':' + two(seconds / 60 % 60);
        break;
    case 'm':
        text = QString::number(seconds / 60);
        break;
    // 's' and any other unit show the whole seconds alone.
    default:
        return QString::number(seconds);
    }
    if (format.seconds)
        text += u':' + two(seconds % 60);
    return text;
}

} // namespace

NumberFormat builtInNumberFormat(int formatId)
{
    const auto within = [formatId](int first, int last) { return formatId >= first && formatId <= last; };
    if (within(14, 17) || within(27, 31) || within(50, 58))
        return {NumberFormat::Date};
    if (formatId == 22)
        return {NumberFormat::DateTime};
    if (formatId == 46) // [h]:mm:ss
        return {NumberFormat::Elapsed, true, 'h', true};
    // The second member is `seconds`: these ids show times with seconds, and the ids below show
    // them without.
    if (formatId == 19 || formatId == 21 || formatId == 45 || formatId == 47)
        return {NumberFormat::Time, true};
    if (formatId == 18 || formatId == 20 || within(32, 36))
        return {NumberFormat::Time};
    return {};
}

NumberFormat numberFormatOfCode(const QString &code)
{
    // Only the first section (positive numbers) counts; quoted text, escaped characters and bracketed
    // codes other than elapsed time ([h], [mm], [ss]) say nothing about dates.
    bool date = false;
    bool time = false;
    NumberFormat format;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u';')
            break;
        // A quoted literal is skipped whole; a quote that never closes ends the scan.
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
            // Only one letter repeated, as in [h] or [mm], counts as elapsed time; a bracket such
            // as [Red] is skipped.
            if (!inside.isEmpty() && (inside.at(0) == u'h' || inside.at(0) == u'm' || inside.at(0) == u's') &&
                inside.count(inside.at(0)) == inside.size()) {
                time = true;
                format.elapsedUnit = char(inside.at(0).unicode());
                // A bracket counting seconds, such as [ss], shows seconds.
                format.seconds = format.seconds || format.elapsedUnit == 's';
            }
            i = end < 0 ? code.size() : end;
        } else if (c == u'd' || c == u'y') {
            date = true;
        } else if (c == u'h') {
            time = true;
        } else if (c == u's') {
            time = true;
            format.seconds = true;
        } else if (c == u'm') {
            // "m" next to hours or seconds is minutes, otherwise the month.
            qsizetype j = i;
            // j moves past the whole run of m's, so "mmmm" is judged once and i then jumps to its
            // last letter.
            while (j < code.size() && code.at(j).toLower() == u'm')
                ++j;
            const QString before = code.left(i).toLower();
            const QString after = code.mid(j).toLower();
            // In "h:mm" the run follows ':' and so counts as minutes; in "dd/mm/yy" no hour,
            // colon, bracket or 's' is next to it, so it counts as the month.
            const bool minutes = before.trimmed().endsWith(u'h') || before.endsWith(u':') ||
                                 before.endsWith(u']') || after.startsWith(u':') ||
                                 after.trimmed().startsWith(u's');
            (minutes ? time : date) = true;
            format.minutes = format.minutes || minutes;
            i = j - 1;
        } else if (c == u'g' && code.mid(i, 7).compare(QStringLiteral("general"), Qt::CaseInsensitive) == 0) {
            i += 6;
        } else if (c == u'e' && i + 1 < code.size() && (code.at(i + 1) == u'+' || code.at(i + 1) == u'-')) {
            // An exponent (E+ or E-) makes the whole format a plain number, even when date letters
            // came before it.
            return {}; // scientific
        }
    }
    // An elapsed unit takes precedence over any date or time letters found.
    if (format.elapsedUnit)
        format.kind = NumberFormat::Elapsed;
    else if (date)
        format.kind = time ? NumberFormat::DateTime : NumberFormat::Date;
    else
        format.kind = time ? NumberFormat::Time : NumberFormat::Number;
    // `seconds` is kept only for kinds that show a time.
    if (format.kind == NumberFormat::Number || format.kind == NumberFormat::Date)
        format.seconds = false;
    return format;
}

QVariant excelDate(double serial, const NumberFormat &format, bool date1904)
{
    // Serials that are not finite, negative, or at or past 2958466 days stay numbers.
    if (format.kind == NumberFormat::Number || !std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return serial;
    if (format.kind == NumberFormat::Elapsed)
        return elapsedText(serial, format);
    double days = std::floor(serial);
    qint64 msecs = std::llround((serial - days) * 86400000.0);
    // Rounding can reach a full day: 0.9999999999 rounds to 86400000 ms, which is carried into the
    // next day so that the QTime stays valid.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += 1;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs));
    // A time format shows the time of day alone, whatever the day.
    if (format.kind == NumberFormat::Time)
        return time;
    QDate date;
    if (date1904) {
        // In the 1904 system serial 0 is 1 January 1904.
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else {
        // The 1900 system counts a 29 February 1900 that never was.
        if (days < 1)
            return serial;
        // Below serial 61 one day is added: serial 1 gives 1 January 1900 and serial 61 gives 1
        // March 1900, so serials 60 and 61 both land on 1 March.
        date = QDate(1899, 12, 30).addDays(qint64(days) + (days < 61 ? 1 : 0));
    }
    // A Date format whose serial has a time part still gives a QDateTime, so that time is not
    // lost.
    if (format.kind == NumberFormat::Date && msecs == 0)
        return date;
    return QDateTime(date, time);
}
