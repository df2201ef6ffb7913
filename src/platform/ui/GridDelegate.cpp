/*
 * An item delegate for grid cells. It sizes every row to one text line, or to a set number of
 * lines in memo columns. Group rows are bold and group footer rows have the window background,
 * both taken from the model's RowKindRole. Memo cells in data rows are painted by paintMemo: it
 * word-wraps the text, centres the lines vertically and ends it with an ellipsis when it does not
 * fit. setMemoColumns supplies the columns and line count that sizeHint, isMemo and paintMemo
 * read.
 */
#include "GridDelegate.h"

#include "GridRowsModel.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

bool GridDelegate::setMemoColumns(const QList<int> &columns, int lines)
{
    // A count below 1 is raised to 1. The true return tells the caller that sizes have changed.
    lines = qMax(1, lines);
    if (columns == FMemoColumns && lines == FLines)
        return false;
    FMemoColumns = columns;
    FLines = lines;
    return true;
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // As wide as the content; as tall as one line whatever the cell holds, or the memo lines.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
    QStyleOptionViewItem line = cell;
    // A sample with an accent above and a descender below sets the height of one line, whatever
    // the cell holds.
    line.text = QStringLiteral("Ág");
    // Wrapping is turned off so that long cell text cannot make the line taller.
    line.features &= ~QStyleOptionViewItem::WrapText;
    size.setHeight(std::max(style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), widget).height(),
                            rowHeight(cell.font)));
    if (FMemoColumns.contains(index.column()))
        size.rheight() += (FLines - 1) * line.fontMetrics.lineSpacing();
    return size;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    if (!isMemo(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem memo = option;
    initStyleOption(&memo, index);
    paintMemo(painter, memo);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int kind = index.data(GridRowsModel::RowKindRole).toInt();
    if (kind == GridRowsModel::GroupRow) {
        option->font.setBold(true);
        // The metrics are rebuilt so that sizing and eliding measure the bold font.
        option->fontMetrics = QFontMetrics(option->font);
    } else if (kind == GridRowsModel::GroupFooterRow) {
        option->backgroundBrush = option->palette.window();
    }
}

bool GridDelegate::isMemo(const QModelIndex &index) const
{
    // With one line, or in group and footer rows, memo columns paint as ordinary cells.
    return FLines > 1 && FMemoColumns.contains(index.column()) &&
           index.data(GridRowsModel::RowKindRole).toInt() == GridRowsModel::DataRow;
}

void GridDelegate::paintMemo(QPainter *painter, QStyleOptionViewItem option) const
{
    QString text = option.text;
    // Carriage returns are dropped and newlines become line separators, which QTextLayout breaks
    // at.
    text.remove(u'\r').replace(u'\n', QChar::LineSeparator);
    option.text.clear();
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // With its text cleared, the item is drawn with only its background, selection and focus; the
    // lines are drawn over it afterwards.
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).adjusted(margin, 0, -margin, 0);
    QTextLayout layout(text, option.font);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignTop);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    const int lineHeight = option.fontMetrics.lineSpacing();
    const int most = qMin(FLines, qMax(1, area.height() / lineHeight));
    layout.beginLayout();
    QList<QTextLine> lines;
    while (lines.size() < most) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        lines << line;
    }
    layout.endLayout();

    painter->save();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->setPen(
        option.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(area);
    // The lines sit in the middle of the cell, as single-line cells do.
    const int top = area.top() + (area.height() - int(lines.size()) * lineHeight) / 2;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine &line = lines.at(i);
        const QPoint at(area.left(), top + int(i) * lineHeight);
        // Checks whether text remains after this line, which is the last one that fits.
        if (i == lines.size() - 1 && line.textStart() + line.textLength() < text.size()) {
            // The last line shown ends with an ellipsis when text is left over.
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, u' ');
            painter->drawText(QRect(at, QSize(area.width(), lineHeight)), Qt::AlignLeft | Qt::AlignTop,
                              option.fontMetrics.elidedText(rest, Qt::ElideRight, area.width()));
        } else {
            // QTextLine::draw adds the line's own y offset, which is subtracted here so each line
            // lands at its row position `at`.
            line.draw(painter, QPointF(at) - QPointF(0, line.y()));
        }
    }
    painter->restore();
}
