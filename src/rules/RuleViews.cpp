/*
 * Checks that a rule's view can be read and has every column the rule needs. Any column that is
 * missing is named in one Turkish sentence.
 */
#include "RuleViews.h"

#include "RuleDefinitions.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"

using namespace Qt::StringLiterals;

QString viewProblem(Connection &erp, const RuleView &view, QStringList *columns)
{
    QStringList present;
    try {
        // WHERE 1 = 0 returns no rows, so only the column list is read; any database error here is
        // taken to mean the view is absent.
        const QueryResult probe = readQuery(
            erp, u"SELECT * FROM "_s + erp.dialect().quoteIdentifier(view.name) + u" WHERE 1 = 0"_s);
        for (const DataField &field : probe.fields)
            present.append(field.name);
    } catch (const DatabaseError &) {
        return view.name + u" görünümü bulunamadı"_s;
    }
    if (columns)
        *columns = present;
    QStringList missing;
    // Columns compare case-insensitively. For example, missing columns a and b give "... a, b
    // sütunları bulunamadı", while a single one takes "sütunu".
    for (const QString &column : view.columns) {
        if (!present.contains(column, Qt::CaseInsensitive))
            missing.append(column);
    }
    if (missing.isEmpty())
        return {};
    return u"%1 görünümünde %2 %3 bulunamadı"_s.arg(view.name, missing.join(u", "_s),
                                                    missing.size() == 1 ? u"sütunu"_s : u"sütunları"_s);
}
