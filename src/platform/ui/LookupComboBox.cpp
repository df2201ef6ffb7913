/*
 * Holds key-bearing items filled from a DataSet. fill() replaces the items, and value() and
 * setValue() read and choose by key. Every change of the chosen index, whether by code or by the
 * operator, reaches valueChanged through the one connection made in the constructor.
 */
#include "LookupComboBox.h"

#include "platform/data/DataSet.h"

#include <QContextMenuEvent>
#include <QMenu>

LookupComboBox::LookupComboBox(QWidget *parent) : QComboBox(parent)
{
    // With a placeholder, adding the first item does not choose it.
    setPlaceholderText(tr("Seçiniz"));
    // Each index change, including to -1, emits the new key or null.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT valueChanged(value()); });
}

void LookupComboBox::fill(const DataSet &rows, const QString &keyField, const QString &displayField)
{
    const int keyColumn = rows.requireFieldIndex(keyField);
    const int displayColumn = rows.requireFieldIndex(displayField);
    clear();
    for (int row = 0; row < rows.rowCount(); ++row)
        addItem(rows.value(row, displayColumn).toString(), rows.value(row, keyColumn));
    setCurrentIndex(-1);
}

QVariant LookupComboBox::value() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

bool LookupComboBox::setValue(const QVariant &key)
{
    int found = -1;
    if (!key.isNull()) {
        const QString text = key.toString();
        // Keys are compared as text, and the first match wins when keys repeat.
        for (int i = 0; i < count() && found < 0; ++i) {
            const QVariant itemKey = itemData(i);
            if (!itemKey.isNull() && itemKey.toString() == text)
                found = i;
        }
    }
    setCurrentIndex(found);
    return found >= 0;
}

void LookupComboBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    // Choosing none emits valueChanged(null) through the constructor's connection.
    QAction *clearAction = menu.addAction(tr("Temizle"), this, [this] { setCurrentIndex(-1); });
    clearAction->setEnabled(currentIndex() >= 0);
    menu.exec(event->globalPos());
}
