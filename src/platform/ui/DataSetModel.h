#pragma once

#include "GridColumn.h"
#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <vector>

// A table model over a DataSet: one model row per data set row, one model column per grid column, each
// bound to a field by name (a column whose field the data set lacks stays empty until it has one).
// Display texts follow the program's locale; edits go through the data set (move to the row, set the
// value, post), so its rules and its store apply.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    // Not owned; null shows no rows.
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return FDataSet; }

    // Appended at once: one insertion for all of them.
    void addColumns(const QList<GridColumn> &columns);
    void clearColumns();
    const GridColumn &column(int column) const { return FColumns.at(column); }
    // Letter case is ignored; -1 when no column shows `field`.
    int columnOf(const QString &field) const;
    // The data set field shown in `column`, -1 when unbound.
    int fieldOf(int column) const { return FFieldIndex.at(column); }

    // Cells are editable only when the model is, the column is not read-only and neither is its field.
    void setEditable(bool editable);
    bool isEditable() const { return FEditable; }

    // The stored value; null for an unbound column.
    QVariant value(int row, int column) const;
    // The value as the program shows values (platform/DisplayText.h).
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // An edit the data set refused; the edit is cancelled.
    void editFailed(const QString &message);

private:
    void bindFields();
    bool isChecked(int row, int column) const;

    QPointer<DataSet> FDataSet;
    QList<GridColumn> FColumns;
    std::vector<int> FFieldIndex;
    bool FEditable = false;
};
