#include "CellText.h"

#include "platform/NumericPatterns.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The default locale with its date and time patterns, worked out again only when the default changes:
// a sheet's dates would otherwise spend most of their time on them.
struct Patterns
{
    QLocale locale;
    QString date;
    QString time;
    QString timeWithSeconds;
};

const Patterns &patterns()
{
    thread_local Patterns cached{QLocale::c(), {}, {}, {}};
    const QLocale locale;
    if (cached.date.isEmpty() || cached.locale != locale) {
        const QString time = numericTimePattern(locale, PatternDigits::Padded);
        QString withSeconds = time;
        if (!withSeconds.contains(u's'))
            withSeconds.insert(withSeconds.lastIndexOf(u'm') + 1, QStringLiteral(":ss"));
        cached = {locale, numericDatePattern(locale, PatternDigits::Padded), time, withSeconds};
    }
    return cached;
}

QString timeText(const Patterns &local, QTime time, bool withSeconds)
{
    return local.locale.toString(time, withSeconds ? local.timeWithSeconds : local.time);
}

} // namespace

QString generalNumber(double number)
{
    if (!std::isfinite(number))
        return QString::number(number);
    // Whole numbers of up to 15 digits (phone numbers) are shown as they are.
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    // The 15 significant digits Excel keeps, and the decimal exponent of the first. The shortest form that
    // reads back, when it has no more digits, is the same and quicker to find.
    char scientific[40];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(number),
                                    std::chars_format::scientific)
                          .ptr;
    if (std::find(static_cast<const char *>(scientific), end, 'e') - scientific >
        16) // the first digit, ".", 15 more
        end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(number),
                            std::chars_format::scientific, 14)
                  .ptr;
    char digits[40];
    int count = 0;
    const char *p = scientific;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    char text[48];
    int n = 0;
    if (number < 0)
        text[n++] = '-';
    if (exponent < -9 || exponent >= 20) {
        text[n++] = digits[0];
        if (count > 1)
            text[n++] = '.';
        for (int i = 1; i < count; ++i)
            text[n++] = digits[i];
        n += std::snprintf(text + n, sizeof text - size_t(n), "E%c%02d", exponent < 0 ? '-' : '+',
                           std::abs(exponent));
    } else if (exponent < 0) {
        text[n++] = '0';
        text[n++] = '.';
        for (int i = -1; i > exponent; --i)
            text[n++] = '0';
        for (int i = 0; i < count; ++i)
            text[n++] = digits[i];
    } else {
        for (int i = 0; i < std::max(count, exponent + 1); ++i) {
            if (i == exponent + 1)
                text[n++] = '.';
            text[n++] = i < count ? digits[i] : '0';
        }
    }
    return QString::fromLatin1(text, n);
}

QVariant cellText(const QVariant &cell, bool withSeconds)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
        return generalNumber(cell.toDouble());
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
                       timeText(local, when.time(), withSeconds));
    }
    case QMetaType::QTime:
        return timeText(patterns(), cell.toTime(), withSeconds);
    default:
        return cell;
    }
}
