/*
 * Builds rule settings rows from a data set's current record or from a table's first row. It also
 * turns stored range bounds into numbers: a null or zero bound becomes the kind's widest bound, so
 * a bound left blank leaves that side of the range open.
 */
#include "RuleRow.h"

#include "SettingsRow.h"

RuleRow RuleRow::current(const DataSet &rows)
{
    QVariantMap values;
    // With no current row (index below zero) the map stays empty, so every value() reads null and
    // every isOn() reads off.
    if (rows.currentRow() >= 0) {
        for (const DataField &field : rows.fields())
            values.insert(field.name, rows.value(field.name));
    }
    return RuleRow(std::move(values));
}

RuleRow RuleRow::read(Connection &connection, const QString &table, const QString &key)
{
    SettingsRow rows(connection, table, key);
    rows.open();
    return current(rows);
}

bool RuleRow::isOn(const QString &field) const
{
    const QVariant stored = value(field);
    // Any non-zero stored number counts as on, not only 1; a value of 2 would also switch the rule
    // on.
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
    // Each side falls back on its own. For example, an amount range stored as min 0 and max 500
    // gives -9999999999 to 500, so a bound of exactly 0 cannot be set.
    return {isNoBound(min) ? widest.min : min.toDouble(), isNoBound(max) ? widest.max : max.toDouble()};
}
