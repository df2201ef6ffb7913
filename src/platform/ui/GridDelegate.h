#pragma once

#include "WholeGlyphDelegate.h"

#include <QList>

// Paints the cells of a grid, in rows that hold whole glyphs: memo columns wrap their text over a fixed
// number of lines (every row is as tall, so the view can treat row heights as uniform), group rows are bold,
// and group footer rows are shaded like the grid's footer.
class GridDelegate : public WholeGlyphDelegate
{
    Q_OBJECT
public:
    using WholeGlyphDelegate::WholeGlyphDelegate;

    // Whether the row heights change.
    bool setMemoColumns(const QList<int> &columns, int lines);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool isMemo(const QModelIndex &index) const;
    void paintMemo(QPainter *painter, QStyleOptionViewItem option) const;

    QList<int> FMemoColumns;
    int FLines = 1;
};
