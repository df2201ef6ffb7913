/*
 * Presents a flat source table either as a sorted, filtered list or as a tree of nested groups
 * with optional group footer rows, without copying values. FOrder holds the shown source rows in
 * display order, and FPosition maps each source row back to its position (-1 when filtered out).
 * Groups are contiguous ranges of FOrder, stored level by level in FGroups with the leaf level
 * last from FLeafBegin. An index's internal id is 0 at top level and group + 1 below a group, and
 * node() decodes any index into a data, group or footer row. Source changes either patch FOrder in
 * place or fall back to a rebuild inside a model reset.
 */
#include "GridRowsModel.h"

#include <QLocale>
#include <algorithm>

GridRowsModel::GridRowsModel(QObject *parent) : QAbstractProxyModel(parent) {}

void GridRowsModel::setSourceModel(QAbstractItemModel *source)
{
    // The whole switch, dropping the old connections included, runs inside one reset, so views
    // never see a half-switched model.
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(FSourceConnections))
        disconnect(connection);
    FSourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    // Ranks and flags describe the old source and are cleared before rebuild reads the new one.
    FRanks.clear();
    FDataFlags.clear();
    if (source) {
        using M = QAbstractItemModel;
        // Changes the model can't patch (layout changes, column removals and moves, row moves) are
        // bridged to a reset. Row insertions and removals and column insertions go to handlers
        // that may keep the structure.
        FSourceConnections = {
            connect(source, &M::modelAboutToBeReset, this, &GridRowsModel::beginSourceReset),
            connect(source, &M::modelReset, this, &GridRowsModel::endSourceReset),
            connect(source, &M::layoutAboutToBeChanged, this, &GridRowsModel::beginSourceReset),
            connect(source, &M::layoutChanged, this, &GridRowsModel::endSourceReset),
            connect(source, &M::columnsAboutToBeInserted, this,
                    [this](const QModelIndex &, int first, int last) {
                        sourceColumnsAboutToBeInserted(first, last);
                    }),
            connect(source, &M::columnsInserted, this, &GridRowsModel::sourceColumnsInserted),
            connect(source, &M::columnsAboutToBeRemoved, this, &GridRowsModel::beginSourceReset),
            connect(source, &M::columnsRemoved, this, &GridRowsModel::endSourceReset),
            connect(source, &M::columnsAboutToBeMoved, this, &GridRowsModel::beginSourceReset),
            connect(source, &M::columnsMoved, this, &GridRowsModel::endSourceReset),
            connect(source, &M::rowsAboutToBeInserted, this, &GridRowsModel::sourceRowsAboutToBeInserted),
            connect(source, &M::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { sourceRowsInserted(first, last); }),
            connect(source, &M::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex &, int first, int last) {
                        sourceRowsAboutToBeRemoved(first, last);
                    }),
            connect(source, &M::rowsRemoved, this,
                    [this](const QModelIndex &, int first, int last) { sourceRowsRemoved(first, last); }),
            connect(source, &M::rowsAboutToBeMoved, this, &GridRowsModel::beginSourceReset),
            connect(source, &M::rowsMoved, this, &GridRowsModel::endSourceReset),
            connect(source, &M::dataChanged, this, &GridRowsModel::sourceDataChanged),
            connect(source, &M::headerDataChanged, this, &GridRowsModel::headerDataChanged),
        };
    }
    rebuild();
    endResetModel();
}

void GridRowsModel::setSortOrder(const QList<SortKey> &keys)
{
    // An equal order does nothing, so reapplying it neither resets nor relayouts the view.
    if (keys == FSortKeys)
        return;
    FSortKeys = keys;
    // A flat list only reorders, keeping persistent indexes; when grouped, the groups themselves
    // may change, so the model resets.
    reconfigure(!isGrouped());
}

void GridRowsModel::setGroupColumns(const QList<int> &columns)
{
    if (columns == FGroupColumns)
        return;
    FGroupColumns = columns;
    reconfigure(false);
}

void GridRowsModel::setFilter(std::function<bool(int)> accept)
{
    FFilter = std::move(accept);
    // Always resets, since two filter functions can't be compared for equality.
    reconfigure(false);
}

void GridRowsModel::setSummaries(const QList<GridSummary> &footer, const QList<GridSummary> &group,
                                 const QList<GridSummary> &groupRow)
{
    // Without groups no rows come or go: only cached texts are dropped, and summariesChanged
    // repaints the footer.
    if (!isGrouped()) {
        FFooterSummaries = footer;
        FGroupSummaries = group;
        FGroupRowSummaries = groupRow;
        invalidateSummaries();
        return;
    }
    // Footer rows may come or go; the order and the groups stay.
    beginResetModel();
    FFooterSummaries = footer;
    FGroupSummaries = group;
    FGroupRowSummaries = groupRow;
    invalidateSummaries();
    endResetModel();
}

QString GridRowsModel::footerText(int column) const
{
    // On the first request after an invalidation, texts for all footer summaries are computed
    // together over all of FOrder, then reused for every column.
    if (!FFooterTexts) {
        QStringList texts;
        for (const GridSummary &summary : FFooterSummaries)
            texts << summaryText(summary, 0, int(FOrder.size()));
        FFooterTexts = texts;
    }
    QStringList texts;
    for (int i = 0; i < FFooterSummaries.size(); ++i) {
        if (FFooterSummaries.at(i).column == column)
            texts << FFooterTexts->at(i);
    }
    return texts.join(QStringLiteral("  "));
}

GridRowsModel::RowKind GridRowsModel::rowKind(const QModelIndex &index) const
{
    return node(index).kind;
}

int GridRowsModel::sourceRow(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    const Node n = node(index);
    // Group and footer rows have no source row, so they give -1 here and an invalid source index
    // in mapToSource.
    return n.kind == DataRow ? FOrder[size_t(n.position)] : -1;
}

QModelIndex GridRowsModel::mapToSource(const QModelIndex &proxyIndex) const
{
    const int row = sourceRow(proxyIndex);
    return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex GridRowsModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // Source rows this model hasn't counted yet, and filtered-out rows, map to an invalid index.
    if (!sourceIndex.isValid() || size_t(sourceIndex.row()) >= FPosition.size())
        return {};
    const int position = FPosition[size_t(sourceIndex.row())];
    return position < 0 ? QModelIndex() : dataIndex(position, sourceIndex.column());
}

QModelIndex GridRowsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent) || row >= rowCount(parent))
        return {};
    // A child's internal id is its parent group's number + 1, which leaves 0 free for top-level
    // rows.
    return createIndex(row, column, parent.isValid() ? quintptr(node(parent).group + 1) : quintptr(0));
}

QModelIndex GridRowsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The parent's own index is rebuilt from that group's stored row and parent.
    return groupIndex(int(child.internalId() - 1));
}

int GridRowsModel::rowCount(const QModelIndex &parent) const
{
    // Grouped, the top level shows only the top groups; flat, it shows every shown row.
    if (!parent.isValid())
        return isGrouped() ? FTopGroups : int(FOrder.size());
    if (parent.column() != 0 || parent.model() != this)
        return 0;
    const Node n = node(parent);
    // A group shows its child groups or its data rows, plus one footer row last when group footers
    // are on.
    return n.kind == GroupRow ? childRows(n.group) + (hasGroupFooters() ? 1 : 0) : 0;
}

int GridRowsModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

bool GridRowsModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    return parent.column() == 0 && node(parent).kind == GroupRow;
}

QVariant GridRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node n = node(index);
    if (role == RowKindRole)
        return int(n.kind);
    switch (n.kind) {
    case DataRow:
        return sourceModel()->data(sourceModel()->index(FOrder[size_t(n.position)], index.column()), role);
    case GroupRow:
        if (role == Qt::DisplayRole)
            return groupRowText(n.group);
        if (role == GroupKeyRole) {
            const Group &g = FGroups[size_t(n.group)];
            // The group key role gives the group column and the stored group value as a two-item
            // list.
            return QVariantList{FGroupColumns.at(g.level), g.value};
        }
        return {};
    case GroupFooterRow:
        if (role == Qt::DisplayRole) {
            QStringList texts;
            for (int i = 0; i < FGroupSummaries.size(); ++i) {
                if (FGroupSummaries.at(i).column == index.column())
                    texts << groupTexts(n.group).footer.at(i);
            }
            return texts.join(QStringLiteral("  "));
        }
        if (role == Qt::TextAlignmentRole) {
            // A footer cell takes its alignment from the group's first data row in that column, so
            // the summaries line up with the values above them.
            const int first = FOrder[size_t(FGroups[size_t(n.group)].first)];
            return sourceModel()->data(sourceModel()->index(first, index.column()), role);
        }
        return {};
    }
    return {};
}

QVariant GridRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags GridRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (rowKind(index)) {
    case DataRow: {
        // Asked for every row when a view lays out a large result: the source is asked once per column.
        const size_t column = size_t(index.column());
        if (column >= FDataFlags.size())
            FDataFlags.resize(column + 1);
        // One cached value per column serves every data row; the cache is cleared on source resets
        // and column insertions.
        if (!FDataFlags[column])
            FDataFlags[column] = sourceModel()->flags(mapToSource(index));
        return *FDataFlags[column];
    }
    case GroupRow:
        // Group rows can be selected; footer rows can't.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case GroupFooterRow:
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
    return Qt::NoItemFlags;
}

GridRowsModel::Node GridRowsModel::node(const QModelIndex &index) const
{
    if (index.internalId() == 0)
        return isGrouped() ? Node{GroupRow, index.row(), -1} : Node{DataRow, -1, index.row()};
    const int group = int(index.internalId() - 1);
    const Group &g = FGroups[size_t(group)];
    // Rows below childRows are children and the next one is the footer. Leaf groups hold data rows
    // at FOrder positions g.first + row; inner groups hold the groups from firstChild on.
    if (index.row() < childRows(group)) {
        return g.level == leafLevel() ? Node{DataRow, group, g.first + index.row()}
                                      : Node{GroupRow, g.firstChild + index.row(), -1};
    }
    return Node{GroupFooterRow, group, -1};
}

int GridRowsModel::childRows(int group) const
{
    const Group &g = FGroups[size_t(group)];
    // Example: a leaf over positions 10 to 13 (first 10, end 14) has 4 rows.
    return g.level == leafLevel() ? g.end - g.first : g.childCount;
}

int GridRowsModel::leafGroupOf(int position) const
{
    const auto leaves = FGroups.begin() + FLeafBegin;
    // Leaves are stored in position order, so a binary search finds the last leaf starting at or
    // before the position. Example: with leaves starting at 0, 5 and 9, position 7 falls in the
    // second.
    const auto after =
        std::upper_bound(leaves, FGroups.end(), position, [](int p, const Group &g) { return p < g.first; });
    return int(after - FGroups.begin()) - 1;
}

QModelIndex GridRowsModel::groupIndex(int group, int column) const
{
    const Group &g = FGroups[size_t(group)];
    return createIndex(g.row, column, quintptr(g.parent + 1));
}

QModelIndex GridRowsModel::dataIndex(int position, int column) const
{
    if (!isGrouped())
        return createIndex(position, column, quintptr(0));
    const int leaf = leafGroupOf(position);
    // A data row's index row is its offset inside its leaf group.
    return createIndex(position - FGroups[size_t(leaf)].first, column, quintptr(leaf + 1));
}

QVariant GridRowsModel::sourceValue(int sourceRow, int column) const
{
    // EditRole gives the stored value, which ranking, grouping and summaries use instead of
    // display text.
    return sourceModel()->data(sourceModel()->index(sourceRow, column), Qt::EditRole);
}

bool GridRowsModel::sameGroupValue(const QVariant &a, const QVariant &b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString)
        return FCollator.compare(a.toString(), b.toString()) == 0;
    return a == b;
}

void GridRowsModel::rebuild()
{
    // Refreshed from the current default locale on each rebuild; case-insensitive, so case
    // variants share a rank and a group.
    FCollator = QCollator(QLocale());
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
    FOrder.clear();
    FGroups.clear();
    FTopGroups = 0;
    FLeafBegin = 0;

    // Keys and summaries of columns the source no longer has are dropped.
    const int columns = columnCount();
    FSortKeys.removeIf([columns](const SortKey &key) { return key.column >= columns; });
    FGroupColumns.removeIf([columns](int column) { return column >= columns; });
    for (QList<GridSummary> *summaries : {&FFooterSummaries, &FGroupSummaries, &FGroupRowSummaries})
        summaries->removeIf([columns](const GridSummary &summary) { return summary.column >= columns; });

    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    FOrder.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        // The filter sees source rows in ascending order, so FOrder starts in source order and
        // stays so when there are no keys.
        if (!FFilter || FFilter(row))
            FOrder.push_back(row);
    }
    sortRows(rows);
    rebuildPositions();
    invalidateSummaries();
}

void GridRowsModel::sortRows(int sourceRows)
{
    // Group columns first, in their own sort order; then the other sort keys.
    QList<SortKey> keys;
    for (const int column : std::as_const(FGroupColumns)) {
        const auto sorted = std::find_if(FSortKeys.cbegin(), FSortKeys.cend(),
                                         [column](const SortKey &key) { return key.column == column; });
        // A group column without its own sort key sorts ascending.
        keys << SortKey{column, sorted == FSortKeys.cend() ? Qt::AscendingOrder : sorted->order};
    }
    for (const SortKey &key : std::as_const(FSortKeys)) {
        // A sort key on a group column is used once, at that column's group position.
        if (!FGroupColumns.contains(key.column))
            keys << key;
    }
    if (keys.isEmpty())
        return;

    // One rank per source row for all keys together, refined key by key.
    std::vector<const std::vector<quint32> *> groupRanks;
    auto combined = std::vector<quint32>(size_t(sourceRows));
    quint32 combinedCount = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const GridRanks &ranks = ranksOf(keys.at(i).column, sourceRows);
        const bool descending = keys.at(i).order == Qt::DescendingOrder;
        const auto rankAt = [&ranks, descending](size_t row) {
            // Descending flips the rank within 0 to count-1: with count 3, rank 0 becomes 2.
            return descending ? ranks.count - 1 - ranks.of[row] : ranks.of[row];
        };
        // The first keys are the group columns; their unflipped ranks later tell where groups
        // split.
        if (i < FGroupColumns.size())
            groupRanks.push_back(&ranks.of);
        if (i == 0) {
            for (size_t row = 0; row < combined.size(); ++row)
                combined[row] = rankAt(row);
            combinedCount = ranks.count;
            continue;
        }
        auto pairs = std::vector<std::pair<quint64, quint32>>(size_t(sourceRows));
        for (size_t row = 0; row < pairs.size(); ++row)
            pairs[row] = {quint64(combined[row]) * ranks.count + rankAt(row), quint32(row)};
        std::sort(pairs.begin(), pairs.end());
        combinedCount = 0;
        for (size_t j = 0; j < pairs.size(); ++j) {
            if (j > 0 && pairs[j].first != pairs[j - 1].first)
                ++combinedCount;
            combined[pairs[j].second] = combinedCount;
        }
        // Dense re-ranking keeps combinedCount at most the row count; the last rank + 1 is the
        // number of distinct combinations.
        combinedCount += pairs.empty() ? 0 : 1;
    }

    // A counting sort by rank keeps rows of equal keys in source order.
    std::vector<int> start(size_t(combinedCount) + 1, 0);
    for (const int row : FOrder)
        ++start[combined[size_t(row)] + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> sorted(FOrder.size());
    for (const int row : FOrder)
        sorted[size_t(start[combined[size_t(row)]]++)] = row;
    FOrder = std::move(sorted);

    if (!groupRanks.empty())
        buildGroups(groupRanks);
}

const GridRanks &GridRowsModel::ranksOf(int column, int sourceRows)
{
    auto found = FRanks.find(column);
    if (found == FRanks.end()) {
        const auto valueAt = [this, column](int row) { return sourceValue(row, column); };
        found = FRanks.emplace(column, rankValues(sourceRows, valueAt, FCollator)).first;
    }
    return found->second;
}

void GridRowsModel::buildGroups(const std::vector<const std::vector<quint32> *> &groupRanks)
{
    // With no shown rows there are no groups, and FTopGroups stays 0.
    if (FOrder.empty())
        return;
    // Splits FOrder[first, end) into groups of `level` under `parent`; returns how many.
    const auto split = [this, &groupRanks](int parent, int level, int first, int end) {
        const std::vector<quint32> &ranks = *groupRanks[size_t(level)];
        int row = 0;
        int start = first;
        for (int i = first + 1; i <= end; ++i) {
            // A group ends where this level's rank changes; sorting by the group keys first keeps
            // equal ranks adjacent within each parent's range.
            if (i == end || ranks[size_t(FOrder[size_t(i)])] != ranks[size_t(FOrder[size_t(start)])]) {
                // The group's value is its first row's stored value, used by sameGroupValue and as
                // a fallback label.
                const QVariant value = sourceValue(FOrder[size_t(start)], FGroupColumns.at(level));
                FGroups.push_back(Group{parent, row++, level, start, i, 0, 0, value});
                start = i;
            }
        }
        return row;
    };
    // Levels are built breadth first: each pass splits every group of the level before, so each
    // level's groups lie together and the leaf level, last, starts at FLeafBegin.
    FTopGroups = split(-1, 0, 0, int(FOrder.size()));
    int levelBegin = 0;
    for (int level = 1; level < int(groupRanks.size()); ++level) {
        const int levelEnd = int(FGroups.size());
        for (int g = levelBegin; g < levelEnd; ++g) {
            const int firstChild = int(FGroups.size());
            const int children = split(g, level, FGroups[size_t(g)].first, FGroups[size_t(g)].end);
            FGroups[size_t(g)].firstChild = firstChild;
            FGroups[size_t(g)].childCount = children;
        }
        levelBegin = levelEnd;
    }
    FLeafBegin = levelBegin;
}

void GridRowsModel::rebuildPositions()
{
    // FPosition covers every source row, with -1 for rows not shown; FOrder entries at or beyond
    // the source's current row count are skipped.
    FPosition.assign(sourceModel() ? size_t(sourceModel()->rowCount()) : 0, -1);
    for (size_t i = 0; i < FOrder.size(); ++i) {
        if (size_t(FOrder[i]) < FPosition.size())
            FPosition[size_t(FOrder[i])] = int(i);
    }
}

void GridRowsModel::reconfigure(bool keepsStructure)
{
    // Any other change resets the model, and views drop their persistent indexes.
    if (!keepsStructure) {
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    // Only the order of a flat list changes: persistent indexes (selection, current row) follow their rows.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    std::vector<int> rows;
    rows.reserve(size_t(from.size()));
    for (const QModelIndex &index : from)
        rows.push_back(sourceRow(index));
    rebuild();
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        const int row = rows[size_t(i)];
        const int position = row < 0 ? -1 : FPosition[size_t(row)];
        // A row no longer shown gets an invalid index.
        to << (position < 0 ? QModelIndex() : dataIndex(position, from.at(i).column()));
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridRowsModel::invalidateSummaries()
{
    // Group texts are cached per group and recomputed on their next request.
    FGroupTexts.assign(FGroups.size(), std::nullopt);
    FFooterTexts.reset();
    Q_EMIT summariesChanged();
}

void GridRowsModel::notifyGroups(int leafGroup)
{
    // Without group summaries no group or footer text depends on the rows, so nothing needs
    // repainting.
    if (FGroupSummaries.isEmpty() && FGroupRowSummaries.isEmpty())
        return;
    const int last = columnCount() - 1;
    // Walks from the leaf up through its parents, since every enclosing group's summaries cover
    // the changed rows.
    for (int g = leafGroup; g >= 0; g = FGroups[size_t(g)].parent) {
        Q_EMIT dataChanged(groupIndex(g), groupIndex(g, last));
        if (hasGroupFooters()) {
            // The footer is the row after the group's children.
            const QModelIndex footer = index(childRows(g), 0, groupIndex(g));
            Q_EMIT dataChanged(footer, footer.siblingAtColumn(last));
        }
    }
}

const GridRowsModel::GroupTexts &GridRowsModel::groupTexts(int group) const
{
    std::optional<GroupTexts> &texts = FGroupTexts[size_t(group)];
    // Computed once per group, on first request after an invalidation.
    if (!texts) {
        const Group &g = FGroups[size_t(group)];
        texts.emplace();
        for (const GridSummary &summary : FGroupSummaries)
            texts->footer << summaryText(summary, g.first, g.end);
        for (const GridSummary &summary : FGroupRowSummaries)
            texts->row << summaryText(summary, g.first, g.end);
    }
    return *texts;
}

QString GridRowsModel::summaryText(const GridSummary &summary, int first, int end) const
{
    // Count reads no values: it is the number of shown rows in the range.
    if (summary.kind == GridSummary::Count)
        return GridSummary::formatValue(summary.format, qint64(end - first));
    GridSumAccumulator sum;
    // Other summaries accumulate stored values over the FOrder positions from first up to end.
    for (int i = first; i < end; ++i)
        sum.add(sourceValue(FOrder[size_t(i)], summary.column));
    return GridSummary::formatValue(summary.format, sum.result());
}

QString GridRowsModel::groupRowText(int group) const
{
    const Group &g = FGroups[size_t(group)];
    const int column = FGroupColumns.at(g.level);
    // The label prefers the first row's display text; an empty one falls back to the stored group
    // value.
    QString value = sourceModel()->data(sourceModel()->index(FOrder[size_t(g.first)], column)).toString();
    if (value.isEmpty())
        value = g.value.toString();
    QString text =
        sourceModel()->headerData(column, Qt::Horizontal).toString() + QStringLiteral(": ") + value;
    const QStringList &summaries = groupTexts(group).row;
    if (!summaries.isEmpty())
        text += QStringLiteral(" (") + summaries.join(QStringLiteral(", ")) + u')';
    return text;
}

void GridRowsModel::sourceColumnsAboutToBeInserted(int first, int last)
{
    // Columns added after the others leave a flat list's rows as they are: no walk over the rows.
    if (isGrouped() || first != columnCount()) {
        // The pending flag makes sourceColumnsInserted finish with a rebuild and endResetModel
        // instead of endInsertColumns.
        FResetPending = true;
        beginResetModel();
        return;
    }
    beginInsertColumns({}, first, last);
}

void GridRowsModel::sourceColumnsInserted()
{
    // Inserted columns shift flags by column number, so the flag cache is dropped on both paths.
    FDataFlags.clear();
    if (!FResetPending) {
        endInsertColumns();
        return;
    }
    // Ranks are keyed by column number, which columns inserted before others shift; appended
    // columns leave the existing ranks valid.
    FRanks.clear();
    endPendingReset();
}

void GridRowsModel::sourceRowsAboutToBeInserted()
{
    // New rows can't be placed into groups here, so a grouped model resets; a flat list appends
    // them in sourceRowsInserted.
    if (isGrouped()) {
        FResetPending = true;
        beginResetModel();
    }
}

bool GridRowsModel::endPendingReset()
{
    if (!FResetPending)
        return false;
    FResetPending = false;
    rebuild();
    endResetModel();
    return true;
}

void GridRowsModel::sourceRowsInserted(int first, int last)
{
    // Ranks are indexed by source row, which insertion shifts, so every cached column is dropped.
    FRanks.clear();
    if (endPendingReset())
        return;
    const int count = last - first + 1;
    // Existing entries are renumbered past the inserted block: inserting 2 rows at 5 turns row 7
    // into 9.
    for (int &row : FOrder) {
        if (row >= first)
            row += count;
    }
    rebuildPositions();
    std::vector<int> added;
    for (int row = first; row <= last; ++row) {
        if (!FFilter || FFilter(row))
            added.push_back(row);
    }
    if (!added.empty()) {
        // Accepted new rows are appended at the end of the list, not sorted into place, until the
        // next rebuild.
        const int at = int(FOrder.size());
        beginInsertRows({}, at, at + int(added.size()) - 1);
        for (const int row : added) {
            FPosition[size_t(row)] = int(FOrder.size());
            FOrder.push_back(row);
        }
        endInsertRows();
    }
    invalidateSummaries();
}

void GridRowsModel::sourceRowsAboutToBeRemoved(int first, int last)
{
    // Positions of the shown rows among those removed; filtered-out rows hold -1 and need no view
    // change.
    std::vector<int> positions;
    for (int row = first; row <= last; ++row) {
        if (FPosition[size_t(row)] >= 0)
            positions.push_back(FPosition[size_t(row)]);
    }
    // Erasing from the highest position down keeps the lower positions valid while rows go one by
    // one.
    std::sort(positions.begin(), positions.end(), std::greater<>());

    if (isGrouped()) {
        // A group left without rows goes away with a regrouping.
        std::map<int, int> removedFrom;
        for (const int position : positions)
            ++removedFrom[leafGroupOf(position)];
        for (const auto &[leaf, count] : removedFrom) {
            // Example: removing all 3 rows of a leaf with 3 rows would leave it empty, so the
            // model resets instead.
            if (count == childRows(leaf)) {
                FResetPending = true;
                beginResetModel();
                return;
            }
        }
    }
    for (const int position : positions) {
        const int leaf = isGrouped() ? leafGroupOf(position) : -1;
        const QModelIndex parent = leaf < 0 ? QModelIndex() : groupIndex(leaf);
        const int row = leaf < 0 ? position : position - FGroups[size_t(leaf)].first;
        beginRemoveRows(parent, row, row);
        FOrder.erase(FOrder.begin() + position);
        // Each group range after or spanning the erased position shifts or shrinks by one, keeping
        // the ranges contiguous.
        for (Group &g : FGroups) {
            if (g.first > position)
                --g.first;
            if (g.end > position)
                --g.end;
        }
        endRemoveRows();
        if (leaf >= 0)
            FRemovedFrom.push_back(leaf);
    }
    // Rebuilt while FOrder still holds the old source numbers, which remain valid until the source
    // finishes removing.
    rebuildPositions();
}

void GridRowsModel::sourceRowsRemoved(int first, int last)
{
    FRanks.clear();
    if (endPendingReset())
        return;
    const int count = last - first + 1;
    for (int &row : FOrder) {
        // Rows after the removed block move up: removing rows 3 to 4 turns row 7 into 5.
        if (row > last)
            row -= count;
    }
    rebuildPositions();
    invalidateSummaries();
    for (const int leaf : std::exchange(FRemovedFrom, {}))
        notifyGroups(leaf);
}

void GridRowsModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                      const QList<int> &roles)
{
    if (!topLeft.isValid())
        return;
    // Only the changed columns' ranks go stale; other columns stay cached.
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
        FRanks.erase(column);
    const auto inRange = [&](int column) {
        return column >= topLeft.column() && column <= bottomRight.column();
    };
    std::vector<int> positions;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const int position = FPosition[size_t(row)];
        // Rows not shown need no notification; the filter is not rerun for changed data.
        if (position < 0)
            continue;
        positions.push_back(position);
        if (!isGrouped())
            continue;
        // A row whose group value changed belongs to another group.
        for (int g = leafGroupOf(position); g >= 0; g = FGroups[size_t(g)].parent) {
            const int column = FGroupColumns.at(FGroups[size_t(g)].level);
            if (inRange(column) && !sameGroupValue(sourceValue(row, column), FGroups[size_t(g)].value)) {
                // A changed group value resets and re-sorts everything, and no dataChanged is sent
                // for the rows.
                reconfigure(false);
                return;
            }
        }
    }
    // Changed values don't re-sort a flat list: the rows keep their positions until the next
    // rebuild.
    for (const int position : positions)
        Q_EMIT dataChanged(dataIndex(position, topLeft.column()), dataIndex(position, bottomRight.column()),
                           roles);
    invalidateSummaries();
    if (isGrouped()) {
        for (const int position : positions)
            notifyGroups(leafGroupOf(position));
    }
}

void GridRowsModel::beginSourceReset()
{
    beginResetModel();
}

void GridRowsModel::endSourceReset()
{
    FDataFlags.clear();
    FRanks.clear();
    // Paired with beginSourceReset; every cache is dropped and the order rebuilt from the source.
    rebuild();
    endResetModel();
}
