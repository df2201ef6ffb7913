/*
 * Builds a popup frame holding a calendar and a row with today and clear buttons. A click or
 * activation on a day, or the today button, emits picked and closes; the clear button emits
 * cleared and closes. WA_DeleteOnClose makes every close also delete the popup, so each one is
 * used for a single choice. popUp sizes it, places it at the anchor within the screen's free area
 * and shows it.
 */
#include "CalendarPopup.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CalendarPopup::CalendarPopup(QDate selected, QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);

    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // An invalid date leaves the calendar's own default selection in place.
    if (selected.isValid())
        calendar->setSelectedDate(selected);

    auto *today = new QPushButton(tr("Bugün"), this);
    today->setObjectName(QStringLiteral("btnBugun"));
    auto *clear = new QPushButton(tr("Temizle"), this);
    clear->setObjectName(QStringLiteral("btnTemizle"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(today);
    buttons->addWidget(clear);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(calendar);
    layout->addLayout(buttons);

    // Shared by clicked, activated and the today button, so each way of choosing a date both
    // reports it and closes the popup.
    const auto pick = [this](QDate date) {
        Q_EMIT picked(date);
        close();
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    connect(today, &QPushButton::clicked, this, [pick] { pick(QDate::currentDate()); });
    connect(clear, &QPushButton::clicked, this, [this] {
        Q_EMIT cleared();
        close();
    });
    calendar->setFocus();
}

void CalendarPopup::popUp(const QWidget &anchor)
{
    adjustSize();
    QRect area(anchor.mapToGlobal(QPoint(0, anchor.height())), size());
    // The area starts at the anchor's bottom-left corner in global coordinates. If it would pass
    // the screen's bottom, its bottom goes one pixel above the anchor's top: an anchor whose top
    // is at global y 500 gives a popup bottom of 499.
    if (const QScreen *screen = anchor.screen()) {
        const QRect available = screen->availableGeometry();
        // Above the editor when there is no room below it.
        if (area.bottom() > available.bottom())
            area.moveBottom(anchor.mapToGlobal(QPoint(0, 0)).y() - 1);
        // Keeps the popup's right edge on screen: with an available area from x 0 to 1919 and a
        // 300 pixel wide popup, a left of 1800 becomes 1619.
        area.moveLeft(qBound(available.left(), area.left(), available.right() - area.width()));
    }
    move(area.topLeft());
    show();
}
