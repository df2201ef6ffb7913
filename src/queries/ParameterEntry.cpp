/*
 * Turns a query parameter's stored text into a typed editor entry, and an entry back into SQL
 * text. storedEntry chooses by type: string texts are unquoted and matched against the lookup's
 * keys, booleans are matched to True or False, and the other types are read first in regional form
 * and then from their rendered SQL form. render writes an entry as an SQL literal, renderedEntry
 * turns any exception from it into empty text, and entrySql then lets the dialect rewrite dates
 * and times.
 */
#include "ParameterEntry.h"

#include "platform/Error.h"
#include "platform/data/SqlDialect.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QTime toMinute(QTime time)
{
    // Drops seconds and milliseconds, so an entry read from text matches an editor that works to
    // the minute, e.g. 09:05:30 becomes 09:05.
    return QTime(time.hour(), time.minute());
}

// `text` read in the regional form of `type`, in the precision of its editor; invalid when it does not
// convert.
QVariant regionalValue(ParameterType type, const QString &text, const QLocale &locale)
{
    switch (type) {
    case ParameterType::Date:
        if (const auto date = readDate(text, locale))
            return *date;
        break;
    case ParameterType::Time:
        if (const auto time = readTime(text, locale))
            return toMinute(*time);
        break;
    case ParameterType::DateTime:
        if (const auto moment = readDateTime(text, locale))
            return QDateTime(moment->date(), toMinute(moment->time()));
        break;
    case ParameterType::Integer:
        if (const auto number = readInteger(text))
            return *number;
        break;
    case ParameterType::Float:
    case ParameterType::Currency:
        if (const auto number = readNumber(text, locale))
            return *number;
        break;
    case ParameterType::String:
    case ParameterType::Boolean:
    // String and Boolean never convert here; storedEntry handles them before calling.
    case ParameterType::Unknown:
        break;
    }
    return {};
}

QString render(const ParameterKind &kind, const QVariant &entry, const QLocale &locale)
{
    switch (kind.type) {
    case ParameterType::String:
        // Ticked keys become one SQL list; a single key or free text becomes a single SQL string.
        return kind.picksKeys() ? sqlStringList(entry.toStringList()) : sqlString(entry.toString());
    case ParameterType::Date:
        return sqlDate(entry.toDate(), locale);
    case ParameterType::Boolean:
        // A null entry gives empty text, which entrySql returns unchanged.
        return entry.toString();
    case ParameterType::Integer:
        // A null entry gives 0 here.
        return QString::number(entry.toInt());
    case ParameterType::Float:
    case ParameterType::Currency:
        return sqlNumber(entry.toDouble());
    case ParameterType::Time:
        return sqlTime(entry.toTime(), locale);
    case ParameterType::DateTime:
        return sqlDateTime(entry.toDateTime(), locale);
    case ParameterType::Unknown:
        break;
    }
    return {};
}

} // namespace

ParameterKind parameterKind(const QString &veriTipi, const QString &lookupSql, const QString &multiSelect)
{
    // Any non-empty LookupSQL makes a lookup; a MultiSelect such as "1" counts as false.
    return {parameterType(veriTipi), !lookupSql.isEmpty(),
            multiSelect.compare(u"true", Qt::CaseInsensitive) == 0};
}

StoredEntry storedEntry(const ParameterKind &kind, const QString &value, const QStringList &lookupKeys,
                        const QLocale &locale)
{
    switch (kind.type) {
    case ParameterType::String:
        if (kind.picksKeys())
            return {keysInList(lookupKeys, value)};
        if (kind.picksOneKey()) {
            // A stored key may be quoted as a run renders it; once unquoted, a key the lookup does
            // not offer gives a null entry, meaning none chosen.
            const QString key = unquoteSqlString(value);
            return {lookupKeys.contains(key) ? QVariant(key) : QVariant()};
        }
        return {unquoteSqlString(value)};
    case ParameterType::Boolean:
        // Letter case is ignored; a text that names neither choice chooses none.
        for (const QString &choice : {u"True"_s, u"False"_s}) {
            // A stored "TRUE" gives "True": the entry is the canonical spelling, not the stored
            // one.
            if (value.compare(choice, Qt::CaseInsensitive) == 0)
                return {choice};
        }
        return {};
    case ParameterType::Unknown:
        return {};
    default:
        break;
    }
    // The first state is 00:00 for a time and null for every other type.
    const QVariant first = kind.type == ParameterType::Time ? QVariant(QTime(0, 0)) : QVariant();
    if (value.trimmed().isEmpty())
        return {first};
    // A query saved from a run holds the rendered SQL text, one added from a file the regional form.
    QVariant read = regionalValue(kind.type, value, locale);
    if (!read.isValid())
        read = regionalValue(kind.type, regionalFromRendered(value, kind.type, locale), locale);
    // A value that neither form reads, e.g. "abc" for an integer, gives the first state with
    // converted false.
    return read.isValid() ? StoredEntry{read} : StoredEntry{first, false};
}

bool entryIsValid(ParameterType type, const QVariant &entry)
{
    switch (type) {
    case ParameterType::Date:
    case ParameterType::Time:
    case ParameterType::DateTime:
    case ParameterType::Boolean:
        return !entry.isNull();
    // A stored "nan" or "inf" reads as a number that SQL cannot hold.
    case ParameterType::Float:
    case ParameterType::Currency:
        // A null entry reads as 0.0 and passes.
        return std::isfinite(entry.toDouble());
    case ParameterType::String:
    case ParameterType::Integer:
        return true;
    case ParameterType::Unknown:
        break;
    }
    // Only Unknown leaves the switch.
    throw Error(u"Bilinmeyen veri tipi"_s);
}

QString renderedEntry(const ParameterKind &kind, const QVariant &entry, const QLocale &locale)
{
    try {
        return render(kind, entry, locale);
    } catch (const std::exception &) {
        return {};
    }
}

QString entrySql(const ParameterKind &kind, const QVariant &entry, const SqlDialect &dialect,
                 const QLocale &locale)
{
    const QString rendered = renderedEntry(kind, entry, locale);
    // Empty text skips the dialect, so an empty date stays empty instead of being rewritten.
    if (rendered.isEmpty())
        return rendered;
    // A time alone stands for that time on 1 January 1900, as SQL Server reads '09:05'.
    QDateTime moment;
    switch (kind.type) {
    case ParameterType::Date:
        // A date stands for the start of that day in local time.
        moment = entry.toDate().startOfDay();
        break;
    case ParameterType::Time:
        moment = QDateTime(QDate(1900, 1, 1), entry.toTime());
        break;
    case ParameterType::DateTime:
        moment = entry.toDateTime();
        break;
    default:
        // Types that are not dates or times keep the rendered text.
        return rendered;
    }
    // The dialect gets both the moment and the rendered text.
    return dialect.queryDateLiteral(moment, rendered);
}
