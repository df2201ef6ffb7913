#pragma once

#include <QHeaderView>
#include <QList>

// The column header of a grid: every sorted column shows its direction, not only the first sort key.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setSortIndicators(const QList<QPair<int, Qt::SortOrder>> &columns);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;

private:
    QList<QPair<int, Qt::SortOrder>> FSorted;
};
