#pragma once

#include <QAbstractSpinBox>
#include <QVariant>

// Base of the date, time and number editors, whose value may be missing. Text is read and shown in the
// program's locale (the default QLocale); an empty text is no value. A text that is no value yet stays while
// the operator types; finished so (the focus leaves, or Return), it stays as typed and the editor holds no
// value and shows the entry as invalid: a red frame, and a tooltip that says so.
class NullableEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    // Null when the editor is empty.
    QVariant value() const { return FValue; }
    // A null value, or one the editor cannot hold, empties it.
    void setValue(const QVariant &value);
    // Takes the value `text` stands for, read as the operator's entry is. False, with the editor left as it
    // was, when it stands for none; an empty text stands for none here.
    bool setValueFromText(const QString &text);
    bool isEmpty() const { return !FValue.isValid(); }
    // The finished entry stands for no value (and value() is null).
    bool hasInvalidEntry() const { return FInvalid; }
    void clear() override;

    QValidator::State validate(QString &input, int &pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // On every change, the operator's and setValue's alike.
    void valueChanged(const QVariant &value);

protected:
    explicit NullableEdit(QWidget *parent);

    // The value a non-empty, trimmed text stands for; an invalid QVariant when it stands for none.
    virtual QVariant parse(const QString &text) const = 0;
    virtual QString format(const QVariant &value) const = 0;
    // `value` in the editor's own type and precision; an invalid QVariant when it holds none.
    virtual QVariant convert(const QVariant &value) const = 0;
    // Whether `c` may stand in a text that is being typed.
    virtual bool isInputCharacter(QChar c) const = 0;
    // A text as wide as the editor's widest value.
    virtual QString widestText() const = 0;

    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void takeTypedText(const QString &text);
    void takeFinishedText();
    void showValue();
    void setInvalid(bool invalid);

    QVariant FValue;
    bool FShowing = false;
    bool FInvalid = false;
};
