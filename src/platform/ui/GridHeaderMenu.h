#pragma once

#include <QString>
#include <memory>

class DataGrid;
class QMenu;

// The context menu of a grid's column header for the column of `field` (empty: no column under the
// pointer): sort by the column, group by it, expand or collapse the groups, filter by the focused row's
// value, hide the column, and show or hide any customisable column ("Sütunları Seç").
std::unique_ptr<QMenu> createGridHeaderMenu(DataGrid &grid, const QString &field);
