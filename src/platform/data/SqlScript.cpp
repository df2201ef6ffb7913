/*
 * Splits a script into batches at lines that hold only GO, in any letter case and with surrounding
 * spaces. Each batch is trimmed, and empty ones, such as between two GO lines, are dropped.
 */
#include "SqlScript.h"

SqlScript::SqlScript(const QString &text)
{
    QStringList lines;
    const auto flush = [&] {
        const QString batch = lines.join(u'\n').trimmed();
        if (!batch.isEmpty())
            FBatches << batch;
        lines.clear();
    };
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().compare(u"GO", Qt::CaseInsensitive) == 0)
            flush();
        else
            lines << line;
    }
    flush();
}
