/*
 * Builds a fixed toolbar with an Excel button, a "Güncelle" button, a period combo and two date
 * edits for a custom range. Each combo item stores its PeriodKind as int data, and kind() reads it
 * back. The date edits are enabled only while the combo holds Custom. Choosing any other kind
 * emits periodChosen at once, while Custom waits for the dates to be entered. period() turns the
 * combo and the dates into a ReportPeriod at the moment it is called. exportGrid is static and
 * does not read the toolbar at all.
 */
#include "ReportToolBar.h"

#include "platform/Named.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Icons.h"
#include "platform/ui/XlsFileName.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {

// The combo lists its items in this order, and findData and kind() depend on each kind being
// stored once as int data.
constexpr PeriodKind Kinds[] = {PeriodKind::AllTime,    PeriodKind::Today,     PeriodKind::Last7Days,
                                PeriodKind::Last60Days, PeriodKind::ThisMonth, PeriodKind::LastMonth,
                                PeriodKind::Custom};

// Adds the button to the bar as it is created, so buttons appear in call order: the member
// initializers put Excel before Güncelle, and both come before the separator added in the body.
QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &text, const QString &icon)
{
    auto *button = named(new QToolButton(bar), name);
    button->setText(text);
    button->setIcon(Icons::icon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace

ReportToolBar::ReportToolBar(PeriodKind initial, QWidget *parent)
    : QToolBar(parent), btnExcel(toolButton(this, QStringLiteral("btnExcel"), QStringLiteral("Excel"),
                                            QStringLiteral("x-office-spreadsheet"))),
      btnGuncelle(toolButton(this, QStringLiteral("btnGuncelle"), QStringLiteral("Güncelle"),
                             QStringLiteral("view-refresh"))),
      cbbDonem(named(new QComboBox(this), QStringLiteral("cbbDonem"))),
      edtBaslangic(named(new NullableDateEdit(this), QStringLiteral("edtBaslangic"))),
      edtBitis(named(new NullableDateEdit(this), QStringLiteral("edtBitis")))
{
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    addSeparator();
    addWidget(new QLabel(QStringLiteral(" Dönem: "), this));
    for (const PeriodKind kind : Kinds)
        cbbDonem->addItem(periodCaption(kind), int(kind));
    addWidget(cbbDonem);
    addWidget(new QLabel(QStringLiteral("  "), this));
    addWidget(edtBaslangic);
    addWidget(new QLabel(QStringLiteral(" – "), this));
    addWidget(edtBitis);

    // The default range is the last seven days, today included: on the 10th it runs from the 4th
    // to the 10th. It is set before the kind, so switching to Custom shows a filled range.
    const QDate today = QDate::currentDate();
    setDateRange(today.addDays(-6), today);
    // This runs before the connect below, and it also blocks signals, so building the toolbar
    // never emits periodChosen.
    setPeriodKind(initial);
    connect(cbbDonem, &QComboBox::currentIndexChanged, this, [this] {
        const bool custom = kind() == PeriodKind::Custom;
        edtBaslangic->setEnabled(custom);
        edtBitis->setEnabled(custom);
        // Custom emits nothing here, since the dates may still be changing.
        if (!custom)
            Q_EMIT periodChosen();
    });
}

PeriodKind ReportToolBar::kind() const
{
    return PeriodKind(cbbDonem->currentData().toInt());
}

void ReportToolBar::setPeriodKind(PeriodKind kind)
{
    // The blocker stops currentIndexChanged, so setting the kind from code does not emit
    // periodChosen. For the same reason the lambda does not run, so the date edits are enabled
    // here by hand. A kind not in Kinds gives findData -1, which leaves the combo with no
    // selection.
    const QSignalBlocker quiet(cbbDonem);
    cbbDonem->setCurrentIndex(cbbDonem->findData(int(kind)));
    edtBaslangic->setEnabled(kind == PeriodKind::Custom);
    edtBitis->setEnabled(kind == PeriodKind::Custom);
}

void ReportToolBar::setDateRange(QDate first, QDate last)
{
    edtBaslangic->setValue(first);
    edtBitis->setValue(last);
}

std::optional<ReportPeriod> ReportToolBar::period(Dialogs &dialogs) const
{
    // An empty date edit gives an invalid QDate, which the custom-range test below catches.
    const QDate first = edtBaslangic->value().toDate();
    const QDate last = edtBitis->value().toDate();
    // Only Custom is checked. For example, first 10 March and last 9 March is refused, while first
    // and last on the same day passes. Other kinds pass their dates on unchecked.
    if (kind() == PeriodKind::Custom && (!first.isValid() || !last.isValid() || last < first)) {
        dialogs.information(QStringLiteral("Lütfen raporun ilk ve son gününü, son gün ilk günden önce "
                                           "olmayacak şekilde giriniz ve tekrar deneyiniz!"));
        return std::nullopt;
    }
    // The current time is read on each call, so relative periods such as Today follow the moment
    // of the request.
    return ReportPeriod::of(kind(), QDateTime::currentDateTime(), first, last);
}

void ReportToolBar::exportGrid(Dialogs &dialogs, DataGrid &grid)
{
    const QString fileName = askXlsFileName(dialogs, QStringLiteral("Excel Dosyası"));
    // An empty name ends the call without writing anything.
    if (fileName.isEmpty())
        return;
    grid.exportWithProgress(fileName, DataGrid::ExportColumns::GroupingAndVisible);
}
