#pragma once

#include "reports/ReportPeriod.h"

#include <QToolBar>
#include <optional>

class DataGrid;
class Dialogs;
class NullableDateEdit;
class QComboBox;
class QToolButton;

// The toolbar of a report frame: "Excel", "Güncelle" and the period the report covers. Choosing a period
// other than a date range asks for the report at once; a date range is run with "Güncelle".
class ReportToolBar : public QToolBar
{
    Q_OBJECT
public:
    ReportToolBar(PeriodKind initial, QWidget *parent);

    // The period chosen, as it stands now; nothing, after telling the operator, for a date range with a
    // missing day or a last day before the first.
    std::optional<ReportPeriod> period(Dialogs &dialogs) const;
    void setPeriodKind(PeriodKind kind);
    void setDateRange(QDate first, QDate last);

    // Asks for a file name and writes every row of `grid` there as an Excel 97-2003 workbook, the grouping
    // columns included.
    static void exportGrid(Dialogs &dialogs, DataGrid &grid);

    QToolButton *const btnExcel;
    QToolButton *const btnGuncelle;
    QComboBox *const cbbDonem;
    NullableDateEdit *const edtBaslangic;
    NullableDateEdit *const edtBitis;

Q_SIGNALS:
    void periodChosen();

private:
    PeriodKind kind() const;
};
