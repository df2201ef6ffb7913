/*
 * Rewrites a Qt date or time format run by run of equal letters: quoted text is copied verbatim,
 * any run of 'y' becomes four digits, and short numeric runs of day, month, hour and minute are
 * set to the asked width.
 */
#include "NumericPatterns.h"

#include <QLocale>

QString numericPattern(const QString &pattern, PatternDigits digits)
{
    QString result;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            // An unclosed quote copies the rest of the pattern unchanged.
            const qsizetype next = end < 0 ? pattern.size() : end + 1;
            result += pattern.mid(i, next - i);
            i = next;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        // For "d.M.yy", Padded gives "dd.MM.yyyy" and Loose gives "d.M.yyyy".
        if (c == u'y')
            result += QStringLiteral("yyyy");
        else if (QStringLiteral("dMHhm").contains(c) && run <= 2)
            result += QString(digits == PatternDigits::Padded ? 2 : 1, c);
        else
            result += pattern.mid(i, run);
        i += run;
    }
    return result;
}

QString numericDatePattern(const QLocale &locale, PatternDigits digits)
{
    return numericPattern(locale.dateFormat(QLocale::ShortFormat), digits);
}

QString numericTimePattern(const QLocale &locale, PatternDigits digits)
{
    return numericPattern(locale.timeFormat(QLocale::ShortFormat), digits);
}
