#pragma once

#include "gateway/SMSAyarlari.h"
#include "shell/FrameContext.h"

#include <QDialog>
#include <functional>

class BackgroundJob;
class DataGrid;
class ProgressStrip;
class DataSet;
class QCheckBox;
class QPushButton;
class TfrHeader;

// The external recipient list: an editable grid over the main window's list, its export to Excel and one
// SMS to every row with a usable mobile number, under the external message group.
class TfrmHariciSMS : public QDialog
{
    Q_OBJECT
public:
    // `accountSettings` reads the gateway account when a send needs it.
    TfrmHariciSMS(const FrameContext &context, DataSet &dsHariciSMS, std::function<TSMSAyarlari()> accountSettings,
                  QWidget *parent = nullptr);

    // Writes the list as it is now to an Excel file in the background.
    void btnExcelClick();
    bool isExporting() const;
    void btnMusteriSMSClick();

    TfrHeader *const header;
    DataGrid *const tvHariciSMS;
    QPushButton *const btnExcel;
    QPushButton *const btnMusteriSMS;
    QPushButton *const cxButton1;
    // A commercial send, which never goes to a number of the opt-out list; ticked at first.
    QCheckBox *const chkTicariIleti;

protected:
    // Not while an export runs: the file asked for is written first.
    void reject() override;

private:
    void exportEnded();

    // Sends `text` to the list's rows; the report to show.
    QString send(const QString &text, bool now, const QDateTime &deliverAt);

    const FrameContext FContext;
    std::function<TSMSAyarlari()> FAccountSettings;
    BackgroundJob *const FExportJob;
    ProgressStrip *const pnlExportProgress;
};
