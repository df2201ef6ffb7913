/*
 * Gives list rows at least the height needed for the full ink box of accented capitals and
 * descenders, measured in each item's own font.
 */
#include "WholeGlyphDelegate.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>

QSize WholeGlyphDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QFont font = option.font;
    // The item's font is resolved over the view's, so attributes it leaves unset come from the
    // view.
    if (const QVariant own = index.data(Qt::FontRole); own.canConvert<QFont>())
        font = qvariant_cast<QFont>(own).resolve(font);
    size.setHeight(std::max(size.height(), rowHeight(font)));
    return size;
}

int WholeGlyphDelegate::rowHeight(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const QRectF glyphs = metrics.tightBoundingRect(QStringLiteral("ÖÜİĞŞÇÂgjy"));
    // The overshoot is doubled because the text is centred; height 16 with 2 pixels above the
    // ascent gives ceil(16 + 4) + 2 = 22.
    const qreal over = std::max({0.0, -glyphs.top() - metrics.ascent(), glyphs.bottom() - metrics.descent()});
    return qCeil(metrics.height() + 2 * over) + 2;
}
