/*
 * Keeps an optional value of a type the subclass defines and makes the line edit's text follow it.
 * Keystrokes reach takeTypedText, which adopts each text that parses and leaves the value alone
 * while the text does not. The end of editing reaches takeFinishedText, which judges the text and
 * may mark it invalid. Code reaches setValue and clear, which rewrite the text through showValue.
 * FShowing silences takeTypedText while showValue writes, and FInvalid keeps a rejected entry on
 * screen until the value changes.
 */
#include "NullableEdit.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <memory>

namespace {

// Two missing values are equal; a missing value and a present one never are.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.isValid() == b.isValid() && (!a.isValid() || a == b);
}

} // namespace

NullableEdit::NullableEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textChanged, this, &NullableEdit::takeTypedText);
    connect(this, &QAbstractSpinBox::editingFinished, this, &NullableEdit::takeFinishedText);
}

void NullableEdit::setValue(const QVariant &value)
{
    const QVariant next = value.isNull() ? QVariant() : convert(value);
    const bool changed = !sameValue(next, FValue);
    // The same value must not rewrite the text under the operator's caret, nor an entry shown as invalid.
    if (!changed && (hasFocus() || FInvalid))
        return;
    FValue = next;
    showValue();
    if (changed)
        Q_EMIT valueChanged(FValue);
}

bool NullableEdit::setValueFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QVariant next = trimmed.isEmpty() ? QVariant() : parse(trimmed);
    if (!next.isValid())
        return false;
    setValue(next);
    return true;
}

void NullableEdit::clear()
{
    const bool changed = FValue.isValid();
    FValue = QVariant();
    showValue();
    if (changed)
        Q_EMIT valueChanged(FValue);
}

QValidator::State NullableEdit::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    const QString text = input.trimmed();
    if (text.isEmpty() || parse(text).isValid())
        return QValidator::Acceptable;
    // Text that does not parse yet is allowed while every character could belong to an entry, so
    // "-" may stand on the way to "-5". Any other character is refused.
    const bool typing = std::all_of(text.cbegin(), text.cend(),
                                    [this](QChar c) { return c.isSpace() || isInputCharacter(c); });
    return typing ? QValidator::Intermediate : QValidator::Invalid;
}

QSize NullableEdit::sizeHint() const
{
    ensurePolished();
    // The widest value, the caret, and the buttons the line edit shows beside the text (the calendar's):
    // an icon with its margins each.
    const int buttons = int(lineEdit()->actions().size()) *
                        (style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 10);
    const QSize text(fontMetrics().horizontalAdvance(widestText() + u' ') + 2 + buttons,
                     lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

QSize NullableEdit::minimumSizeHint() const
{
    return sizeHint();
}

void NullableEdit::focusOutEvent(QFocusEvent *event)
{
    // The base class finishes the editing, which judges the text.
    QAbstractSpinBox::focusOutEvent(event);
    // A valid entry is rewritten in the editor's own format as the focus leaves; an invalid one
    // stays as typed.
    if (!FInvalid)
        showValue();
}

void NullableEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const std::unique_ptr<QMenu> menu(lineEdit()->createStandardContextMenu());
    menu->addSeparator();
    QAction *clearAction = menu->addAction(tr("Temizle"), this, &NullableEdit::clear);
    clearAction->setEnabled(!isEmpty() && !isReadOnly());
    menu->exec(event->globalPos());
}

void NullableEdit::takeTypedText(const QString &text)
{
    if (FShowing)
        return;
    const QString trimmed = text.trimmed();
    const QVariant next = trimmed.isEmpty() ? QVariant() : parse(trimmed);
    // A text that does not parse yet leaves the value as it was.
    if (!trimmed.isEmpty() && !next.isValid())
        return;
    setInvalid(false);
    if (sameValue(next, FValue))
        return;
    FValue = next;
    Q_EMIT valueChanged(FValue);
}

void NullableEdit::takeFinishedText()
{
    const QString trimmed = lineEdit()->text().trimmed();
    if (trimmed.isEmpty() || parse(trimmed).isValid()) {
        setInvalid(false);
        return;
    }
    setInvalid(true);
    // The value is dropped only when one was held, so valueChanged fires once.
    if (FValue.isValid()) {
        FValue = QVariant();
        Q_EMIT valueChanged(FValue);
    }
}

void NullableEdit::showValue()
{
    setInvalid(false);
    // FShowing is true only for this setText and is restored on scope exit, so takeTypedText skips
    // the text the editor writes itself.
    const QScopedValueRollback guard(FShowing, true);
    lineEdit()->setText(FValue.isValid() ? format(FValue) : QString());
}

void NullableEdit::setInvalid(bool invalid)
{
    if (invalid == FInvalid)
        return;
    FInvalid = invalid;
    setStyleSheet(invalid ? QStringLiteral("NullableEdit { border: 1px solid #d00000; border-radius: 2px; }")
                          : QString());
    setToolTip(invalid ? tr("Geçersiz değer: %1. Örnek: %2").arg(lineEdit()->text().trimmed(), widestText())
                       : QString());
}
