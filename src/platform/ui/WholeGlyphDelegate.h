#pragma once

#include <QStyledItemDelegate>

// Paints the items of a list as the style does, in rows tall enough for the whole glyph box of accented
// capitals and of letters with descenders: a line of text sits in the middle of its row and is clipped to
// it, and the dots and breves of capitals (Ö, İ, Ğ) rise above the ascent of many fonts while cedillas
// (Ş, Ç) may reach below the descent.
class WholeGlyphDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of a row of one line in `font` that holds those glyphs whole, with a pixel to spare on
    // either side for the rounding of a scaled screen.
    static int rowHeight(const QFont &font);
};
