#pragma once

#include <QFlags>
#include <QString>
#include <QtCore/qnamespace.h>

// One column of a DataGrid: the field it shows (also its name in stored layouts), its caption and how it
// behaves.
struct GridColumn
{
    enum Option
    {
        NoOptions = 0,
        Hidden = 0x1,
        // Not offered to the operator for hiding or showing, and left alone by stored layouts.
        NotCustomisable = 0x2,
        // 1 shows as ticked, 0 and null as clear.
        CheckBox = 0x4,
        // Text wraps over the grid's memo line count.
        Memo = 0x8,
        ReadOnly = 0x10,
    };
    Q_DECLARE_FLAGS(Options, Option)

    QString field;
    // Empty: the field's display label, or the field name when the data set has no such field.
    QString caption;
    Options options;
    // Shows and exports a text value as this makes it, the stored value left as it is; none: as stored.
    QString (*shownText)(const QString &) = nullptr;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(GridColumn::Options)

// One sort key of a DataGrid.
struct GridSort
{
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;

    friend bool operator==(const GridSort &, const GridSort &) = default;
};
