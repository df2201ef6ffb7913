/*
 * Keeps each item's key as its item data and its tick under the check-state role of the combo's
 * model, and paints the box from the ticked captions rather than the current item. Event filters
 * on the popup's view and viewport take mouse releases, Space and Enter before the popup does, so
 * toggling never closes it. One dataChanged handler reacts to every tick change, whether made by
 * the operator or by code: it refreshes the tool tip, size hint and painting and emits
 * checkedChanged.
 */
#include "CheckComboBox.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStylePainter>
#include <QStyledItemDelegate>

CheckComboBox::CheckComboBox(QWidget *parent) : QComboBox(parent)
{
    setPlaceholderText(tr("Seçiniz"));
    // The styled delegate draws the tick boxes, greyed ones too; the menu-like one of some styles does not.
    view()->setItemDelegate(new QStyledItemDelegate(this));
    // Installed after the popup's own filters, so these run first and keep the popup open.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // An empty roles list means any role may have changed, so it is treated as a tick
                // change too; the signal can then also fire for other data changes reported
                // without roles.
                if (roles.isEmpty() || roles.contains(Qt::CheckStateRole)) {
                    setToolTip(text());
                    updateGeometry();
                    update();
                    Q_EMIT checkedChanged();
                }
            });
}

void CheckComboBox::addCheckItem(const QString &key, const QString &caption)
{
    addItem(caption, key);
    // Gives the new item an explicit check state; checkState would read an item without one as
    // Unchecked anyway, because a null variant converts to 0.
    setItemData(count() - 1, Qt::Unchecked, Qt::CheckStateRole);
}

QString CheckComboBox::key(int index) const
{
    return itemData(index).toString();
}

Qt::CheckState CheckComboBox::checkState(int index) const
{
    return itemData(index, Qt::CheckStateRole).value<Qt::CheckState>();
}

void CheckComboBox::setCheckState(int index, Qt::CheckState state)
{
    setItemData(index, state, Qt::CheckStateRole);
}

QStringList CheckComboBox::checkedKeys() const
{
    QStringList keys;
    for (int i = 0; i < count(); ++i) {
        if (checkState(i) == Qt::Checked)
            keys.append(key(i));
    }
    return keys;
}

void CheckComboBox::setCheckedKeys(const QStringList &keys)
{
    // Every item is set, so keys no item has are ignored and greyed items not listed become
    // unticked. Example: keys {"A"} with items keyed a and b ticks a and unticks b.
    for (int i = 0; i < count(); ++i)
        setCheckState(i, keys.contains(key(i), Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
}

QString CheckComboBox::text() const
{
    QStringList captions;
    for (int i = 0; i < count(); ++i) {
        if (checkState(i) == Qt::Checked)
            captions.append(itemText(i));
    }
    return captions.join(u", ");
}

QSize CheckComboBox::sizeHint() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The ticked captions' width plus 4 pixels is the content size the style wraps with frame and
    // arrow; for captions measuring 30 pixels that is 34.
    const QSize text(fontMetrics().horizontalAdvance(CheckComboBox::text()) + 4, fontMetrics().height());
    return QComboBox::sizeHint().expandedTo(
        style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this));
}

bool CheckComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Every release on the viewport is consumed, even one outside any item, so no click reaches
    // the popup's own handling that would close it.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid())
            toggle(index.row());
        return true;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space) {
            toggle(view()->currentIndex().row());
            return true;
        }
        // Return or Enter only closes the popup; the event stops here, so the key never selects a
        // current item the way a plain combo box would.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            hidePopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CheckComboBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString shown = text();
    // With nothing ticked the placeholder is drawn, in the palette's placeholder colour.
    if (shown.isEmpty()) {
        option.currentText = placeholderText();
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    } else {
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Cut to the edit field's width; the whole text is in the tool tip that the dataChanged
        // handler sets.
        option.currentText = fontMetrics().elidedText(shown, Qt::ElideRight, field.width());
    }
    // Cleared so the current item's icon, filled in by initStyleOption, is not drawn beside the
    // ticked captions.
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void CheckComboBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    // Clearing unticks every item, greyed ones too; the action is disabled when nothing is ticked,
    // even if some items are greyed.
    QAction *clearAction = menu.addAction(tr("Temizle"), this, [this] { setCheckedKeys({}); });
    clearAction->setEnabled(!checkedKeys().isEmpty());
    menu.exec(event->globalPos());
}

void CheckComboBox::toggle(int index)
{
    // A negative row comes from Space with no current index; disabled items never change. Anything
    // not Checked, a greyed item included, becomes Checked.
    if (index < 0 || !(model()->flags(model()->index(index, 0)) & Qt::ItemIsEnabled))
        return;
    setCheckState(index, checkState(index) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
