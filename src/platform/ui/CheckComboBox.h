#pragma once

#include <QComboBox>
#include <QStringList>

// A drop-down list of items to tick: every item has a key and a caption. Its text is the captions of the
// ticked items, joined with ", ". An item may also be greyed (partially checked), which does not count as
// ticked; the operator's click ticks a greyed or unticked item and unticks a ticked one, and the popup
// stays open for the next. A text longer than the box is cut with an ellipsis and shown whole as a tip.
class CheckComboBox final : public QComboBox
{
    Q_OBJECT
public:
    explicit CheckComboBox(QWidget *parent = nullptr);

    // Appends an unticked item.
    void addCheckItem(const QString &key, const QString &caption);
    QString key(int index) const;
    Qt::CheckState checkState(int index) const;
    void setCheckState(int index, Qt::CheckState state);

    // The keys of the ticked items, in item order.
    QStringList checkedKeys() const;
    // Ticks the items whose key is one of `keys` (letter case ignored) and unticks all others.
    void setCheckedKeys(const QStringList &keys);
    // What the box shows (QComboBox::currentText is not used).
    QString text() const;

    // Room for the text as well as for the longest caption.
    QSize sizeHint() const override;

Q_SIGNALS:
    void checkedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void toggle(int index);
};
