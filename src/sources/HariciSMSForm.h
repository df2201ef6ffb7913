#pragma once

#include "compose/SendReview.h"
#include "gateway/SMSAyarlari.h"
#include "shell/FrameContext.h"

#include <QDialog>
#include <functional>
#include <memory>

class BackgroundJob;
class DataGrid;
class ProgressStrip;
class DataSet;
class QCheckBox;
class QPushButton;
class TfrHeader;
class TfrmSMSGondermeBilgileri;

// The external recipient list: an editable grid over the main window's list, its export to Excel and one
// SMS to every row, under the external message group, after a review that leaves flagged rows out.
class TfrmHariciSMS : public QDialog
{
    Q_OBJECT
public:
    // `accountSettings` reads the gateway account when a send needs it.
    TfrmHariciSMS(const FrameContext &context, DataSet &dsHariciSMS,
                  std::function<TSMSAyarlari()> accountSettings, QWidget *parent = nullptr);

    // Writes the list as it is now to an Excel file in the background.
    void btnExcelClick();
    bool isExporting() const;
    // Asks for the text and the delivery time, reviews every row's message ("Önizle" shows the review;
    // without it, the operator is asked before flagged rows are left out) and starts sending what the
    // review lets go on a thread of its own, as the bulk send does: pnlSendProgress shows it with "İptal",
    // and the report comes when it ends.
    void btnMusteriSMSClick();
    bool isSending() const;

    TfrHeader *const header;
    DataGrid *const tvHariciSMS;
    QPushButton *const btnExcel;
    QPushButton *const btnMusteriSMS;
    QPushButton *const cxButton1;
    // A commercial send, which never goes to a number of the opt-out list; ticked at first.
    QCheckBox *const chkTicariIleti;
    ProgressStrip *pnlSendProgress = nullptr;

Q_SIGNALS:
    // A send ended and its report was shown.
    void sendFinished();

protected:
    // Not while an export or a send runs: the file asked for is written first, and the rows sent get
    // their answers.
    void reject() override;

private:
    void exportEnded();

    // The review of the message of `details` to every data row of the grid in display order; none when the
    // text names a placeholder the list cannot fill (the operator is told).
    std::unique_ptr<SendReview> reviewMessages(const TfrmSMSGondermeBilgileri &details) const;
    // Shows `review` for the operator to put rows back or leave them out; none when they cancel.
    std::unique_ptr<SendReview> reviewed(std::unique_ptr<SendReview> review);
    // Starts sending the messages `review` lets go.
    void send(const SendReview &review, bool oneToMany);
    void sendEnded(const QString &error);

    const FrameContext FContext;
    std::function<TSMSAyarlari()> FAccountSettings;
    BackgroundJob *const FExportJob;
    ProgressStrip *const pnlExportProgress;
    BackgroundJob *const FSendJob;
    // What the running send reports, and what its review left out.
    std::shared_ptr<QString> FReport;
    QString FLeftOut;
};
