#pragma once

#include "shell/FrameContext.h"

#include <QWidget>

class DataGrid;
class QGroupBox;
class QLabel;
class QueryDataSet;
class ReportRun;
class ReportToolBar;

// One line per message recorded in the chosen period (the last 60 days at first), newest first and at most
// MaxRows of them, grouped by status and message group. When the period holds more, a line above the grid
// says how many it holds and how many are listed. The grid's layout is kept per user.
class TfrDetayRapor : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxRows = 50000;

    explicit TfrDetayRapor(const FrameContext &context, QWidget *parent = nullptr);
    // Stores the grid's layout.
    ~TfrDetayRapor() override;

    // The message columns of the report, its grouping and summaries; shared by the lists of messages.
    static void setUpColumns(DataGrid &grid);

    ReportToolBar *const bmDetayRaporBar;
    QGroupBox *const cxGroupBox1;
    QLabel *const lblSatirSiniri;
    QueryDataSet *const qryDetayRapor;
    DataGrid *const tvDetayRapor;

    // Whether the report is being read.
    bool isRunning() const;

private:
    void btnGuncelleClick();
    void btnExcelClick();

    const FrameContext &FContext;
    ReportRun *const FRun;
};
