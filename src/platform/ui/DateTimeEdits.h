#pragma once

#include "NullableEdit.h"

#include <QDate>

// Base of the editors of a calendar date: a button beside the text (or Alt+Down, F4) drops a calendar.
class CalendarEdit : public NullableEdit
{
    Q_OBJECT
protected:
    explicit CalendarEdit(QWidget *parent);

    // The value for `date` picked in the calendar.
    virtual QVariant withDate(QDate date) const = 0;

    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCalendar();
};

// A date, written in the locale's short form with two-digit day and month and a four-digit year
// ("05.03.2013"); read with or without the leading zeros.
class NullableDateEdit final : public CalendarEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget *parent = nullptr);

protected:
    QVariant parse(const QString &text) const override;
    QString format(const QVariant &value) const override;
    QVariant convert(const QVariant &value) const override;
    bool isInputCharacter(QChar c) const override;
    QString widestText() const override;
    QVariant withDate(QDate date) const override;
};

// A date and a time of day to the minute ("05.03.2013 14:30"). A date alone is read as its midnight; a date
// picked in the calendar keeps the time already there.
class NullableDateTimeEdit final : public CalendarEdit
{
    Q_OBJECT
public:
    explicit NullableDateTimeEdit(QWidget *parent = nullptr);

protected:
    QVariant parse(const QString &text) const override;
    QString format(const QVariant &value) const override;
    QVariant convert(const QVariant &value) const override;
    bool isInputCharacter(QChar c) const override;
    QString widestText() const override;
    QVariant withDate(QDate date) const override;
};

// A time of day in hours and minutes ("09:05"), as a QTime; "0905" and "905" are read as 09:05 too. A
// date-time given to setValue gives its time.
// The spin buttons step the hours when the caret stands in them, otherwise the minutes.
class NullableTimeEdit final : public NullableEdit
{
    Q_OBJECT
public:
    explicit NullableTimeEdit(QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    QVariant parse(const QString &text) const override;
    QString format(const QVariant &value) const override;
    QVariant convert(const QVariant &value) const override;
    bool isInputCharacter(QChar c) const override;
    QString widestText() const override;
    StepEnabled stepEnabled() const override;
};
