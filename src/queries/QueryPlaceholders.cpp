/*
 * Replaces ":name" placeholders in a single left-to-right pass. Quoted parts and comments are
 * copied whole, and at each colon the longest whole parameter name is chosen.
 */
#include "QueryPlaceholders.h"

#include "platform/data/SqlPlaceholders.h"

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
        // Empty names, and names that would run past the end of the text, never match.
        if (name.isEmpty() || from + name.size() > sql.size())
            continue;
        // A name no longer than the best match so far cannot win, so later and shorter names are
        // not compared.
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

} // namespace

QString replaceQueryPlaceholders(const QString &sql, const QList<std::pair<QString, QString>> &values,
                                 BlockComments comments)
{
    QString result;
    result.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        // sqlQuotedPartEnd returns an end past i only when a quoted part or a comment starts at i;
        // that part is copied whole.
        const qsizetype quotedEnd = sqlQuotedPartEnd(sql, i, comments);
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
        // Skips the colon and the name as it stands in the SQL, in whatever letter case; the
        // inserted value is not scanned again.
        i += 1 + values.at(match).first.size();
    }
    return result;
}
