// DataGrid: its layout to bytes and back, in the settings, copied from another grid; its export.

#include "Application.h"
#include "DataGrid.h"
#include "DataSetModel.h"
#include "GridExport.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridLayout.h"
#include "GridRowsModel.h"
#include "GridView.h"
#include "ProgressDialog.h"
#include "platform/BackgroundJob.h"

namespace {

// Joins a fixed prefix to the view name, so each grid's layout has its own settings key; two grids
// with the same objectName would share one stored layout.
QString settingsKey(const QString &viewName)
{
    return QStringLiteral("Layouts/") + viewName;
}

} // namespace

QByteArray DataGrid::saveLayout() const
{
    GridLayout layout;
    // Walks the header in display order, so the layout lists the columns as the operator sees
    // them. A hidden column takes its width from FWidths, so hiding it does not lose its width in
    // the stored layout.
    for (int visual = 0; visual < FHeader->count(); ++visual) {
        const int column = FHeader->logicalIndex(visual);
        const bool hidden = FHeader->isSectionHidden(column);
        layout.columns.append({FModel->column(column).field,
                               hidden ? FWidths[size_t(column)] : FHeader->sectionSize(column), !hidden});
    }
    layout.sort = sortOrder();
    layout.groupedBy = groupedBy();
    return layout.toBytes();
}

bool DataGrid::restoreLayout(const QByteArray &bytes)
{
    const std::optional<GridLayout> layout = GridLayout::fromBytes(bytes);
    if (!layout)
        return false;

    // A column the layout names but the grid lacks is added from its field name alone, with the
    // default caption and options. A field named twice is counted once.
    QList<int> named; // in the layout's order
    for (const GridLayout::Column &column : layout->columns) {
        if (columnOf(column.field) < 0)
            addColumn(column.field);
        if (!named.contains(columnOf(column.field)))
            named << columnOf(column.field);
    }

    // The named columns fill the places the named columns hold, in the layout's order; the other
    // columns keep their places.
    std::vector<int> order;
    // The named columns take over only the display positions that named columns already hold. For
    // example, with display order A B C D and named D, B, the places are 1 and 3, and the order
    // becomes A D C B while A and C stay put.
    std::vector<int> places;
    for (int visual = 0; visual < FHeader->count(); ++visual) {
        order.push_back(FHeader->logicalIndex(visual));
        if (named.contains(order.back()))
            places.push_back(visual);
    }
    for (size_t i = 0; i < places.size(); ++i)
        order[size_t(places[i])] = named.at(qsizetype(i));
    // Positions are settled from the left. Every section before `visual` is already in place, so
    // `from` is never smaller than `visual`, and moving a section there leaves the earlier ones
    // alone.
    for (int visual = 0; visual < int(order.size()); ++visual) {
        const int from = FHeader->visualIndex(order[size_t(visual)]);
        if (from != visual)
            FHeader->moveSection(from, visual);
    }

    // Visibility is applied only to customisable columns. A stored width of zero or less keeps the
    // current width. FWidths is updated with the header, so a column restored as hidden still
    // remembers its width.
    for (const GridLayout::Column &stored : layout->columns) {
        const int column = columnOf(stored.field);
        if (!FModel->column(column).options.testFlag(GridColumn::NotCustomisable))
            FView->setColumnHidden(column, !stored.visible);
        if (stored.width > 0) {
            FHeader->resizeSection(column, stored.width);
            FWidths[size_t(column)] = stored.width;
        }
    }
    // Sort and grouping are applied last, once every column the layout names exists.
    setSortOrder(layout->sort);
    setGroupedBy(layout->groupedBy);
    FView->updateTreePosition();
    return true;
}

void DataGrid::storeLayoutInSettings() const
{
    Application::settings().setValue(settingsKey(objectName()), saveLayout());
}

bool DataGrid::restoreLayoutFromSettings()
{
    const QVariant stored = Application::settings().value(settingsKey(objectName()));
    // A missing key yields an invalid QVariant, which returns false without calling restoreLayout.
    return stored.isValid() && restoreLayout(stored.toByteArray());
}

void DataGrid::copySettingsFrom(const DataGrid &other)
{
    clearColumns();
    // Goes through the other grid's columns in logical order, copying from its header whether each
    // one is hidden now.
    for (int column = 0; column < other.FModel->columnCount(); ++column) {
        GridColumn copy = other.FModel->column(column);
        copy.options.setFlag(GridColumn::Hidden, other.FHeader->isSectionHidden(column));
        addColumn(copy.field, copy.caption, copy.options);
    }
    // Same columns in the same order: the summaries' column numbers hold.
    FFooterSummaries = other.FFooterSummaries;
    FGroupSummaries = other.FGroupSummaries;
    FGroupRowSummaries = other.FGroupRowSummaries;
    applySummaries();
    // isHidden reflects an explicit hide, so the footer's setting carries over even when the other
    // grid is not on screen.
    FFooter->setVisible(!other.FFooter->isHidden());
    setMemoLines(other.FMemoLines);
    // The other grid's display order, widths, sort and grouping come last, on top of the columns
    // just added.
    restoreLayout(other.saveLayout());
}

GridExportData DataGrid::exportData(ExportColumns which)
{
    QList<int> columns;
    // With GroupingAndVisible, the grouping columns come first in grouping order. The visible
    // columns then follow in display order, each written once.
    if (which == ExportColumns::GroupingAndVisible) {
        for (const QString &field : groupedBy())
            columns << columnOf(field);
    }
    for (int visual = 0; visual < FHeader->count(); ++visual) {
        const int column = FHeader->logicalIndex(visual);
        if (!FHeader->isSectionHidden(column) && !columns.contains(column))
            columns << column;
    }
    GridExportData snapshot;
    for (const int column : columns) {
        snapshot.captions << FModel->headerData(column, Qt::Horizontal).toString();
        snapshot.fields << FModel->fieldOf(column);
        snapshot.shownTexts << FModel->column(column).shownText;
    }
    // Passing true expands every group in this grid, so after an export the grid shows all its
    // groups expanded.
    snapshot.rows = dataRows(true);
    // Without a data set the snapshot has rows but no cells.
    if (const DataSet *set = dataSet())
        snapshot.cells = set->cells();
    return snapshot;
}

void DataGrid::exportToXls(const QString &path, ExportColumns which)
{
    exportGridToXls(path, exportData(which));
}

bool DataGrid::exportWithProgress(const QString &path, ExportColumns which)
{
    return runWithProgress(this, QStringLiteral("Excel dosyası yazılıyor..."), QStringLiteral("satır"),
                           [snapshot = exportData(which), path](JobControl &control) {
                               exportGridToXls(path, snapshot, &control);
                           });
}

void DataGrid::startExport(BackgroundJob &job, const QString &path, ExportColumns which)
{
    job.startWithoutConnection([snapshot = exportData(which), path](JobControl &control) {
        exportGridToXls(path, snapshot, &control);
    });
}
