#pragma once

#include "GridColumn.h"
#include "GridExport.h"
#include "GridSummary.h"

#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <vector>

class BackgroundJob;
class DataSet;
class DataSetModel;
class Dialogs;
class GridDelegate;
class GridFooter;
class GridHeader;
class GridRowsModel;
class GridView;
class QTreeView;

// The data grid of the program, over any DataSet. Its objectName is the view's name ("tvVeriTabani"),
// which also names its stored layout.
//
// Columns are bound to fields by name. Rows are the data set's rows ("row" below is always a data set
// row), shown filtered, sorted and grouped; the focused row and the data set's current row follow each
// other. A read-only grid (the default) only shows; an editable one edits cells, appends rows (Insert,
// or Down on the last row) and deletes them (Ctrl+Delete, after a question), all through the data set.
// Without grouping, a new row shows at the end and an edited row keeps its place until the next sort.
// The operator sorts by clicking a header (Shift adds a sort key, Ctrl removes one), types to search
// the focused column incrementally, and uses the header's context menu to sort, group, filter by a
// value and hide or show the columns that are customisable.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    // `dialogs` asks before rows are deleted and shows the errors of the grid's own actions.
    DataGrid(Dialogs &dialogs, const QString &viewName, QWidget *parent = nullptr);
    ~DataGrid() override;

    // Not owned; null shows nothing.
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;

    // Columns.
    void addColumn(const QString &field, const QString &caption = {}, GridColumn::Options options = {},
                   QString (*shownText)(const QString &) = nullptr);
    // Several at once, which a grid over many rows lays out once instead of once per column.
    void addColumns(const QList<GridColumn> &columns);
    // One column per field of the data set, in field order, hidden where the field is.
    void addColumnsForFields();
    // Removes every column with its summaries, sorting and grouping.
    void clearColumns();
    // In display order; Hidden tells whether a column is hidden now.
    QList<GridColumn> columns() const;
    // The calls naming a field ignore fields that no column shows.
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    void setColumnWidth(const QString &field, int width);
    // Shows `field`'s column at `position` of the display order.
    void moveColumn(const QString &field, int position);
    int columnWidth(const QString &field) const;
    // Sizes every visible column to its caption and the content of the rows on screen and those next to
    // them, 200 rows in all (the first rows of a new result); a wider text further down is cut short.
    void fitColumnsToContents();
    // Columns share the grid's width instead of keeping their own.
    void setColumnsFillWidth(bool fill);
    // Lines a memo column shows (1 by default); every row is this tall when a memo column is present.
    void setMemoLines(int lines);

    // Behaviour.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Whether the operator of an editable grid may also append and delete rows (on by default).
    void setAppendAndDelete(bool allowed);
    void setMultiSelect(bool multiSelect);
    // The footer is hidden until a footer summary is added.
    void setFooterVisible(bool visible);
    // Whether the operator may group from the header's menu (on by default).
    void setOperatorGrouping(bool enabled);
    bool operatorGrouping() const { return FOperatorGrouping; }

    // Sorting, grouping, filtering. Groups start collapsed, but for the focused row's.
    void setSortOrder(const QList<GridSort> &keys);
    QList<GridSort> sortOrder() const;
    void setGroupedBy(const QStringList &fields);
    QStringList groupedBy() const;
    void expandAll();
    void collapseAll();
    // Shows the rows for which `accept` is true.
    void setFilter(std::function<bool(int row)> accept);
    // Shows the rows whose display text of `field` contains `text`, letter case ignored.
    void setTextFilter(const QString &field, const QString &text);
    void clearFilter();
    bool isFiltered() const;

    // Summaries of a field's column. An empty format is "Kayıt Sayısı = 0" for a count and "Toplam = 0"
    // for a sum. Footer summaries show under the rows, group summaries in each group's footer row and
    // group row summaries in the group row after its value.
    void addFooterSummary(const QString &field, GridSummary::Kind kind, const QString &format = {});
    void addGroupSummary(const QString &field, GridSummary::Kind kind, const QString &format = {});
    void addGroupRowSummary(const QString &field, GridSummary::Kind kind, const QString &format = {});
    // The footer summaries under `field`'s column, as shown.
    QString footerText(const QString &field) const;

    // Rows.
    // The data rows in display order (after filter, sort and grouping); rows of collapsed groups are
    // left out unless `expandAll`, which first expands every group.
    QList<int> dataRows(bool expandAll = false);
    // The data rows the filter lets through in display order, collapsed groups included; nothing expands.
    QList<int> recordRows() const;
    // How many data rows the filter lets through, collapsed groups included.
    int recordCount() const;
    // The selected data rows in display order.
    QList<int> selectedDataRows() const;
    // -1 when no data row has the focus (none, or a group row).
    int focusedRow() const;
    void setFocusedRow(int row);
    // The text the grid shows for `field` in `row`, or would show for a field it has no column for.
    QString displayText(int row, const QString &field) const;
    // Commits an open cell editor and posts the data set's pending edit.
    void postEdits();
    // Appends a row through the data set, focuses it and edits its first editable column.
    void appendRow();
    // Deletes the selected rows (or else the focused one) through the data set. Throws what it throws.
    void deleteSelectedRows();

    // Layout: column order, widths and visibility, sorting and grouping, by field name. Restoring makes
    // the columns the layout names and the grid lacks (bound as soon as the data set has their fields),
    // keeps the columns it does not name in their places, and keeps the visibility of columns that are
    // not customisable. Bytes that hold no layout are ignored: the result is false and nothing changes.
    QByteArray saveLayout() const;
    bool restoreLayout(const QByteArray &layout);
    // Kept per user under "Layouts/<view name>" in the program's settings.
    void storeLayoutInSettings() const;
    bool restoreLayoutFromSettings();
    // Takes another grid's columns with their options, its layout, summaries and memo lines.
    void copySettingsFrom(const DataGrid &other);

    // Writes every data row in display order, groups expanded, to an Excel 97-2003 workbook: the visible
    // columns' captions, then the values in their own types. A sheet has no group rows, so with
    // GroupingAndVisible the grouping columns, hidden or not, lead. Throws FileError.
    enum class ExportColumns
    {
        Visible,
        GroupingAndVisible
    };
    void exportToXls(const QString &path, ExportColumns which = ExportColumns::Visible);
    // What that export writes, taken now, for writing it on another thread (exportGridToXls).
    GridExportData exportData(ExportColumns which = ExportColumns::Visible);
    // Starts that export of the rows as they are now on `job`, which reports rows written.
    void startExport(BackgroundJob &job, const QString &path, ExportColumns which = ExportColumns::Visible);
    // That export on a thread of its own under a modal progress window with "İptal". Returns false when the
    // operator cancelled (no file is left); throws FileError.
    bool exportWithProgress(const QString &path, ExportColumns which = ExportColumns::Visible);

    // The view of the rows, for key and mouse events.
    QTreeView *view() const;

Q_SIGNALS:
    // -1 when the focus leaves the data rows.
    void focusedRowChanged(int row);
    void rowDoubleClicked(int row);
    void selectionChanged();

private:
    int columnOf(const QString &field) const;
    void addSummary(QList<GridSummary> &list, const QString &field, GridSummary::Kind kind,
                    const QString &format);
    void applySummaries();
    void updateSortIndicators();
    void updateMemoColumns();
    void onHeaderClicked(int column);
    void onCurrentChanged(const QModelIndex &current);
    void onDataSetCurrentRowChanged(int row);
    void showHeaderMenu(const QPoint &position);
    void rememberExpandedGroups();
    void restoreAfterReset();
    void askAndDeleteRows();
    void appendRowFromKeyboard();

    Dialogs &FDialogs;
    DataSetModel *FModel;
    GridRowsModel *FRows;
    GridView *FView;
    GridHeader *FHeader;
    GridDelegate *FDelegate;
    GridFooter *FFooter;
    QMetaObject::Connection FCurrentRowConnection;
    QList<GridSummary> FFooterSummaries, FGroupSummaries, FGroupRowSummaries;
    std::vector<int> FWidths;            // per column, the last width it had while shown
    QList<QVariantList> FExpandedGroups; // paths of group keys from the top, kept across a reset
    int FMemoLines = 1;
    int FLastFocusedRow = -1;
    bool FOperatorGrouping = true;
    bool FSyncing = false;
};
