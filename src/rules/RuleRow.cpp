#include "RuleRow.h"

#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

RuleRow RuleRow::read(Connection &connection, const QString &table, const QString &key)
{
    QueryDataSet rows(connection);
    rows.setSql(u"SELECT * FROM "_s + table + u" ORDER BY "_s + key);
    rows.open();
    QVariantMap values;
    if (rows.rowCount() > 0) {
        for (int column = 0; column < rows.fields().size(); ++column)
            values.insert(rows.fields().at(column).name, rows.value(0, column));
    }
    return RuleRow(std::move(values));
}

bool RuleRow::isOn(const QString &field) const
{
    const QVariant stored = value(field);
    return !stored.isNull() && stored.toInt() != 0;
}

RuleBounds widestBounds(RuleRange range)
{
    if (range == RuleRange::Amount)
        return {-9999999999.0, 9999999999.0};
    return {-999999.0, 999999.0};
}

bool isNoBound(const QVariant &value)
{
    return value.isNull() || value.toDouble() == 0;
}

RuleBounds effectiveBounds(const RuleRow &row, RuleRange range, const QString &minField,
                           const QString &maxField)
{
    const RuleBounds widest = widestBounds(range);
    const QVariant min = row.value(minField);
    const QVariant max = row.value(maxField);
    return {isNoBound(min) ? widest.min : min.toDouble(), isNoBound(max) ? widest.max : max.toDouble()};
}
