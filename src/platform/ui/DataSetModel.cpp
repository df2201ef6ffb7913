/*
 * Adapts a DataSet to a flat Qt table model for the grid. Each column is a GridColumn bound by
 * name to a data set field, and FFieldIndex holds that field's index per column, or -1 when the
 * data set lacks the field or there is none. The data set's signals are relayed as a model reset,
 * row inserts and removals, and row changes. bindFields rebuilds the bindings on each reset. An
 * edit moves the data set's current row, sets the value and posts at once; an Error cancels the
 * edit and emits editFailed.
 */
#include "DataSetModel.h"

#include "platform/DisplayText.h"
#include "platform/Error.h"
#include "platform/data/DataSet.h"

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(DataSet *dataSet)
{
    // Setting the same data set again returns early, so views are not reset for nothing.
    if (dataSet == FDataSet)
        return;
    beginResetModel();
    // Drops every connection from the old data set to this model before the new one is connected.
    // The whole swap sits inside one model reset.
    if (FDataSet)
        FDataSet->disconnect(this);
    FDataSet = dataSet;
    bindFields();
    if (FDataSet) {
        connect(FDataSet, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
        // Rebinds before endResetModel, so views that query after the reset read the new field
        // indexes.
        connect(FDataSet, &DataSet::reset, this, [this] {
            bindFields();
            endResetModel();
        });
        connect(FDataSet, &DataSet::aboutToInsertRow, this,
                [this](int row) { beginInsertRows({}, row, row); });
        connect(FDataSet, &DataSet::rowInserted, this, [this] { endInsertRows(); });
        connect(FDataSet, &DataSet::aboutToRemoveRow, this,
                [this](int row) { beginRemoveRows({}, row, row); });
        connect(FDataSet, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
        connect(FDataSet, &DataSet::rowChanged, this, [this](int row) {
            // Marks every column of the row as changed. With no columns, index(row, -1) would be
            // invalid, so nothing is emitted.
            if (!FColumns.isEmpty())
                Q_EMIT dataChanged(index(row, 0), index(row, int(FColumns.size()) - 1));
        });
        connect(FDataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            bindFields();
            endResetModel();
        });
    }
    endResetModel();
}

void DataSetModel::addColumns(const QList<GridColumn> &columns)
{
    if (columns.isEmpty())
        return;
    // New columns are appended after the existing ones. For example, with 3 columns, adding 2
    // inserts columns 3 to 4, each bound at once, or bound to -1 without a data set.
    const int at = int(FColumns.size());
    beginInsertColumns({}, at, at + int(columns.size()) - 1);
    for (const GridColumn &column : columns) {
        FColumns.append(column);
        FFieldIndex.push_back(FDataSet ? FDataSet->fieldIndex(column.field) : -1);
    }
    endInsertColumns();
}

void DataSetModel::clearColumns()
{
    // An empty model returns early, so beginRemoveColumns never gets the range 0 to -1.
    if (FColumns.isEmpty())
        return;
    beginRemoveColumns({}, 0, int(FColumns.size()) - 1);
    FColumns.clear();
    FFieldIndex.clear();
    endRemoveColumns();
}

int DataSetModel::columnOf(const QString &field) const
{
    for (int i = 0; i < FColumns.size(); ++i) {
        // Fields are matched with letter case ignored, and the first match wins.
        if (FColumns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataSetModel::setEditable(bool editable)
{
    FEditable = editable;
}

QVariant DataSetModel::value(int row, int column) const
{
    const int field = FFieldIndex.at(column);
    // An unbound column reads as a null QVariant, never touching the data set.
    return field < 0 ? QVariant() : FDataSet->value(row, field);
}

QString DataSetModel::displayText(int row, int column) const
{
    // shownText receives the formatted text, not the raw value.
    const QString text = ::displayText(value(row, column));
    const auto shown = FColumns.at(column).shownText;
    return shown ? shown(text) : text;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent has no children, and without a data set there are no rows.
    return parent.isValid() || !FDataSet ? 0 : FDataSet->rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn &col = FColumns.at(index.column());
    const bool checkBox = col.options.testFlag(GridColumn::CheckBox);
    switch (role) {
    case Qt::DisplayRole:
        // Check box columns show no text, only a check state.
        return checkBox ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::ToolTipRole:
        return col.options.testFlag(GridColumn::Memo) ? QVariant(displayText(index.row(), index.column()))
                                                      : QVariant();
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::CheckStateRole:
        return checkBox ? QVariant(isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked)
                        : QVariant();
    case Qt::TextAlignmentRole: {
        const int field = FFieldIndex.at(index.column());
        // Numeric fields are aligned right. Unbound and check box columns keep the view's default
        // alignment.
        if (field < 0 || checkBox)
            return {};
        const QMetaType type(FDataSet->fields().at(field).type);
        const bool number =
            isIntegral(type) || type.id() == QMetaType::Double || type.id() == QMetaType::Float;
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= FColumns.size())
        return {};
    const GridColumn &col = FColumns.at(section);
    // The column's own caption wins. Otherwise the field's caption is used, and an unbound column
    // falls back to the field name.
    if (!col.caption.isEmpty())
        return col.caption;
    const int field = FFieldIndex.at(section);
    return field < 0 ? col.field : FDataSet->fields().at(field).caption();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const GridColumn &col = FColumns.at(index.column());
    const int field = FFieldIndex.at(index.column());
    // A cell is writable only when the model is editable, the column is bound, and neither the
    // column nor the field is read-only. Check box columns become user-checkable instead of
    // editable.
    if (FEditable && field >= 0 && !col.options.testFlag(GridColumn::ReadOnly) &&
        !FDataSet->fields().at(field).readOnly)
        flags |= col.options.testFlag(GridColumn::CheckBox) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    // The flags are checked again here, so a write to a read-only cell or with the wrong role
    // returns false before the data set is touched.
    const Qt::ItemFlags itemFlags = flags(index);
    QVariant stored;
    if (role == Qt::EditRole && itemFlags.testFlag(Qt::ItemIsEditable))
        stored = value;
    else if (role == Qt::CheckStateRole && itemFlags.testFlag(Qt::ItemIsUserCheckable))
        stored = value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    else
        return false;
    // Each edit is posted at once. If setting or posting throws an Error, the pending edit is
    // cancelled and the message goes out through editFailed.
    try {
        FDataSet->setCurrentRow(index.row());
        FDataSet->setValue(FFieldIndex.at(index.column()), stored);
        FDataSet->post();
    } catch (const Error &error) {
        FDataSet->cancel();
        Q_EMIT editFailed(error.message());
        return false;
    }
    return true;
}

void DataSetModel::bindFields()
{
    FFieldIndex.clear();
    for (const GridColumn &col : FColumns)
        FFieldIndex.push_back(FDataSet ? FDataSet->fieldIndex(col.field) : -1);
}

bool DataSetModel::isChecked(int row, int column) const
{
    const QVariant stored = value(row, column);
    // Only a stored value that converts to 1 counts as checked. Null, 0 or 2 all show unchecked.
    return !stored.isNull() && stored.toInt() == 1;
}
