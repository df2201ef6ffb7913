#include "GridHeader.h"

#include <QStyleOptionHeader>

namespace {

constexpr int FitSampleRows = 200;

} // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Sizing a column to its content measures the rows on screen and those next to them, this many in
    // all: quick over any number of rows, and a new result is measured on its first rows.
    setResizeContentsPrecision(FitSampleRows);
}

void GridHeader::setSortIndicators(const QList<QPair<int, Qt::SortOrder>> &columns)
{
    FSorted = columns;
    viewport()->update();
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->sortIndicator = QStyleOptionHeader::None;
    for (const auto &[column, order] : FSorted) {
        // Qt draws an ascending sort as "down".
        if (column == logicalIndex)
            option->sortIndicator =
                order == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    }
}
