#pragma once

#include "reports/ReportPeriod.h"
#include "shell/FrameContext.h"

#include <QWidget>

class DailyChart;
class DataGrid;
class QGroupBox;
class QueryDataSet;
class ReportRun;
class ReportToolBar;

// The messages of the chosen period (all time at first) counted by message group and outcome, each message
// once; beside them the messages of each day as a chart, and under them the share delivered per message
// group and the most common reasons of refusal. A double click on a count lists its messages. The grid's
// layout is kept per user.
class TfrOzetRapor : public QWidget
{
    Q_OBJECT
public:
    explicit TfrOzetRapor(const FrameContext &context, QWidget *parent = nullptr);
    // Stores the grid's layout.
    ~TfrOzetRapor() override;

    ReportToolBar *const bmOzetRaporBar;
    QGroupBox *const cxGroupBox1;
    QueryDataSet *const qryOzetRapor;
    DataGrid *const tvOzetRapor;
    DailyChart *const chtGunluk;
    QueryDataSet *const qryIletimOrani;
    DataGrid *const tvIletimOrani;
    QueryDataSet *const qryHataNedenleri;
    DataGrid *const tvHataNedenleri;

    // Whether the report is being read.
    bool isRunning() const;

private:
    void setUpGrids();
    void btnGuncelleClick();
    void btnExcelClick();
    void listMessages(int row);

    const FrameContext &FContext;
    ReportRun *const FRun;
    ReportPeriod FPeriod;
};
