#pragma once

#include "GridColumn.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// The stored form of a grid's layout: its columns in display order with their widths and visibility, its
// sort keys and its grouping, all by field name. Filters and summaries are not part of it.
struct GridLayout
{
    struct Column
    {
        QString field;
        int width = 0;
        bool visible = true;
        friend bool operator==(const Column &, const Column &) = default;
    };

    QList<Column> columns;
    QList<GridSort> sort;
    QStringList groupedBy;

    friend bool operator==(const GridLayout &, const GridLayout &) = default;

    // Versioned JSON.
    QByteArray toBytes() const;
    // Nothing for bytes that hold no layout of this version (empty, damaged, foreign).
    static std::optional<GridLayout> fromBytes(const QByteArray &bytes);
};
