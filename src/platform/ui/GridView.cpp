/*
 * Turns a tree view into a grid: one selected row at a time, no root decoration, uniform row
 * heights and no editing unless enabled. When editing is enabled, Insert, Down on the last row and
 * Ctrl+Delete become append and delete requests. Group rows, recognised through RowKindRole, are
 * painted as one band across the visible columns. updateTreePosition keeps the branch column on
 * the first visible column, and commitOpenEditor writes back and closes an open editor.
 */
#include "GridView.h"

#include "GridRowsModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

GridView::GridView(QWidget *parent) : QTreeView(parent)
{
    // Uniform heights let the view lay out rows without asking for each one's size.
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setAnimated(false);
}

void GridView::setEditable(bool editable)
{
    FEditable = editable;
    // Typing searches incrementally, so typing alone does not start an edit.
    setEditTriggers(editable ? DoubleClicked | SelectedClicked | EditKeyPressed : NoEditTriggers);
}

void GridView::updateTreePosition()
{
    const QHeaderView *columns = header();
    // Walks in visual order, as sections may be moved, and stops at the first one not hidden; with
    // every column hidden the tree position stays as it was.
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int column = columns->logicalIndex(visual);
        if (!columns->isSectionHidden(column)) {
            if (treePosition() != column)
                setTreePosition(column);
            return;
        }
    }
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // The keys are taken only outside editing, so an open editor still gets them.
    if (FEditable && FAppendAndDelete && state() != EditingState) {
        // The current row counts as last when the view shows no row below it.
        const bool lastRow = currentIndex().isValid() && !indexBelow(currentIndex()).isValid();
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            Q_EMIT appendRequested();
            return;
        }
        // Down on any other row, or with a modifier, falls through to normal navigation.
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && lastRow) {
            Q_EMIT appendRequested();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            Q_EMIT deleteRequested();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void GridView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(GridRowsModel::RowKindRole).toInt() != GridRowsModel::GroupRow) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // The view's own column spanning starts at the first logical column, which may be hidden or moved:
    // a group row is painted from the tree column to the end of the last visible column instead.
    const QHeaderView *columns = header();
    // A negative tree position means the default, which is the column shown first.
    const int tree = treePosition() < 0 ? columns->logicalIndex(0) : treePosition();
    const int left = columnViewportPosition(tree);
    int right = left;
    // The right edge is the largest end among the visible columns, whatever their visual order.
    for (int column = 0; column < columns->count(); ++column) {
        if (!columns->isSectionHidden(column))
            right = qMax(right, columnViewportPosition(column) + columns->sectionSize(column));
    }
    // Counts the row's ancestors, plus one when the root is decorated: a second-level group
    // without root decoration gets one indentation.
    int level = rootIsDecorated() ? 1 : 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    const int indent = level * indentation();

    QStyleOptionViewItem row = option;
    row.rect = QRect(left, option.rect.y(), right - left, option.rect.height());
    row.showDecorationSelected = true;
    row.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    // The band is painted by hand, so the selection is read from the selection model.
    row.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &row, painter, this);
    drawBranches(painter, QRect(left, row.rect.y(), indent, row.rect.height()), index);
    QStyleOptionViewItem text = row;
    text.rect.setLeft(left + indent);
    // The delegate paints the tree column's cell, so the group's text comes from that column.
    itemDelegateForIndex(index)->paint(painter, text, index.siblingAtColumn(tree));
    // Rows are compared at column 0, so the focus frame shows whichever column is current.
    if (hasFocus() && currentIndex().isValid() &&
        currentIndex().siblingAtColumn(0) == index.siblingAtColumn(0)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(row);
        focus.state |= QStyle::State_KeyboardFocusChange;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
}

void GridView::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        // NoHint closes the editor without moving to another cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
