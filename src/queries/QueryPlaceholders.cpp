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

} // namespace

QString replaceQueryPlaceholders(const QString &sql, const QList<std::pair<QString, QString>> &values)
{
    QString result;
    result.reserve(sql.size());
    qsizetype done = 0;
    for (qsizetype colon = sql.indexOf(u':'); colon >= 0; colon = sql.indexOf(u':', done)) {
        const qsizetype match = matchAt(sql, colon + 1, values);
        if (match < 0) {
            result += QStringView(sql).mid(done, colon + 1 - done);
            done = colon + 1;
            continue;
        }
        result += QStringView(sql).mid(done, colon - done);
        result += values.at(match).second;
        done = colon + 1 + values.at(match).first.size();
    }
    result += QStringView(sql).mid(done);
    return result;
}
