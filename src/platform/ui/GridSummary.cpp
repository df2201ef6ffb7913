/*
 * Writes summary values into their display formats and adds up the values of a Sum. formatValue
 * finds the first run of placeholders, reads the decimals and digit grouping from it, and puts the
 * number, formatted by the default locale, in place of that run, keeping the text around it.
 * GridSumAccumulator keeps whole numbers in an integer total and other values in a real one, and
 * joins the two only once a real has been added.
 */
#include "GridSummary.h"

#include <QLocale>

QString GridSummary::formatValue(const QString &format, const QVariant &value)
{
    const auto isPlaceholder = [](QChar c) { return c == u'0' || c == u'#'; };
    qsizetype start = 0;
    // With no placeholder, start reaches the end of the format, so the number is appended after
    // the whole text.
    while (start < format.size() && !isPlaceholder(format.at(start)))
        ++start;
    qsizetype end = start;
    int decimals = 0;
    bool grouped = false;
    bool afterPoint = false;
    while (end < format.size()) {
        const QChar c = format.at(end);
        // A ',' or '.' belongs to the run only when a placeholder follows, so "Sum: #,##0.00"
        // gives start 5, grouping and 2 decimals, while the '.' in "0." stays as text.
        const bool separator =
            (c == u',' || c == u'.') && end + 1 < format.size() && isPlaceholder(format.at(end + 1));
        if (!isPlaceholder(c) && !separator)
            break;
        if (c == u',')
            grouped = true;
        else if (c == u'.')
            afterPoint = true;
        else if (afterPoint)
            ++decimals;
        ++end;
    }

    QLocale locale;
    if (!grouped)
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Only a Double takes the real path on its own; other values with no decimals print through
    // toLongLong.
    const bool whole = value.metaType().id() != QMetaType::Double;
    const QString number = whole && decimals == 0 ? locale.toString(value.toLongLong())
                                                  : locale.toString(value.toDouble(), 'f', decimals);
    return format.left(start) + number + format.mid(end);
}

void GridSumAccumulator::add(const QVariant &value)
{
    // Nulls are skipped, so they add nothing to a Sum.
    if (value.isNull())
        return;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        FHasReal = true;
        FReal += value.toDouble();
        break;
    default:
        FInteger += value.toLongLong();
        break;
    }
}

QVariant GridSumAccumulator::result() const
{
    // The result stays an integer unless any real was added: 2, 3 and 0.5 give the double 5.5.
    return FHasReal ? QVariant(FReal + double(FInteger)) : QVariant(FInteger);
}
