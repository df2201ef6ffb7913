#include "CellText.h"

#include "platform/NumericPatterns.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {

// The default locale with its date and time patterns, worked out again only when the default changes:
// a sheet's dates would otherwise spend most of their time on them.
struct Patterns
{
    QLocale locale;
    QString date;
    QString time;
};

const Patterns &patterns()
{
    thread_local Patterns cached{QLocale::c(), {}, {}};
    const QLocale locale;
    if (cached.date.isEmpty() || cached.locale != locale)
        cached = {locale, numericDatePattern(locale, PatternDigits::Padded),
                  numericTimePattern(locale, PatternDigits::Padded)};
    return cached;
}

} // namespace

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
        const Patterns &local = patterns();
        return local.locale.toString(cell.toDate(), local.date);
    }
    case QMetaType::QDateTime: {
        const Patterns &local = patterns();
        const QDateTime when = cell.toDateTime();
        return QString(local.locale.toString(when.date(), local.date) + u' ' +
                       local.locale.toString(when.time(), local.time));
    }
    case QMetaType::QTime: {
        const Patterns &local = patterns();
        return local.locale.toString(cell.toTime(), local.time);
    }
    default:
        return cell;
    }
}
