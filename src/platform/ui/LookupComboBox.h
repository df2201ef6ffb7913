#pragma once

#include <QComboBox>
#include <QVariant>

class DataSet;

// A fixed list to pick from (the operator cannot type a value): every item shows a text and stands for a
// key, its user data. The value is the key of the chosen item; with none chosen it is null and "Seçiniz"
// shows. Items may also be added with QComboBox::addItem(text, key).
class LookupComboBox final : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    // One item per row of `rows`, in row order, in place of the present items; none is chosen. Throws
    // DatabaseError when `rows` has no such field.
    void fill(const DataSet &rows, const QString &keyField, const QString &displayField);

    QVariant value() const;
    // Chooses the item whose key reads as the same text as `key` ("34" finds the number 34). With no such
    // item (or a null key) none is chosen, and the answer is false.
    bool setValue(const QVariant &key);

Q_SIGNALS:
    void valueChanged(const QVariant &key);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
