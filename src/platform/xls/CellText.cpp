#include "CellText.h"

#include "platform/NumericPatterns.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

QVariant cellText(const QVariant &cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double: {
        const double number = cell.toDouble();
        // Integers below 2^53 are exact in a double and have no exponent.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9007199254740992.0)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("DOĞRU") : QStringLiteral("YANLIŞ");
    case QMetaType::QDate: {
        const QLocale locale;
        return locale.toString(cell.toDate(), numericDatePattern(locale, PatternDigits::Padded));
    }
    case QMetaType::QDateTime: {
        const QLocale locale;
        const QDateTime when = cell.toDateTime();
        return QString(locale.toString(when.date(), numericDatePattern(locale, PatternDigits::Padded)) + u' ' +
                       locale.toString(when.time(), numericTimePattern(locale, PatternDigits::Padded)));
    }
    case QMetaType::QTime: {
        const QLocale locale;
        return locale.toString(cell.toTime(), numericTimePattern(locale, PatternDigits::Padded));
    }
    default:
        return cell;
    }
}
