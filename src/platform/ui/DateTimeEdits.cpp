/*
 * Editors for nullable dates, date-times and times, built on NullableEdit through its parse,
 * format, convert, isInputCharacter and widestText hooks. Text is read with the locale's numeric
 * pattern in its loose form and written in its padded form. convert cuts times to the minute and
 * turns invalid values into null. CalendarEdit adds a trailing drop-down action and the F4 and
 * Alt+Down keys, which open a CalendarPopup. The popup's pick passes through each subclass's
 * withDate before setValue.
 */
#include "DateTimeEdits.h"

#include "CalendarPopup.h"
#include "platform/NumericPatterns.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace {

QString datePattern(PatternDigits digits)
{
    return numericDatePattern(QLocale(), digits);
}

QString timePattern(PatternDigits digits)
{
    return numericTimePattern(QLocale(), digits);
}

QString dateTimePattern(PatternDigits digits)
{
    return datePattern(digits) + u' ' + timePattern(digits);
}

// Digits and the pattern's separators; letters only where the pattern has an AM/PM marker.
bool isPatternInput(QChar c, const QString &pattern)
{
    if (c.isDigit())
        return true;
    // Letters are typed only for an AM/PM marker, found by looking for "ap" in the pattern, letter
    // case ignored.
    if (c.isLetter())
        return pattern.contains(QStringLiteral("ap"), Qt::CaseInsensitive);
    // Any other character passes only when the pattern uses it as a separator, such as '.', ':' or
    // a space.
    return pattern.contains(c);
}

QTime toMinute(QTime time)
{
    return QTime(time.hour(), time.minute());
}

// The style's drop-down arrow, as a combo box shows it.
QIcon dropDownIcon(const QWidget &widget)
{
    const int size = widget.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &widget);
    // The pixmap has the size in device pixels, and the ratio set on the next line makes it paint
    // at the logical size.
    QPixmap pixmap(size * widget.devicePixelRatio(), size * widget.devicePixelRatio());
    pixmap.setDevicePixelRatio(widget.devicePixelRatio());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(&widget);
    option.rect = QRect(0, 0, size, size);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &widget);
    return QIcon(pixmap);
}

} // namespace

CalendarEdit::CalendarEdit(QWidget *parent) : NullableEdit(parent)
{
    setButtonSymbols(NoButtons);
    QAction *drop = lineEdit()->addAction(dropDownIcon(*this), QLineEdit::TrailingPosition);
    drop->setToolTip(tr("Takvim"));
    connect(drop, &QAction::triggered, this, &CalendarEdit::showCalendar);
}

void CalendarEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))) {
        showCalendar();
        return;
    }
    NullableEdit::keyPressEvent(event);
}

void CalendarEdit::showCalendar()
{
    // A read-only editor opens no calendar, so a pick cannot change its value.
    if (isReadOnly())
        return;
    auto *popup = new CalendarPopup(value().toDate(), this);
    // withDate decides the value: a plain date here, or a date-time that keeps its time in
    // NullableDateTimeEdit.
    connect(popup, &CalendarPopup::picked, this, [this](QDate date) { setValue(withDate(date)); });
    connect(popup, &CalendarPopup::cleared, this, &NullableEdit::clear);
    popup->popUp(*this);
}

NullableDateEdit::NullableDateEdit(QWidget *parent) : CalendarEdit(parent) {}

QVariant NullableDateEdit::parse(const QString &text) const
{
    const QDate date = QLocale().toDate(text, datePattern(PatternDigits::Loose));
    return date.isValid() ? QVariant(date) : QVariant();
}

QString NullableDateEdit::format(const QVariant &value) const
{
    return QLocale().toString(value.toDate(), datePattern(PatternDigits::Padded));
}

QVariant NullableDateEdit::convert(const QVariant &value) const
{
    const QDate date = value.toDate();
    return date.isValid() ? QVariant(date) : QVariant();
}

bool NullableDateEdit::isInputCharacter(QChar c) const
{
    return isPatternInput(c, datePattern(PatternDigits::Padded));
}

QString NullableDateEdit::widestText() const
{
    // Day and month both have two digits, so the formatted text is as long as any date's.
    return format(QDate(2000, 12, 28));
}

QVariant NullableDateEdit::withDate(QDate date) const
{
    return date;
}

NullableDateTimeEdit::NullableDateTimeEdit(QWidget *parent) : CalendarEdit(parent) {}

QVariant NullableDateTimeEdit::parse(const QString &text) const
{
    const QLocale locale;
    QDateTime moment = locale.toDateTime(text, dateTimePattern(PatternDigits::Loose));
    if (!moment.isValid())
        moment = locale.toDate(text, datePattern(PatternDigits::Loose)).startOfDay();
    return moment.isValid() ? QVariant(moment) : QVariant();
}

QString NullableDateTimeEdit::format(const QVariant &value) const
{
    return QLocale().toString(value.toDateTime(), dateTimePattern(PatternDigits::Padded));
}

QVariant NullableDateTimeEdit::convert(const QVariant &value) const
{
    const QDateTime moment = value.toDateTime();
    // Seconds and milliseconds are dropped: 14:30:45 becomes 14:30.
    return moment.isValid() ? QVariant(QDateTime(moment.date(), toMinute(moment.time()))) : QVariant();
}

bool NullableDateTimeEdit::isInputCharacter(QChar c) const
{
    return isPatternInput(c, dateTimePattern(PatternDigits::Padded));
}

QString NullableDateTimeEdit::widestText() const
{
    return format(QDateTime(QDate(2000, 12, 28), QTime(23, 58)));
}

QVariant NullableDateTimeEdit::withDate(QDate date) const
{
    // An empty editor takes midnight; otherwise the time already shown stays with the new date.
    return QDateTime(date, isEmpty() ? QTime(0, 0) : value().toDateTime().time());
}

NullableTimeEdit::NullableTimeEdit(QWidget *parent) : NullableEdit(parent) {}

void NullableTimeEdit::stepBy(int steps)
{
    const QString text = lineEdit()->text();
    const int caret = lineEdit()->cursorPosition();
    const auto firstSeparator =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isDigit(); });
    // The caret counts as in the hours up to and including the first non-digit. In "09:05" that is
    // positions 0 to 2; with no separator in the text it is positions 0 up to the text's end.
    const bool hours = caret <= firstSeparator - text.cbegin();
    const QTime time = isEmpty() ? QTime(0, 0) : value().toTime();
    // An empty editor steps from 00:00. addSecs wraps past midnight, so 23:30 plus one hour gives
    // 00:30.
    setValue(time.addSecs(steps * (hours ? 3600 : 60)));
    // setValue rewrites the text, so the caret is put back to keep stepping the same part.
    lineEdit()->setCursorPosition(caret);
}

QVariant NullableTimeEdit::parse(const QString &text) const
{
    QTime time = QLocale().toTime(text, timePattern(PatternDigits::Loose));
    // Hours and minutes typed without a separator: "930" and "0930" are 09:30.
    const bool digitsOnly = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    if (!time.isValid() && digitsOnly && (text.size() == 3 || text.size() == 4))
        time = QTime(text.chopped(2).toInt(), text.right(2).toInt());
    return time.isValid() ? QVariant(time) : QVariant();
}

QString NullableTimeEdit::format(const QVariant &value) const
{
    return QLocale().toString(value.toTime(), timePattern(PatternDigits::Padded));
}

QVariant NullableTimeEdit::convert(const QVariant &value) const
{
    const QTime time = value.toTime();
    return time.isValid() ? QVariant(toMinute(time)) : QVariant();
}

bool NullableTimeEdit::isInputCharacter(QChar c) const
{
    return isPatternInput(c, timePattern(PatternDigits::Padded));
}

QString NullableTimeEdit::widestText() const
{
    return format(QTime(23, 58));
}

QAbstractSpinBox::StepEnabled NullableTimeEdit::stepEnabled() const
{
    // Both directions stay enabled because addSecs wraps, so no bound is ever reached.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}
