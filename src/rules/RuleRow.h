#pragma once

#include <QString>
#include <QVariantMap>

class Connection;
class DataSet;

// The values of one rule's settings row by column name, as a frame edits them or as the agent reads them.
// A column the row lacks reads as null.
class RuleRow
{
public:
    RuleRow() = default;
    explicit RuleRow(QVariantMap values) : FValues(std::move(values)) {}

    // The current row of `rows`; an empty row when it has none.
    static RuleRow current(const DataSet &rows);
    // The first row of `table` (lowest `key`); an empty row when the table has none. Throws DatabaseError.
    static RuleRow read(Connection &connection, const QString &table,
                        const QString &key = QStringLiteral("id"));

    QVariant value(const QString &field) const { return FValues.value(field); }
    // A switch: 1 is on; null and 0 are off.
    bool isOn(const QString &field) const;
    bool isEmpty(const QString &field) const { return value(field).isNull(); }
    // A text with more than blanks in it.
    bool hasText(const QString &field) const { return !value(field).toString().trimmed().isEmpty(); }

private:
    QVariantMap FValues;
};

// A range of amounts or of item counts. An empty or zero bound stands for none and is stored as the kind's
// widest bound (-9999999999 and 9999999999 for amounts, -999999 and 999999 for counts).
enum class RuleRange
{
    Amount,
    Count
};

struct RuleBounds
{
    double min;
    double max;
};

// The widest bounds of a range: what "no bound" is stored as.
RuleBounds widestBounds(RuleRange range);
// Whether a stored bound stands for none.
bool isNoBound(const QVariant &value);
// The bounds the row's `minField` and `maxField` stand for.
RuleBounds effectiveBounds(const RuleRow &row, RuleRange range, const QString &minField,
                           const QString &maxField);
