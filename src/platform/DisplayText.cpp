/*
 * Turns a QVariant into the text the grids show by switching on its meta type. Each call builds
 * its locale from the default QLocale with digit grouping switched off. Dates use the locale's
 * short pattern with padded digits and four-digit years; times use the short pattern with seconds
 * added when it has none.
 */
#include "DisplayText.h"

#include "NumericPatterns.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace {

QLocale programLocale()
{
    QLocale locale;
    // With this option 12345 shows as "12345", not with a group separator.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

// The locale's short date pattern in digits, padded, with four-digit years: as the date editors show it.
QString dateText(const QLocale &locale, QDate date)
{
    return locale.toString(date, numericDatePattern(locale, PatternDigits::Padded));
}

// The locale's short time pattern with seconds: message times are told apart by them.
QString timeText(const QLocale &locale, const QTime &time)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(u's')) {
        // Seconds go right after the last minute letter: "HH:mm" becomes "HH:mm:ss"; a pattern
        // with no 'm' stays as it is.
        const qsizetype minutes = format.lastIndexOf(u'm');
        if (minutes >= 0)
            format.insert(minutes + 1, QStringLiteral(":ss"));
    }
    return locale.toString(time, format);
}

} // namespace

bool isIntegral(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QLocale locale = programLocale();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits with trailing zeros dropped, so 0.1 shows as "0.1" in the
        // locale's decimal separator rather than with binary rounding digits.
        return locale.toString(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QCoreApplication::translate("DisplayText", "Evet")
                              : QCoreApplication::translate("DisplayText", "Hayır");
    case QMetaType::QDate:
        return dateText(locale, value.toDate());
    case QMetaType::QTime:
        return timeText(locale, value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const QString date = dateText(locale, dateTime.date());
        // Exactly midnight counts as no time: 5 March 2013 00:00 shows as the date alone.
        return dateTime.time() == QTime(0, 0) ? date : date + u' ' + timeText(locale, dateTime.time());
    }
    case QMetaType::QByteArray:
        return {};
    default:
        // Char types count as whole numbers here, so a char value shows as its number; ULongLong
        // stays unsigned so values above the signed range keep their digits.
        if (isIntegral(value.metaType()))
            return value.metaType().id() == QMetaType::ULongLong ? locale.toString(value.toULongLong())
                                                                 : locale.toString(value.toLongLong());
        // Strings and every other type take QVariant's own conversion to text.
        return value.toString();
    }
}
