#pragma once

#include <QTreeWidget>
#include <QVariant>
#include <vector>

class DataSet;

// A read-only tree of a data set's rows: a row is shown below the row whose key equals its parent value,
// and at the top level when its parent value is null, -1, its own key or no row's key. Siblings are in
// alphabetical order of their captions, letter case ignored. The focused entry and the data set's current
// row follow each other. While updates are suspended the tree ignores the data set; resuming rebuilds it.
class DataTreeList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit DataTreeList(const QString &name, QWidget *parent = nullptr);

    // `dataSet` is not owned. `header` captions the one column, which shows `captionField`.
    void setDataSet(DataSet *dataSet, const QString &keyField, const QString &parentField,
                    const QString &captionField, const QString &header);

    // The data set row of the focused entry; -1 when there is none.
    int focusedRow() const;
    // The data set row of the first entry at the top; -1 when the tree is empty.
    int firstRow() const;

    void beginUpdate();
    void endUpdate();

Q_SIGNALS:
    // The focus moved to another entry (another key), or to none (-1).
    void focusedRowChanged(int row);

private:
    void rebuild();
    void followCurrentRow();
    void reportFocus(int row);
    void onCurrentItemChanged(QTreeWidgetItem *current);
    QTreeWidgetItem *itemOfRow(int row) const;

    DataSet *FDataSet = nullptr;
    QString FKeyField;
    QString FParentField;
    QString FCaptionField;
    int FSuspended = 0;
    bool FRebuildPending = false;
    int FFocusedRow = -1;
    QVariant FFocusedKey;
    std::vector<QTreeWidgetItem *> FItems; // by data set row; owned by the tree
};
