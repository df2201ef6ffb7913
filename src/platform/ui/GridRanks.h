#pragma once

#include <QVariant>
#include <functional>
#include <vector>

class QCollator;

// Dense ranks of one column's values in ascending display order: equal values share a rank, so sorting
// and grouping a million rows compare integers only.
struct GridRanks
{
    std::vector<quint32> of; // the rank of each value
    quint32 count = 0;       // distinct values
};

// Null (and NaN) ranks lowest, then numbers by value, then dates, times and date-times by time, then text.
// Text follows `collator` character by character: its order of single characters, letter case ignored as
// the collator ignores it, and a text before the longer texts it starts.
GridRanks rankValues(int count, const std::function<QVariant(int)> &valueAt, const QCollator &collator);
