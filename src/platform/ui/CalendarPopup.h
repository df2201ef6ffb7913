#pragma once

#include <QDate>
#include <QFrame>

// The drop-down calendar of the date editors, with "Bugün" (today) and "Temizle" (clear) buttons. It
// deletes itself when it closes.
class CalendarPopup final : public QFrame
{
    Q_OBJECT
public:
    // `selected` may be invalid: the calendar then opens on today.
    CalendarPopup(QDate selected, QWidget *parent);

    // Shows the calendar below `anchor`, on the screen.
    void popUp(const QWidget &anchor);

Q_SIGNALS:
    void picked(QDate date);
    void cleared();
};
