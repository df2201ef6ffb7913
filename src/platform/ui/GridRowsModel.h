#pragma once

#include "GridRanks.h"
#include "GridSummary.h"

#include <QAbstractProxyModel>
#include <QCollator>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The rows of a grid over a table model: filtered, sorted on one or more columns and grouped on one or
// more levels. Without grouping it is a flat list of data rows; with grouping, group rows hold their
// subgroups or, on the last level, their data rows, and each group ends with a footer row when there
// are group summaries.
//
// Built for a million rows: the data rows are one array of source rows in display order (each group a
// range of it), sorting compares precomputed integer ranks (kept per column until its values change, so
// sorting again or the other way round is quick), and group and footer rows are array entries, not
// objects. Source rows inserted without grouping go to the end and an edited row keeps its place
// until the next sort, as in a grid being typed into; with grouping, a new row or a changed group value
// regroups.
class GridRowsModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    enum RowKind
    {
        DataRow,
        GroupRow,
        GroupFooterRow,
    };
    // The RowKind of a row, as an int.
    static constexpr int RowKindRole = Qt::UserRole + 1;
    // A group row's column and value as a list of two, which tell the group apart from its siblings
    // across a regrouping of the same columns.
    static constexpr int GroupKeyRole = Qt::UserRole + 2;

    struct SortKey
    {
        int column;
        Qt::SortOrder order;
        friend bool operator==(const SortKey &, const SortKey &) = default;
    };

    explicit GridRowsModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    void setSortOrder(const QList<SortKey> &keys);
    const QList<SortKey> &sortOrder() const { return FSortKeys; }
    // Group columns are ordered in their sort order, ascending when they have none.
    void setGroupColumns(const QList<int> &columns);
    const QList<int> &groupColumns() const { return FGroupColumns; }
    // Data cells take their flags from the source once per column, as the source gives every row of a
    // column the same ones; a source whose flags change without a reset or a change of columns says so here.
    void sourceFlagsChanged() { FDataFlags.clear(); }
    // Keeps the source rows for which `accept` is true; an empty function keeps all.
    void setFilter(std::function<bool(int sourceRow)> accept);
    bool isFiltered() const { return bool(FFilter); }

    // Footer summaries are over all data rows; group summaries show in each group's footer row and
    // group row summaries in its group row, after the group's value.
    void setSummaries(const QList<GridSummary> &footer, const QList<GridSummary> &group,
                      const QList<GridSummary> &groupRow);
    // The footer summaries of `column`, formatted.
    QString footerText(int column) const;

    RowKind rowKind(const QModelIndex &index) const;
    // The source row of a data row; -1 for other rows.
    int sourceRow(const QModelIndex &index) const;
    // The source rows that pass the filter, in display order with every group expanded.
    const std::vector<int> &orderedSourceRows() const { return FOrder; }
    // The index of a source row in orderedSourceRows(); -1 when the filter hides it.
    int positionOf(int sourceRow) const { return FPosition[size_t(sourceRow)]; }

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // Summary values may have changed.
    void summariesChanged();

private:
    struct Group
    {
        int parent; // -1 on the first level
        int row;    // under its parent
        int level;
        int first, end;                     // its data rows: FOrder[first, end)
        int firstChild = 0, childCount = 0; // its subgroups in FGroups
        QVariant value;                     // of the group column
    };
    struct Node
    {
        RowKind kind;
        int group;    // a group row's group, or the group a footer row ends
        int position; // a data row's index in FOrder
    };
    struct GroupTexts
    {
        QStringList footer; // one per group summary
        QStringList row;    // one per group row summary
    };

    bool isGrouped() const { return !FGroupColumns.isEmpty(); }
    bool hasGroupFooters() const { return isGrouped() && !FGroupSummaries.isEmpty(); }
    int leafLevel() const { return int(FGroupColumns.size()) - 1; }
    Node node(const QModelIndex &index) const;
    int childRows(int group) const;
    int leafGroupOf(int position) const;
    QModelIndex groupIndex(int group, int column = 0) const;
    QModelIndex dataIndex(int position, int column) const;
    QVariant sourceValue(int sourceRow, int column) const;
    bool sameGroupValue(const QVariant &a, const QVariant &b) const;

    void rebuild();
    void sortRows(int sourceRows);
    // The ranks of a column's values, kept until they change.
    const GridRanks &ranksOf(int column, int sourceRows);
    void buildGroups(const std::vector<const std::vector<quint32> *> &groupRanks);
    void rebuildPositions();
    void reconfigure(bool keepsStructure);
    void invalidateSummaries();
    void notifyGroups(int leafGroup);
    const GroupTexts &groupTexts(int group) const;
    QString summaryText(const GridSummary &summary, int first, int end) const;
    QString groupRowText(int group) const;

    // Ends the reset that a source change began instead of being followed row by row; false when none.
    bool endPendingReset();
    void sourceColumnsAboutToBeInserted(int first, int last);
    void sourceColumnsInserted();
    void sourceRowsAboutToBeInserted();
    void sourceRowsInserted(int first, int last);
    void sourceRowsAboutToBeRemoved(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);
    void beginSourceReset();
    void endSourceReset();

    QList<SortKey> FSortKeys;
    QList<int> FGroupColumns;
    std::function<bool(int)> FFilter;
    QList<GridSummary> FFooterSummaries, FGroupSummaries, FGroupRowSummaries;
    QCollator FCollator;
    mutable std::vector<std::optional<Qt::ItemFlags>> FDataFlags; // by column
    std::map<int, GridRanks> FRanks;                              // by column

    std::vector<int> FOrder;    // source rows in display order
    std::vector<int> FPosition; // source row -> index in FOrder, -1 when filtered out
    std::vector<Group> FGroups; // level by level; the first level first, the last level last
    int FTopGroups = 0;
    int FLeafBegin = 0; // the last level's groups are FGroups[FLeafBegin, end)
    bool FResetPending = false;
    std::vector<int> FRemovedFrom; // leaf groups that lost rows in the removal under way
    QList<QMetaObject::Connection> FSourceConnections;

    mutable std::vector<std::optional<GroupTexts>> FGroupTexts;
    mutable std::optional<QStringList> FFooterTexts;
};
