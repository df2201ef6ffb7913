/*
 * Shows a data set's rows as a read-only tree and keeps the focused entry in step with the data
 * set's current row. setDataSet binds the key, parent and caption fields and connects the data
 * set's signals: row and reset changes call rebuild, and a current row change calls
 * followCurrentRow. rebuild recreates every item from the rows, links each under its parent's
 * item, then refocuses. An operator's selection goes back through onCurrentItemChanged to the data
 * set. beginUpdate and endUpdate pause both paths through the shared FSuspended count.
 */
#include "DataTreeList.h"

#include "WholeGlyphDelegate.h"
#include "platform/data/DataSet.h"

#include <QCollator>
#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>
#include <numeric>

namespace {

// Each item stores its data set row under this role; focusedRow, firstRow and onCurrentItemChanged
// read it back.
constexpr int RowRole = Qt::UserRole;

} // namespace

DataTreeList::DataTreeList(const QString &name, QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(name);
    setColumnCount(1);
    setUniformRowHeights(true);
    setItemDelegate(new WholeGlyphDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setSectionsMovable(false);
    // Only changes made by the operator get through: rebuild and followCurrentRow block this
    // widget's signals while they set the current item.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onCurrentItemChanged(current); });
}

void DataTreeList::setDataSet(DataSet *dataSet, const QString &keyField, const QString &parentField,
                              const QString &captionField, const QString &header)
{
    // Drops the previous data set's connections, so that data set no longer rebuilds or refocuses
    // this tree.
    if (FDataSet)
        disconnect(FDataSet, nullptr, this, nullptr);
    FDataSet = dataSet;
    FKeyField = keyField;
    FParentField = parentField;
    FCaptionField = captionField;
    setHeaderLabels({header});
    if (FDataSet) {
        // Any row insertion, removal, change or reset rebuilds the whole tree, not just one item.
        connect(FDataSet, &DataSet::reset, this, &DataTreeList::rebuild);
        connect(FDataSet, &DataSet::rowInserted, this, &DataTreeList::rebuild);
        connect(FDataSet, &DataSet::rowRemoved, this, &DataTreeList::rebuild);
        connect(FDataSet, &DataSet::rowChanged, this, &DataTreeList::rebuild);
        connect(FDataSet, &DataSet::currentRowChanged, this, &DataTreeList::followCurrentRow);
    }
    rebuild();
}

int DataTreeList::focusedRow() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, RowRole).toInt() : -1;
}

int DataTreeList::firstRow() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0)->data(0, RowRole).toInt() : -1;
}

void DataTreeList::beginUpdate()
{
    // A nesting count, so the calls can pair up at several levels.
    ++FSuspended;
}

void DataTreeList::endUpdate()
{
    // Only the endUpdate that closes the outermost beginUpdate rebuilds, and that also catches up
    // on the focus.
    if (--FSuspended == 0)
        rebuild();
}

void DataTreeList::rebuild()
{
    if (FSuspended > 0)
        return;
    {
        // Keeps clear() and the new items from emitting currentItemChanged, which would push a row
        // back into the data set mid-build.
        const QSignalBlocker blocker(this);
        clear();
        FItems.clear();
        // With no data set or an inactive one the tree stays empty, and followCurrentRow then
        // reports -1.
        if (FDataSet && FDataSet->isActive()) {
            const int keyColumn = FDataSet->requireFieldIndex(FKeyField);
            const int parentColumn = FDataSet->requireFieldIndex(FParentField);
            const int captionColumn = FDataSet->requireFieldIndex(FCaptionField);
            const int rows = FDataSet->rowCount();

            // Siblings keep the order in which their items are added: alphabetical.
            std::vector<int> order(static_cast<size_t>(rows));
            // Captions "b", "A", "a" in rows 0, 1, 2 give the order 1, 2, 0, because the sort is
            // stable and "A" and "a" compare equal.
            std::iota(order.begin(), order.end(), 0);
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return collator.compare(FDataSet->value(a, captionColumn).toString(),
                                        FDataSet->value(b, captionColumn).toString()) < 0;
            });

            QHash<QString, int> rowOfKey;
            for (int row = 0; row < rows; ++row) {
                const QVariant key = FDataSet->value(row, keyColumn);
                // A null key is left out, so no row can hang below it. When two rows share a key,
                // the later row is kept.
                if (!key.isNull())
                    rowOfKey.insert(key.toString(), row);
            }
            // The row a row is shown below, or -1 for the top level; a chain that loops ends at the top.
            const auto parentRow = [&](int row) {
                const QVariant parent = FDataSet->value(row, parentColumn);
                if (parent.isNull() || parent.toString() == u"-1")
                    return -1;
                const int found = rowOfKey.value(parent.toString(), -1);
                // Climbs from the parent to its ancestors. Reaching `row` means a loop through it,
                // so it goes to the top level; a row that is its own parent stops at step 0. The
                // step cap ends a loop that does not pass through `row`.
                for (int up = found, steps = 0; up >= 0 && steps <= rows; ++steps) {
                    if (up == row)
                        return -1;
                    const QVariant next = FDataSet->value(up, parentColumn);
                    up = next.isNull() ? -1 : rowOfKey.value(next.toString(), -1);
                }
                return found;
            };

            std::vector<QTreeWidgetItem *> &items = FItems;
            // Every item exists before any linking, so a child can attach to its parent's item
            // whatever their sort positions.
            items.assign(size_t(rows), nullptr);
            for (int row : order) {
                auto *item = new QTreeWidgetItem({FDataSet->value(row, captionColumn).toString()});
                item->setData(0, RowRole, row);
                items[size_t(row)] = item;
            }
            for (int row : order) {
                const int parent = parentRow(row);
                if (parent < 0)
                    addTopLevelItem(items[size_t(row)]);
                else
                    items[size_t(parent)]->addChild(items[size_t(row)]);
            }
            expandAll();
        }
    }
    // Runs outside the blocker so the focus is restored on the new items and reported.
    followCurrentRow();
}

void DataTreeList::followCurrentRow()
{
    if (FSuspended > 0)
        return;
    const int row = FDataSet && FDataSet->isActive() ? FDataSet->currentRow() : -1;
    {
        const QSignalBlocker blocker(this);
        setCurrentItem(itemOfRow(row));
    }
    reportFocus(focusedRow());
}

void DataTreeList::reportFocus(int row)
{
    const QVariant key = row >= 0 ? FDataSet->value(row, FDataSet->requireFieldIndex(FKeyField)) : QVariant();
    // Stays silent when there is still no focus, or when the focus is on a row with the same key
    // as before, for instance the same row after a rebuild.
    if ((row < 0) == (FFocusedRow < 0) && key == FFocusedKey)
        return;
    FFocusedRow = row;
    FFocusedKey = key;
    Q_EMIT focusedRowChanged(row);
}

void DataTreeList::onCurrentItemChanged(QTreeWidgetItem *current)
{
    if (!current || !FDataSet)
        return;
    const int row = current->data(0, RowRole).toInt();
    FDataSet->setCurrentRow(row);
    reportFocus(row);
}

QTreeWidgetItem *DataTreeList::itemOfRow(int row) const
{
    // Out-of-range rows, -1 included, give null, which clears the current item.
    return row >= 0 && size_t(row) < FItems.size() ? FItems[size_t(row)] : nullptr;
}
