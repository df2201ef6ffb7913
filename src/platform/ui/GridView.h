#pragma once

#include <QTreeView>

// The rows of a grid: a tree view with rows of one height, whose tree decoration follows the first
// visible column, whose group rows run across the row, and which asks for appending and deleting rows
// from the keyboard when editable (Insert or Down on the last row appends, Ctrl+Delete deletes).
class GridView : public QTreeView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setEditable(bool editable);
    // Whether an editable view appends and deletes rows (on by default).
    void setAppendAndDelete(bool allowed) { FAppendAndDelete = allowed; }
    // Moves the tree decoration to the first visible column.
    void updateTreePosition();
    // Writes what an open cell editor holds to the model and closes it.
    void commitOpenEditor();

Q_SIGNALS:
    void appendRequested();
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

private:
    bool FEditable = false;
    bool FAppendAndDelete = true;
};
