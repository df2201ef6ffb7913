/*
 * Paints a one-row strip beneath a QTreeView, drawing each column's GridRowsModel::footerText in a
 * boxed cell placed at that column's header section. The constructor ties a repaint to every
 * header, scroll bar and model signal that can move a section or change a text. The widget keeps
 * no geometry of its own: cell positions are worked out from the header on each paint.
 */
#include "GridFooter.h"

#include "GridRowsModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

namespace {

// Padding in pixels, used above and below the cells and again inside each text box.
constexpr int Margin = 3;

} // namespace

GridFooter::GridFooter(QTreeView *view, GridRowsModel *rows, QWidget *parent)
    : QWidget(parent), FView(view), FRows(rows)
{
    const auto repaint = [this] { update(); };
    QHeaderView *header = view->header();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(rows, &GridRowsModel::summariesChanged, this, repaint);
    connect(rows, &QAbstractItemModel::modelReset, this, repaint);
}

QSize GridFooter::sizeHint() const
{
    // Example: a 16-pixel font gives 28 pixels: 3 above and 3 below the cells, leaving each cell
    // 22 pixels high.
    return {0, fontMetrics().height() + 4 * Margin};
}

void GridFooter::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(rect().topLeft(), rect().topRight());

    const QHeaderView *header = FView->header();
    // Header sections are placed in viewport coordinates; the viewport sits inside the view's frame.
    const int offset =
        FView->viewport()->mapTo(this->window(), QPoint()).x() - mapTo(this->window(), QPoint()).x();
    const QRect cells = rect().adjusted(0, Margin, 0, -Margin);
    // Clipped to the viewport's span, so cells of columns scrolled partly out of view don't paint
    // over the view's frame.
    painter.setClipRect(QRect(offset, 0, FView->viewport()->width(), height()));
    // Walking visual positions and mapping them to logical columns follows the order the user has
    // dragged the columns into.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const QString text = FRows->footerText(column);
        // Columns without footer summaries get no box at all.
        if (text.isEmpty())
            continue;
        const QRect cell(offset + header->sectionViewportPosition(column), cells.top(),
                         header->sectionSize(column), cells.height());
        // Inset by one pixel on each side so neighbouring boxes don't share a border line.
        const QRect box = cell.adjusted(1, 0, -1, 0);
        painter.setPen(palette().mid().color());
        painter.setBrush(palette().base());
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(palette().text().color());
        const QRect textRect = box.adjusted(Margin, 0, -Margin, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}
