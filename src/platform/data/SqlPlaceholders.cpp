/*
 * Scans SQL text for ":name" placeholders while stepping over every part that may hold a colon
 * without starting a placeholder: quoted texts, quoted names, line comments and block comments.
 * sqlQuotedPartEnd tells the scanner how far such a part reaches. Each helper returns the position
 * just past the end of its part, or the end of the text when the part is never closed.
 */
#include "SqlPlaceholders.h"

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The position after the end of `closing` searched from `from`; the end of the text when it is missing.
qsizetype after(QStringView sql, qsizetype from, QStringView closing)
{
    const qsizetype found = sql.indexOf(closing, from);
    return found < 0 ? sql.size() : found + closing.size();
}

// A "]" inside a bracketed name is doubled.
qsizetype afterBracketedName(QStringView sql, qsizetype i)
{
    // Starts after "["; each "]]" pair is skipped as one escaped bracket, and the first lone "]"
    // ends the name. Example: in "[a]]b] x" the pair at 2 and 3 is skipped and the "]" at 5 ends
    // it, giving 6.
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

qsizetype afterNestedComment(QStringView sql, qsizetype i)
{
    int depth = 0;
    // The bound j + 1 < size lets both characters of a pair be read.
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

qsizetype sqlQuotedPartEnd(QStringView sql, qsizetype i, BlockComments comments)
{
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'`')
        return after(sql, i + 1, QStringView(&c, 1));
    if (c == u'[')
        return afterBracketedName(sql, i);
    const QStringView rest = sql.sliced(i);
    if (rest.startsWith(u"--"))
        return after(sql, i + 2, u"\n");
    // Returning i itself tells the caller that no quoted part starts here.
    if (!rest.startsWith(u"/*"))
        return i;
    return comments == BlockComments::Nested ? afterNestedComment(sql, i) : after(sql, i + 2, u"*/");
}

QStringList sqlPlaceholderNames(const QString &sql, BlockComments comments)
{
    QStringList names;
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype quotedEnd = sqlQuotedPartEnd(sql, i, comments);
        if (quotedEnd > i) {
            i = quotedEnd;
        } else if (sql[i] != u':') {
            ++i;
        } else if (i + 1 < sql.size() && sql[i + 1] == u':') {
            i += 2;
        } else {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // A lone ":" gives an empty name and is ignored; a name repeated in any letter case is
            // listed once, in its first spelling.
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names << name;
            i = end;
        }
    }
    return names;
}
