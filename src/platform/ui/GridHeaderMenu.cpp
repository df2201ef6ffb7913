/*
 * Builds a header context menu for a DataGrid whose actions capture the grid and the field name
 * and call back into the grid only when triggered; nothing changes while the menu is built. Sort,
 * group-toggle, filter and hide actions appear only when `field` matches a grid column
 * case-insensitively. The column chooser always lists every customisable column. Each connection
 * uses the grid as its context object, so it is dropped if the grid is destroyed first.
 */
#include "GridHeaderMenu.h"

#include "DataGrid.h"
#include "platform/data/DataSet.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("DataGrid", source);
}

void addSortActions(QMenu &menu, DataGrid &grid, const QString &field)
{
    // A copy of the current keys taken now: the remove action later filters this copy, so sort
    // changes made between opening the menu and triggering are not seen.
    QList<GridSort> keys = grid.sortOrder();
    const auto sorted = [field](const GridSort &key) {
        return key.field.compare(field, Qt::CaseInsensitive) == 0;
    };
    // Ascending and descending replace the whole sort order with this single key rather than
    // adding to it.
    QObject::connect(menu.addAction(text("Artan Sırala")), &QAction::triggered, &grid, [&grid, field] {
        grid.setSortOrder({{field, Qt::AscendingOrder}});
    });
    QObject::connect(menu.addAction(text("Azalan Sırala")), &QAction::triggered, &grid, [&grid, field] {
        grid.setSortOrder({{field, Qt::DescendingOrder}});
    });
    QAction *clear = menu.addAction(text("Sıralamayı Kaldır"));
    // Enabled only if the field is among the current keys; removing it keeps the other keys in
    // their order.
    clear->setEnabled(std::any_of(keys.cbegin(), keys.cend(), sorted));
    QObject::connect(clear, &QAction::triggered, &grid, [&grid, keys, sorted]() mutable {
        keys.removeIf(sorted);
        grid.setSortOrder(keys);
    });
}

void addGroupActions(QMenu &menu, DataGrid &grid, const QString &field)
{
    QStringList grouped = grid.groupedBy();
    const bool isGrouped = grouped.contains(field, Qt::CaseInsensitive);
    // Without a field, or when the grid disallows operator grouping, no group toggle is offered;
    // expand and collapse still appear whenever any grouping exists.
    if (!field.isEmpty() && grid.operatorGrouping()) {
        QAction *group =
            menu.addAction(isGrouped ? text("Gruplamadan Çıkar") : text("Bu Sütuna Göre Grupla"));
        // Ungrouping removes every case-insensitive match; grouping appends the field after the
        // existing grouping fields.
        QObject::connect(group, &QAction::triggered, &grid, [&grid, grouped, field, isGrouped]() mutable {
            if (isGrouped)
                grouped.removeIf(
                    [field](const QString &f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
            else
                grouped << field;
            grid.setGroupedBy(grouped);
        });
    }
    if (!grouped.isEmpty()) {
        QObject::connect(menu.addAction(text("Tümünü Genişlet")), &QAction::triggered, &grid,
                         [&grid] { grid.expandAll(); });
        QObject::connect(menu.addAction(text("Tümünü Daralt")), &QAction::triggered, &grid,
                         [&grid] { grid.collapseAll(); });
    }
}

void addFilterActions(QMenu &menu, DataGrid &grid, const QString &field)
{
    DataSet *rows = grid.dataSet();
    // No data set, or a field it lacks, gives -1, which disables filtering by value.
    const int fieldIndex = rows ? rows->fieldIndex(field) : -1;
    const int focused = grid.focusedRow();
    QAction *byValue = menu.addAction(text("Bu Değere Göre Süz"));
    byValue->setEnabled(fieldIndex >= 0 && focused >= 0);
    if (byValue->isEnabled()) {
        // The value is read from the focused row now, while the menu is built, not when the action
        // fires.
        const QVariant value = rows->value(focused, fieldIndex);
        QObject::connect(byValue, &QAction::triggered, &grid, [&grid, fieldIndex, value] {
            // The rows of whatever data set the grid shows when the filter runs.
            grid.setFilter([&grid, fieldIndex, value](int row) {
                const DataSet *shown = grid.dataSet();
                // The index is checked against the field count because by the time the filter
                // runs, the grid may show a data set with fewer fields.
                if (!shown || fieldIndex >= shown->fields().size())
                    return false;
                const QVariant other = shown->value(row, fieldIndex);
                // Null matches only null, and a non-null value matches only an equal non-null
                // value.
                return other.isNull() ? value.isNull() : !value.isNull() && other == value;
            });
        });
    }
    QAction *clear = menu.addAction(text("Süzgeci Kaldır"));
    clear->setEnabled(grid.isFiltered());
    QObject::connect(clear, &QAction::triggered, &grid, [&grid] { grid.clearFilter(); });
}

} // namespace

std::unique_ptr<QMenu> createGridHeaderMenu(DataGrid &grid, const QString &field)
{
    auto menu = std::make_unique<QMenu>(&grid);
    const QList<GridColumn> columns = grid.columns();
    const auto column = std::find_if(columns.cbegin(), columns.cend(), [&field](const GridColumn &c) {
        return !field.isEmpty() && c.field.compare(field, Qt::CaseInsensitive) == 0;
    });
    if (column != columns.cend()) {
        addSortActions(*menu, grid, field);
        menu->addSeparator();
    }
    // An empty field here suppresses the group toggle but keeps expand and collapse.
    addGroupActions(*menu, grid, column != columns.cend() ? field : QString());
    if (column != columns.cend()) {
        menu->addSeparator();
        addFilterActions(*menu, grid, field);
    }
    menu->addSeparator();
    // NotCustomisable columns can neither be hidden here nor appear in the chooser.
    if (column != columns.cend() && !column->options.testFlag(GridColumn::NotCustomisable)) {
        QObject::connect(menu->addAction(text("Bu Sütunu Gizle")), &QAction::triggered, &grid,
                         [&grid, field] { grid.setColumnVisible(field, false); });
    }
    QMenu *chooser = menu->addMenu(text("Sütunları Seç"));
    for (const GridColumn &c : columns) {
        if (c.options.testFlag(GridColumn::NotCustomisable))
            continue;
        QAction *toggle = chooser->addAction(c.caption);
        toggle->setCheckable(true);
        toggle->setChecked(!c.options.testFlag(GridColumn::Hidden));
        // toggled, unlike triggered, carries the new checked state, which becomes the column's
        // visibility.
        QObject::connect(toggle, &QAction::toggled, &grid,
                         [&grid, name = c.field](bool shown) { grid.setColumnVisible(name, shown); });
    }
    return menu;
}
