/*
 * Three NullableEdit subclasses for whole numbers, decimals and amounts, each reading and writing
 * text through the default QLocale. Each one supplies parse, format, convert, the characters that
 * may be typed and a widest sample text. The helpers in the unnamed namespace give the two decimal
 * kinds a shared parse and convert, and all three a shared test for typed characters.
 */
#include "NumberEdits.h"

#include <QLocale>
#include <algorithm>
#include <limits>

namespace {

enum class Notation
{
    Whole,
    Decimal,
    Scientific
};

// Digits, signs and group separators of the locale; the decimal point and the exponent where the notation
// has them.
bool isNumberCharacter(QChar c, Notation notation)
{
    // The locale is read on each call, so a change of the default locale takes effect at once.
    const QLocale locale;
    QString marks = locale.negativeSign() + locale.positiveSign() + locale.groupSeparator();
    if (notation != Notation::Whole)
        marks += locale.decimalPoint();
    if (notation == Notation::Scientific)
        marks += locale.exponential().toLower() + locale.exponential().toUpper();
    return c.isDigit() || marks.contains(c);
}

QVariant toDouble(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QVariant(number) : QVariant();
}

QVariant parseDouble(const QString &text)
{
    bool ok = false;
    const double number = QLocale().toDouble(text, &ok);
    return ok ? QVariant(number) : QVariant();
}

} // namespace

IntegerEdit::IntegerEdit(QWidget *parent) : NullableEdit(parent) {}

void IntegerEdit::stepBy(int steps)
{
    // An empty editor counts as 0. The sum is taken in 64 bits and clamped, so stepping up from
    // the largest int stays there instead of wrapping.
    const qint64 next = qint64(value().toInt()) + steps;
    setValue(int(std::clamp<qint64>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    selectAll();
}

QVariant IntegerEdit::parse(const QString &text) const
{
    bool ok = false;
    const int number = QLocale().toInt(text, &ok);
    return ok ? QVariant(number) : QVariant();
}

QString IntegerEdit::format(const QVariant &value) const
{
    QLocale locale;
    // Shown without group separators, so 12345 never gains a separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value.toInt());
}

QVariant IntegerEdit::convert(const QVariant &value) const
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? QVariant(number) : QVariant();
}

bool IntegerEdit::isInputCharacter(QChar c) const
{
    return isNumberCharacter(c, Notation::Whole);
}

QString IntegerEdit::widestText() const
{
    // The most negative int has the most characters, its sign included.
    return format(std::numeric_limits<int>::min());
}

QAbstractSpinBox::StepEnabled IntegerEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

FloatEdit::FloatEdit(QWidget *parent) : NullableEdit(parent) {}

void FloatEdit::stepBy(int steps)
{
    // An empty editor steps from 0.
    setValue(value().toDouble() + steps);
    selectAll();
}

QVariant FloatEdit::parse(const QString &text) const
{
    return parseDouble(text);
}

QString FloatEdit::format(const QVariant &value) const
{
    // Up to 15 significant digits, in fixed or exponent form as 'g' chooses.
    return QLocale().toString(value.toDouble(), 'g', 15);
}

QVariant FloatEdit::convert(const QVariant &value) const
{
    return toDouble(value);
}

bool FloatEdit::isInputCharacter(QChar c) const
{
    return isNumberCharacter(c, Notation::Scientific);
}

QString FloatEdit::widestText() const
{
    return format(-12345678.25);
}

QAbstractSpinBox::StepEnabled FloatEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

CurrencyEdit::CurrencyEdit(QWidget *parent) : NullableEdit(parent)
{
    setButtonSymbols(NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QVariant CurrencyEdit::parse(const QString &text) const
{
    return parseDouble(text);
}

QString CurrencyEdit::format(const QVariant &value) const
{
    // Always two decimals: 5 shows as 5.00 in a locale whose decimal point is a dot.
    return QLocale().toString(value.toDouble(), 'f', 2);
}

QVariant CurrencyEdit::convert(const QVariant &value) const
{
    return toDouble(value);
}

bool CurrencyEdit::isInputCharacter(QChar c) const
{
    return isNumberCharacter(c, Notation::Decimal);
}

QString CurrencyEdit::widestText() const
{
    // The widest amount the settings store: the stand-in for "no lower bound".
    return format(-9999999999.0);
}
