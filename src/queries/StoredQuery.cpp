#include "StoredQuery.h"

#include "OzelSorgu.h"
#include "ParameterEntry.h"
#include "QueryPlaceholders.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace {

// The keys the parameter's lookup offers, in row order. The lookup runs for any type; a string's lookup
// must have its key and display columns, as the editors that list it need both.
QStringList lookupKeys(Connection &erp, const ParameterKind &kind, const TXMLParametreType &parametre)
{
    QueryDataSet lookup(erp);
    lookup.setSql(parametre.LookupSQL());
    lookup.open();
    QStringList keys;
    if (!kind.picksOneKey() && !kind.picksKeys())
        return keys;
    const int key = lookup.requireFieldIndex(parametre.LookupKey());
    lookup.requireFieldIndex(parametre.LookupDisplay());
    for (int row = 0; row < lookup.rowCount(); ++row) {
        const QVariant value = lookup.value(row, key);
        // A list of one skips a null key; a list of several shows it as an empty one.
        if (kind.picksKeys() || !value.isNull())
            keys << value.toString();
    }
    return keys;
}

} // namespace

QString storedQuerySql(Connection &erp, const TXMLOzelSorguType &document, const QLocale &locale)
{
    QList<std::pair<QString, QString>> values;
    const int count = document.Parametre().Count();
    for (int i = 0; i < count; ++i) {
        const TXMLParametreType parametre = document.Parametre().Items(i);
        const ParameterKind kind =
            parameterKind(parametre.VeriTipi(), parametre.LookupSQL(), parametre.MultiSelect());
        const QStringList keys = kind.lookup ? lookupKeys(erp, kind, parametre) : QStringList();
        const QVariant entry = storedEntry(kind, parametre.Value(), keys, locale).entry;
        if (!entryIsValid(kind.type, entry))
            throw Error(QString::number(i + 1) + u" numaralı parametre geçerli değil"_s);
        const QString sql = entrySql(kind, entry, erp.dialect(), locale);
        const QString refusal = controlCharacterRefusal(sql, parameterLabel(parametre));
        if (!refusal.isEmpty())
            throw Error(refusal);
        values.append({parametre.Adi(), sql});
    }
    return replaceQueryPlaceholders(document.Sorgu(), values, erp.dialect().blockComments());
}

QString parameterLabel(const TXMLParametreType &parametre)
{
    const QString label = parametre.Aciklama().trimmed();
    return label.isEmpty() ? parametre.Adi() : label;
}
