/*
 * Builds a SQL CASE expression that shows each stored code in `first`..`last` as its label,
 * quoting every label with the dialect's text literal.
 */
#include "CodeLabelSql.h"

#include "platform/data/SqlDialect.h"

QString codeLabelSql(const SqlDialect &dialect, const QString &expression, int first, int last,
                     QString (*label)(int), const QString &alias, const QString &otherwise)
{
    QString text = u"CASE " + expression;
    for (int code = first; code <= last; ++code) {
        // A code whose label is empty gets no WHEN branch. For example, with first 0, last 2 and
        // label(1) empty, the text holds WHEN 0 and WHEN 2, and code 1 falls to ELSE or NULL.
        if (const QString value = label(code); !value.isEmpty())
            text += QStringLiteral(" WHEN %1 THEN ").arg(code) + dialect.textLiteral(value);
    }
    if (!otherwise.isEmpty())
        text += u" ELSE " + dialect.textLiteral(otherwise);
    return text + u" END AS " + alias;
}
