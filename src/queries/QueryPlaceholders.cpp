#include "QueryPlaceholders.h"

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The index in `values` of the longest name that stands whole at `from`; -1 when none does.
qsizetype matchAt(QStringView sql, qsizetype from, const QList<std::pair<QString, QString>> &values)
{
    qsizetype best = -1;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString &name = values.at(i).first;
        if (name.isEmpty() || from + name.size() > sql.size())
            continue;
        if (best >= 0 && name.size() <= values.at(best).first.size())
            continue;
        const qsizetype end = from + name.size();
        if (end < sql.size() && isNameCharacter(sql.at(end)))
            continue;
        if (sql.mid(from, name.size()).compare(name, Qt::CaseInsensitive) == 0)
            best = i;
    }
    return best;
}

// The position after the end of `closing` searched from `from`; the end of the text when it is missing.
qsizetype after(QStringView sql, qsizetype from, QStringView closing)
{
    const qsizetype found = sql.indexOf(closing, from);
    return found < 0 ? sql.size() : found + closing.size();
}

// The position after the string literal, quoted name or comment that starts at `i`; `i` when none does.
// A doubled quote needs no care: it closes one quoted part and opens the next. Block comments nest, as
// SQL Server reads them, so a name is never taken for code where either database sees a comment.
qsizetype afterQuotedPart(QStringView sql, qsizetype i)
{
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'`')
        return after(sql, i + 1, QStringView(&c, 1));
    if (c == u'[') {
        for (qsizetype j = i + 1; j < sql.size(); ++j) {
            if (sql[j] != u']')
                continue;
            if (j + 1 < sql.size() && sql[j + 1] == u']')
                ++j;
            else
                return j + 1;
        }
        return sql.size();
    }
    const QStringView rest = sql.sliced(i);
    if (rest.startsWith(u"--"))
        return after(sql, i + 2, u"\n");
    if (!rest.startsWith(u"/*"))
        return i;
    int depth = 0;
    for (qsizetype j = i; j + 1 < sql.size(); ++j) {
        if (sql[j] == u'/' && sql[j + 1] == u'*') {
            ++depth;
            ++j;
        } else if (sql[j] == u'*' && sql[j + 1] == u'/') {
            ++j;
            if (--depth == 0)
                return j + 1;
        }
    }
    return sql.size();
}

} // namespace

QString replaceQueryPlaceholders(const QString &sql, const QList<std::pair<QString, QString>> &values)
{
    QString result;
    result.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype quotedEnd = afterQuotedPart(sql, i);
        if (quotedEnd > i) {
            result += QStringView(sql).sliced(i, quotedEnd - i);
            i = quotedEnd;
            continue;
        }
        const qsizetype match = sql[i] == u':' ? matchAt(sql, i + 1, values) : -1;
        if (match < 0) {
            result += sql[i];
            ++i;
            continue;
        }
        result += values.at(match).second;
        i += 1 + values.at(match).first.size();
    }
    return result;
}
