/*
 * Shows a data set in a tree view: DataSetModel exposes its rows and configured columns,
 * GridRowsModel on top filters, sorts, groups and summarises them, and a GridView with its own
 * header and delegate displays the result above a GridFooter for footer summaries. Columns are
 * addressed by field name through the model, and FWidths remembers each logical column's last
 * shown width. The view's current row and the data set's current row follow each other through
 * onCurrentChanged and onDataSetCurrentRowChanged, with FSyncing stopping each from echoing back.
 * A model reset saves and then restores the expanded groups by their key paths, and append and
 * delete from the keyboard show their errors in the dialogs.
 */
#include "DataGrid.h"

#include "DataSetModel.h"
#include "Dialogs.h"
#include "GridDelegate.h"
#include "GridExport.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridHeaderMenu.h"
#include "GridRowsModel.h"
#include "GridView.h"
#include "platform/DisplayText.h"
#include "platform/data/DataSet.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>

DataGrid::DataGrid(Dialogs &dialogs, const QString &viewName, QWidget *parent)
    : QWidget(parent), FDialogs(dialogs), FModel(new DataSetModel(this)), FRows(new GridRowsModel(this)),
      FView(new GridView(this)), FHeader(new GridHeader(FView)), FDelegate(new GridDelegate(FView)),
      FFooter(nullptr)
{
    setObjectName(viewName);
    // The view sees only FRows, so a view index reaches a data-set row through sourceRow, and a
    // data-set row reaches the view through mapFromSource.
    FRows->setSourceModel(FModel);
    FView->setHeader(FHeader);
    // The view resets these for a header it is given.
    FHeader->setFirstSectionMovable(true);
    FHeader->setSectionsClickable(true);
    FView->setModel(FRows);
    FView->setItemDelegate(FDelegate);
    FFooter = new GridFooter(FView, FRows, this);
    FFooter->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FView);
    layout->addWidget(FFooter);
    // Focus given to the grid goes to the view.
    setFocusProxy(FView);

    connect(FHeader, &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
    connect(FHeader, &QWidget::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    connect(FHeader, &QHeaderView::sectionMoved, FView, &GridView::updateTreePosition);
    // FWidths is indexed by logical column. Example: hiding column 2 at 120 pixels reports size 0,
    // so FWidths[2] stays 120 and columnWidth still returns it; sections beyond the list are
    // ignored.
    connect(FHeader, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // A hidden column reports 0; its width is the one it had while shown.
        if (size > 0 && size_t(column) < FWidths.size())
            FWidths[size_t(column)] = size;
        FView->updateTreePosition();
    });
    connect(FView->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onCurrentChanged);
    connect(FView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DataGrid::selectionChanged);
    connect(FView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A row that maps to no data-set row (sourceRow below 0) raises no signal.
        const int row = FRows->sourceRow(index);
        if (row >= 0)
            Q_EMIT rowDoubleClicked(row);
    });
    // A reset leaves the view's tree collapsed, so the expanded groups are read just before it and
    // opened again just after it.
    connect(FRows, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::rememberExpandedGroups);
    connect(FRows, &QAbstractItemModel::modelReset, this, &DataGrid::restoreAfterReset);
    connect(FModel, &DataSetModel::editFailed, this,
            [this](const QString &message) { FDialogs.error(message); });
    connect(FView, &GridView::appendRequested, this, &DataGrid::appendRowFromKeyboard);
    connect(FView, &GridView::deleteRequested, this, &DataGrid::askAndDeleteRows);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(DataSet *dataSet)
{
    // Only the connection to the last data set is held, so a replaced data set stops moving the
    // grid; a null data set leaves the grid unconnected.
    disconnect(FCurrentRowConnection);
    FModel->setDataSet(dataSet);
    if (dataSet) {
        FCurrentRowConnection =
            connect(dataSet, &DataSet::currentRowChanged, this, &DataGrid::onDataSetCurrentRowChanged);
        // Focuses the new data set's current row at once.
        onDataSetCurrentRowChanged(dataSet->currentRow());
    }
}

DataSet *DataGrid::dataSet() const
{
    return FModel->dataSet();
}

void DataGrid::addColumn(const QString &field, const QString &caption, GridColumn::Options options,
                         QString (*shownText)(const QString &))
{
    addColumns({{field, caption, options, shownText}});
}

void DataGrid::addColumns(const QList<GridColumn> &columns)
{
    // The model keeps whether a column is hidden out of its options: the view hides it.
    QList<GridColumn> added = columns;
    // Hidden is cleared only in the copy handed to the model; the caller's list still decides
    // setColumnHidden below.
    for (GridColumn &column : added)
        column.options &= ~GridColumn::Options(GridColumn::Hidden);
    const int first = FModel->columnCount();
    FModel->addColumns(added);
    for (int i = 0; i < columns.size(); ++i) {
        // One width per new column keeps FWidths aligned with logical column numbers.
        FWidths.push_back(FHeader->defaultSectionSize());
        FView->setColumnHidden(first + i, columns.at(i).options.testFlag(GridColumn::Hidden));
    }
    updateMemoColumns();
    FView->updateTreePosition();
    // The first columns give the data set's current row a cell to focus.
    if (first == 0 && dataSet())
        onDataSetCurrentRowChanged(dataSet()->currentRow());
}

void DataGrid::addColumnsForFields()
{
    if (!dataSet())
        return;
    QList<GridColumn> columns;
    for (const DataField &field : dataSet()->fields())
        columns.append({field.name, {}, field.visible ? GridColumn::NoOptions : GridColumn::Hidden});
    addColumns(columns);
}

void DataGrid::clearColumns()
{
    // Summaries, groups and sort keys hold column numbers, so they are dropped before the columns
    // go.
    FFooterSummaries.clear();
    FGroupSummaries.clear();
    FGroupRowSummaries.clear();
    applySummaries();
    FRows->setGroupColumns({});
    FRows->setSortOrder({});
    FModel->clearColumns();
    FWidths.clear();
    // The expand marks belong to grouping, which was just cleared.
    FView->setRootIsDecorated(false);
    updateSortIndicators();
    updateMemoColumns();
}

QList<GridColumn> DataGrid::columns() const
{
    QList<GridColumn> result;
    // Walks visual positions, so the list is in the order the operator sees, with hidden columns
    // included and flagged Hidden.
    for (int visual = 0; visual < FHeader->count(); ++visual) {
        const int column = FHeader->logicalIndex(visual);
        GridColumn shown = FModel->column(column);
        // The caption is the model's header text, not the caption field stored with the column.
        shown.caption = FModel->headerData(column, Qt::Horizontal).toString();
        shown.options.setFlag(GridColumn::Hidden, FHeader->isSectionHidden(column));
        result << shown;
    }
    return result;
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int column = columnOf(field);
    // An unknown field is ignored; the tree position is updated in either case.
    if (column >= 0)
        FView->setColumnHidden(column, !visible);
    FView->updateTreePosition();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int column = columnOf(field);
    return column >= 0 && !FHeader->isSectionHidden(column);
}

void DataGrid::setColumnWidth(const QString &field, int width)
{
    const int column = columnOf(field);
    if (column < 0)
        return;
    FHeader->resizeSection(column, width);
    // Recorded here too, so columnWidth reports it while the column is hidden.
    FWidths[size_t(column)] = width;
}

void DataGrid::moveColumn(const QString &field, int position)
{
    const int column = columnOf(field);
    if (column >= 0)
        FHeader->moveSection(FHeader->visualIndex(column), position);
}

int DataGrid::columnWidth(const QString &field) const
{
    const int column = columnOf(field);
    if (column < 0)
        return 0;
    // A hidden section reports 0, so its remembered width is returned instead; an unknown field
    // gives 0.
    return FHeader->isSectionHidden(column) ? FWidths[size_t(column)] : FHeader->sectionSize(column);
}

void DataGrid::fitColumnsToContents()
{
    for (int column = 0; column < FHeader->count(); ++column) {
        // Hidden columns keep their remembered width.
        if (!FHeader->isSectionHidden(column))
            FView->resizeColumnToContents(column);
    }
}

void DataGrid::setColumnsFillWidth(bool fill)
{
    FHeader->setSectionResizeMode(fill ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void DataGrid::setMemoLines(int lines)
{
    // Zero or negative line counts become 1.
    FMemoLines = qMax(1, lines);
    updateMemoColumns();
}

void DataGrid::setReadOnly(bool readOnly)
{
    FModel->setEditable(!readOnly);
    // Tells the rows model that cell flags changed, so views over it see cells become editable or
    // read-only.
    FRows->sourceFlagsChanged();
    FView->setEditable(!readOnly);
}

bool DataGrid::isReadOnly() const
{
    return !FModel->isEditable();
}

void DataGrid::setAppendAndDelete(bool allowed)
{
    FView->setAppendAndDelete(allowed);
}

void DataGrid::setMultiSelect(bool multiSelect)
{
    FView->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
}

void DataGrid::setFooterVisible(bool visible)
{
    FFooter->setVisible(visible);
}

void DataGrid::setOperatorGrouping(bool enabled)
{
    FOperatorGrouping = enabled;
}

void DataGrid::setSortOrder(const QList<GridSort> &keys)
{
    QList<GridRowsModel::SortKey> sorted;
    for (const GridSort &key : keys) {
        const int column = columnOf(key.field);
        // A field listed twice keeps its first direction and unknown fields are skipped: [A
        // ascending, B descending, A descending] becomes [A ascending, B descending].
        const bool known =
            std::any_of(sorted.cbegin(), sorted.cend(),
                        [column](const GridRowsModel::SortKey &k) { return k.column == column; });
        if (column >= 0 && !known)
            sorted << GridRowsModel::SortKey{column, key.order};
    }
    FRows->setSortOrder(sorted);
    updateSortIndicators();
}

QList<GridSort> DataGrid::sortOrder() const
{
    QList<GridSort> keys;
    for (const GridRowsModel::SortKey &key : FRows->sortOrder())
        keys << GridSort{FModel->column(key.column).field, key.order};
    return keys;
}

void DataGrid::setGroupedBy(const QStringList &fields)
{
    QList<int> grouped;
    for (const QString &field : fields) {
        const int column = columnOf(field);
        // The same rule as the sort keys: the first occurrence of a field wins and unknown fields
        // are dropped.
        if (column >= 0 && !grouped.contains(column))
            grouped << column;
    }
    // Expand marks are shown only while grouped.
    FView->setRootIsDecorated(!grouped.isEmpty());
    FRows->setGroupColumns(grouped);
}

QStringList DataGrid::groupedBy() const
{
    QStringList fields;
    for (const int column : FRows->groupColumns())
        fields << FModel->column(column).field;
    return fields;
}

void DataGrid::expandAll()
{
    FView->expandAll();
}

void DataGrid::collapseAll()
{
    FView->collapseAll();
}

void DataGrid::setFilter(std::function<bool(int row)> accept)
{
    FRows->setFilter(std::move(accept));
}

void DataGrid::setTextFilter(const QString &field, const QString &text)
{
    const int column = columnOf(field);
    // An unknown field or an empty text removes any filter instead of filtering.
    if (column < 0 || text.isEmpty()) {
        clearFilter();
        return;
    }
    // The model pointer and column are captured by value; a row passes when its cell's display
    // text contains the text anywhere, letter case ignored, so "abc" passes "xABCy".
    setFilter([model = FModel, column, text](int row) {
        return model->displayText(row, column).contains(text, Qt::CaseInsensitive);
    });
}

void DataGrid::clearFilter()
{
    // Only an active filter is replaced, so an unfiltered grid is left as it is.
    if (FRows->isFiltered())
        FRows->setFilter({});
}

bool DataGrid::isFiltered() const
{
    return FRows->isFiltered();
}

void DataGrid::addFooterSummary(const QString &field, GridSummary::Kind kind, const QString &format)
{
    addSummary(FFooterSummaries, field, kind, format);
    // The footer stays hidden until its first summary is added.
    FFooter->show();
}

void DataGrid::addGroupSummary(const QString &field, GridSummary::Kind kind, const QString &format)
{
    addSummary(FGroupSummaries, field, kind, format);
}

void DataGrid::addGroupRowSummary(const QString &field, GridSummary::Kind kind, const QString &format)
{
    addSummary(FGroupRowSummaries, field, kind, format);
}

QString DataGrid::footerText(const QString &field) const
{
    const int column = columnOf(field);
    // An unknown field gives empty text.
    return column < 0 ? QString() : FRows->footerText(column);
}

QList<int> DataGrid::recordRows() const
{
    const std::vector<int> &order = FRows->orderedSourceRows();
    // Every data row that passes the filter, in shown order, whatever groups are collapsed.
    return QList<int>(order.cbegin(), order.cend());
}

int DataGrid::recordCount() const
{
    return int(FRows->orderedSourceRows().size());
}

QList<int> DataGrid::dataRows(bool expandAll)
{
    if (expandAll)
        this->expandAll();
    // Expanding everything, or having no groups, means every record is on view; otherwise only
    // rows under expanded groups are collected, depth-first in shown order.
    if (expandAll || FRows->groupColumns().isEmpty())
        return recordRows();
    QList<int> rows;
    // Recurses only into expanded group rows; rows of any other kind are skipped.
    const std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
        for (int row = 0; row < FRows->rowCount(parent); ++row) {
            const QModelIndex index = FRows->index(row, 0, parent);
            const GridRowsModel::RowKind kind = FRows->rowKind(index);
            if (kind == GridRowsModel::DataRow)
                rows << FRows->sourceRow(index);
            else if (kind == GridRowsModel::GroupRow && FView->isExpanded(index))
                collect(index);
        }
    };
    collect({});
    return rows;
}

QList<int> DataGrid::selectedDataRows() const
{
    // Selected rows come in selection order; sorting by shown position returns them top to bottom,
    // so picking positions 5 then 2 gives the row at 2 first.
    std::vector<std::pair<int, int>> selected; // position, row
    for (const QModelIndex &index : FView->selectionModel()->selectedRows()) {
        const int row = FRows->sourceRow(index);
        if (row >= 0)
            selected.emplace_back(FRows->positionOf(row), row);
    }
    std::sort(selected.begin(), selected.end());
    QList<int> rows;
    for (const auto &[position, row] : selected)
        rows << row;
    return rows;
}

int DataGrid::focusedRow() const
{
    return FRows->sourceRow(FView->currentIndex());
}

void DataGrid::setFocusedRow(int row)
{
    // Moves the view first, then sets the data set's row under FSyncing so its currentRowChanged
    // does not move the view again.
    onDataSetCurrentRowChanged(row);
    if (dataSet() && dataSet()->currentRow() != row) {
        const QScopedValueRollback guard(FSyncing, true);
        dataSet()->setCurrentRow(row);
    }
}

QString DataGrid::displayText(int row, const QString &field) const
{
    const int column = columnOf(field);
    if (column >= 0)
        return FModel->displayText(row, column);
    // A field without a column is read from the data set and formatted with the shared
    // displayText; an unknown field or no data set gives empty text.
    const int index = dataSet() ? dataSet()->fieldIndex(field) : -1;
    return index < 0 ? QString() : ::displayText(dataSet()->value(row, index));
}

void DataGrid::postEdits()
{
    // The open cell editor's value reaches the model before the data set's checkBrowseMode runs.
    FView->commitOpenEditor();
    if (DataSet *rows = dataSet())
        rows->checkBrowseMode();
}

void DataGrid::appendRow()
{
    if (!dataSet())
        return;
    dataSet()->append();
    // Edit the new row's first editable column.
    const QModelIndex current = FView->currentIndex();
    // The current index is read after the append, so it is on the new row once the data set's
    // currentRowChanged has moved the view; walking visual positions picks the leftmost shown
    // editable cell, and no editor opens when there is no current index.
    for (int visual = 0; current.isValid() && visual < FHeader->count(); ++visual) {
        const QModelIndex cell = current.siblingAtColumn(FHeader->logicalIndex(visual));
        if (!FHeader->isSectionHidden(cell.column()) && cell.flags().testFlag(Qt::ItemIsEditable)) {
            FView->setCurrentIndex(cell);
            FView->edit(cell);
            break;
        }
    }
}

void DataGrid::deleteSelectedRows()
{
    DataSet *rows = dataSet();
    if (!rows)
        return;
    // A pending append is posted or dropped first, so that the rows below keep their numbers.
    rows->checkBrowseMode();
    // With no selection the focused row is deleted.
    QList<int> doomed = selectedDataRows();
    if (doomed.isEmpty() && focusedRow() >= 0)
        doomed << focusedRow();
    // Removed from the highest row down, so no removal renumbers a row still to be removed: [2, 5]
    // removes 5, then 2.
    std::sort(doomed.begin(), doomed.end(), std::greater<>());
    for (const int row : std::as_const(doomed)) {
        rows->setCurrentRow(row);
        rows->remove();
    }
}

QTreeView *DataGrid::view() const
{
    return FView;
}

int DataGrid::columnOf(const QString &field) const
{
    return FModel->columnOf(field);
}

void DataGrid::addSummary(QList<GridSummary> &list, const QString &field, GridSummary::Kind kind,
                          const QString &format)
{
    const int column = columnOf(field);
    if (column < 0)
        return;
    QString shown = format;
    // An empty format is replaced by one default for Count and another for every other kind.
    if (shown.isEmpty())
        shown = kind == GridSummary::Count ? tr("Kayıt Sayısı = 0") : tr("Toplam = 0");
    list << GridSummary{column, kind, shown};
    // Every addition hands all three lists to the rows model again.
    applySummaries();
}

void DataGrid::applySummaries()
{
    FRows->setSummaries(FFooterSummaries, FGroupSummaries, FGroupRowSummaries);
}

void DataGrid::updateSortIndicators()
{
    QList<QPair<int, Qt::SortOrder>> sorted;
    for (const GridRowsModel::SortKey &key : FRows->sortOrder())
        sorted << qMakePair(key.column, key.order);
    FHeader->setSortIndicators(sorted);
}

void DataGrid::updateMemoColumns()
{
    QList<int> memo;
    for (int column = 0; column < FModel->columnCount(); ++column) {
        if (FModel->column(column).options.testFlag(GridColumn::Memo))
            memo << column;
    }
    // Laying out every row again is only needed when the row heights change.
    if (FDelegate->setMemoColumns(memo, FMemoLines))
        FView->doItemsLayout();
}

void DataGrid::onHeaderClicked(int column)
{
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    QList<GridRowsModel::SortKey> keys = FRows->sortOrder();
    const auto found = std::find_if(keys.begin(), keys.end(), [column](const GridRowsModel::SortKey &key) {
        return key.column == column;
    });
    const bool sorted = found != keys.end();
    const auto flipped = [](Qt::SortOrder order) {
        return order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    };
    // Ctrl removes the column from the sort; Shift flips its order or appends it as the last key,
    // ascending; a plain click makes it the only key, flipped if it was already sorted anywhere,
    // else ascending. Example: keys [A ascending, B descending] and a plain click on B give [B
    // ascending].
    if (modifiers.testFlag(Qt::ControlModifier)) {
        if (sorted)
            keys.erase(found);
    } else if (modifiers.testFlag(Qt::ShiftModifier)) {
        if (sorted)
            found->order = flipped(found->order);
        else
            keys << GridRowsModel::SortKey{column, Qt::AscendingOrder};
    } else {
        // found is read on the right-hand side before keys is replaced, so it still points into
        // the old list.
        keys = {GridRowsModel::SortKey{column, sorted ? flipped(found->order) : Qt::AscendingOrder}};
    }
    FRows->setSortOrder(keys);
    updateSortIndicators();
}

void DataGrid::onCurrentChanged(const QModelIndex &current)
{
    const int row = FRows->sourceRow(current);
    // focusedRowChanged fires for every change of the mapped row, during syncs too, and with -1 on
    // rows that map to no data-set row.
    if (row != FLastFocusedRow) {
        FLastFocusedRow = row;
        Q_EMIT focusedRowChanged(row);
    }
    if (FSyncing || row < 0 || !dataSet())
        return;
    {
        const QScopedValueRollback guard(FSyncing, true);
        try {
            // On success the guard ends with the block and nothing else runs.
            dataSet()->setCurrentRow(row);
            return;
        } catch (...) {
            FDialogs.showCurrentException();
        }
    }
    // The data set stayed where it was (a pending edit was refused): so does the focus.
    onDataSetCurrentRowChanged(dataSet()->currentRow());
}

void DataGrid::onDataSetCurrentRowChanged(int row)
{
    if (FSyncing || row < 0 || FModel->columnCount() == 0)
        return;
    int column = FView->currentIndex().column();
    // Keeps the current column when it is shown; otherwise uses the tree position, the column
    // carrying the expand marks, or column 0 when there is none.
    if (column < 0 || FHeader->isSectionHidden(column))
        column = FView->treePosition() < 0 ? 0 : FView->treePosition();
    const QModelIndex index = FRows->mapFromSource(FModel->index(row, column));
    // A row the rows model does not show, such as one filtered out, leaves the focus where it is.
    if (!index.isValid())
        return;
    const QScopedValueRollback guard(FSyncing, true);
    // Makes the row current and selects it whole under FSyncing, so onCurrentChanged does not set
    // the data set's row again.
    FView->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FView->scrollTo(index);
}

void DataGrid::showHeaderMenu(const QPoint &position)
{
    const int column = FHeader->logicalIndexAt(position);
    // Outside any section an empty field name is passed.
    const std::unique_ptr<QMenu> menu =
        createGridHeaderMenu(*this, column < 0 ? QString() : FModel->column(column).field);
    menu->exec(FHeader->mapToGlobal(position));
}

void DataGrid::rememberExpandedGroups()
{
    FExpandedGroups.clear();
    const std::function<void(const QModelIndex &, const QVariantList &)> collect =
        [&](const QModelIndex &parent, const QVariantList &path) {
            for (int row = 0; row < FRows->rowCount(parent); ++row) {
                const QModelIndex group = FRows->index(row, 0, parent);
                // Scanning a level stops at its first row that is not a group.
                if (FRows->rowKind(group) != GridRowsModel::GroupRow)
                    break;
                if (FView->isExpanded(group)) {
                    // A group is remembered by the keys from the top level down, not by position,
                    // so it is found again after the reset even if it moved; a group X inside Y is
                    // [Y, X].
                    const QVariantList groupPath =
                        path + QVariantList{group.data(GridRowsModel::GroupKeyRole)};
                    FExpandedGroups << groupPath;
                    collect(group, groupPath);
                }
            }
        };
    collect({}, {});
}

void DataGrid::restoreAfterReset()
{
    FView->updateTreePosition();
    // Each path is followed level by level, and a key no longer present skips the rest of that
    // path.
    for (const QVariantList &path : std::as_const(FExpandedGroups)) {
        QModelIndex parent;
        for (const QVariant &key : path) {
            QModelIndex found;
            for (int row = 0; row < FRows->rowCount(parent) && !found.isValid(); ++row) {
                const QModelIndex group = FRows->index(row, 0, parent);
                if (FRows->rowKind(group) != GridRowsModel::GroupRow)
                    break;
                if (group.data(GridRowsModel::GroupKeyRole) == key)
                    found = group;
            }
            if (!found.isValid())
                break;
            FView->expand(found);
            parent = found;
        }
    }
    FExpandedGroups.clear();
    // The reset lost the current index, so the data set's current row is focused again.
    if (dataSet())
        onDataSetCurrentRowChanged(dataSet()->currentRow());
}

void DataGrid::askAndDeleteRows()
{
    // With nothing selected or focused, no question is asked.
    if (selectedDataRows().isEmpty() && focusedRow() < 0)
        return;
    if (!FDialogs.question(tr("Seçili kayıtlar silinsin mi?")))
        return;
    try {
        deleteSelectedRows();
    } catch (...) {
        FDialogs.showCurrentException();
    }
}

void DataGrid::appendRowFromKeyboard()
{
    try {
        // Errors from the append are shown in the grid's own dialogs and go no further.
        appendRow();
    } catch (...) {
        FDialogs.showCurrentException();
    }
}
