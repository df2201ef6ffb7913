#pragma once

#include <QWidget>

class GridRowsModel;
class QTreeView;

// The footer under a grid's rows: each column's footer summaries, in cells aligned with the header's
// sections as they are resized, moved, hidden and scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QTreeView *view, GridRowsModel *rows, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTreeView *FView;
    GridRowsModel *FRows;
};
