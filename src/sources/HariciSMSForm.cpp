/*
 * Dialog over the external recipient list that exports the grid to an Excel file and sends one SMS
 * per data row, each on a background job of its own. A send goes from btnMusteriSMSClick through
 * the compose dialog: reviewMessages builds a SendReview of every row's message, reviewed lets the
 * operator edit it, and send hands the included messages to FSendJob. exportEnded and sendEnded
 * enable the buttons again when their job finishes. FReport is passed to the send work and shown
 * when the job ends, together with FLeftOut, the review's note of rows left out. While either job
 * runs, a new export, a new send and closing are all refused.
 */
#include "HariciSMSForm.h"

#include "RecipientMessages.h"
#include "RecipientTemplates.h"
#include "compose/SMSGondermeBilgileriForm.h"
#include "compose/SendReport.h"
#include "compose/SendReviewPanel.h"
#include "gateway/RetListesi.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ProgressStrip.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/XlsFileName.h"
#include "shell/HeaderFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmHariciSMS::TfrmHariciSMS(const FrameContext &context, DataSet &dsHariciSMS,
                             std::function<TSMSAyarlari()> accountSettings, QWidget *parent)
    : QDialog(parent), header(new TfrHeader(this)),
      tvHariciSMS(new DataGrid(context.dialogs, QStringLiteral("tvHariciSMS"), this)),
      btnExcel(named(new QPushButton(QStringLiteral("&Excel..."), this), QStringLiteral("btnExcel"))),
      btnMusteriSMS(
          named(new QPushButton(QStringLiteral("&Gönder..."), this), QStringLiteral("btnMusteriSMS"))),
      cxButton1(named(new QPushButton(QStringLiteral("&Kapat"), this), QStringLiteral("cxButton1"))),
      chkTicariIleti(
          named(new QCheckBox(QStringLiteral("Ticari İleti"), this), QStringLiteral("chkTicariIleti"))),
      FContext(context), FAccountSettings(std::move(accountSettings)), FExportJob(new BackgroundJob(this)),
      pnlExportProgress(named(new ProgressStrip(*FExportJob, QStringLiteral("Excel dosyası yazılıyor..."),
                                                QStringLiteral("satır"), this),
                              QStringLiteral("pnlExportProgress"))),
      FSendJob(new BackgroundJob(context.conSMS.params(), {}, this)), FReport(std::make_shared<QString>())
{
    // Declared before the job it shows, so made here.
    pnlSendProgress = named(
        new ProgressStrip(*FSendJob, QStringLiteral("SMS gönderiliyor..."), QStringLiteral("SMS"), this),
        QStringLiteral("pnlSendProgress"));
    setObjectName(QStringLiteral("frmHariciSMS"));
    setWindowTitle(QStringLiteral("Toplu SMS Gönder"));
    header->setCaption(QStringLiteral("Toplu SMS Gönderimi"));
    header->setDescription(QStringLiteral("Aşağıdaki listeye SMS göndermek için Gönder düğmesine basınız."));

    tvHariciSMS->setObjectName(QStringLiteral("tvHariciSMS"));
    // The grid edits dsHariciSMS itself, so the caller's data set changes as the operator types,
    // and those changes are what a later send reads.
    tvHariciSMS->setDataSet(&dsHariciSMS);
    // The id column is kept in the grid but hidden, and the operator cannot show it.
    tvHariciSMS->addColumn(QStringLiteral("id"), {}, GridColumn::Hidden | GridColumn::NotCustomisable);
    tvHariciSMS->addColumn(QStringLiteral("Adi"), QStringLiteral("Adı"));
    tvHariciSMS->addColumn(QStringLiteral("Soyadi"), QStringLiteral("Soyadı"));
    tvHariciSMS->addColumn(QStringLiteral("GSM"), QStringLiteral("GSM"));
    tvHariciSMS->setReadOnly(false);
    tvHariciSMS->setMultiSelect(true);
    tvHariciSMS->setOperatorGrouping(false);
    tvHariciSMS->setFooterVisible(true);
    // The footer counts the Adi column, so it shows the number of rows in the list.
    tvHariciSMS->addFooterSummary(QStringLiteral("Adi"), GridSummary::Count, QStringLiteral("Toplam = 0"));
    tvHariciSMS->setColumnsFillWidth(true);

    chkTicariIleti->setChecked(true);
    chkTicariIleti->setToolTip(QStringLiteral(
        "Ticari iletiler ret listesindeki numaralara gönderilmez; bilgilendirme mesajları gönderilir."));
    connect(btnExcel, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrmHariciSMS::btnExcelClick));
    connect(btnMusteriSMS, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrmHariciSMS::btnMusteriSMSClick));
    // The pointer to QDialog::reject still calls the override below, so Kapat is ignored while a
    // job runs.
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(FExportJob, &BackgroundJob::finished, this, &TfrmHariciSMS::exportEnded);
    connect(FSendJob, &BackgroundJob::finished, this, &TfrmHariciSMS::sendEnded);

    auto *group = new QGroupBox(QStringLiteral("Telefon Listesi"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(tvHariciSMS);
    groupLayout->addWidget(pnlExportProgress);
    groupLayout->addWidget(pnlSendProgress);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnExcel);
    buttons->addStretch();
    buttons->addWidget(chkTicariIleti);
    buttons->addWidget(btnMusteriSMS);
    buttons->addWidget(cxButton1);
    QVBoxLayout *body = bodyBelowHeader(*this, header);
    body->addWidget(group, 1);
    body->addLayout(buttons);
    resize(640, 520);
}

bool TfrmHariciSMS::isExporting() const
{
    return FExportJob->isRunning();
}

bool TfrmHariciSMS::isSending() const
{
    return FSendJob->isRunning();
}

// Escape and Kapat both come here; while either job runs nothing happens and the dialog stays
// open.
void TfrmHariciSMS::reject()
{
    if (!isExporting() && !isSending())
        QDialog::reject();
}

void TfrmHariciSMS::btnExcelClick()
{
    if (isExporting() || isSending())
        return;
    const QString fileName = askXlsFileName(FContext.dialogs, QStringLiteral("Excel Dosyası"));
    // An empty file name ends the command before anything is disabled or started.
    if (fileName.isEmpty())
        return;
    // These stay disabled until exportEnded; the send button is left enabled, but
    // btnMusteriSMSClick returns while an export runs.
    btnExcel->setEnabled(false);
    cxButton1->setEnabled(false);
    tvHariciSMS->startExport(*FExportJob, fileName);
}

void TfrmHariciSMS::exportEnded()
{
    btnExcel->setEnabled(true);
    cxButton1->setEnabled(true);
    // A cancelled export shows nothing.
    if (FExportJob->wasCancelled())
        return;
    try {
        // Only a FileError is caught and shown as information; any other failure is not handled in
        // this slot.
        FExportJob->rethrowFailure();
    } catch (const FileError &e) {
        FContext.dialogs.information(e.message());
    }
}

void TfrmHariciSMS::btnMusteriSMSClick()
{
    if (isSending() || isExporting())
        return;
    // A cell still being edited is part of the list that is sent.
    tvHariciSMS->postEdits();
    TfrmSMSGondermeBilgileri details(FContext.dialogs, true, this);
    // The compose dialog is given the two list placeholders and a counter that measures the
    // current text against the grid's record rows.
    details.setTemplates(RecipientTemplates::placeholders(), [this](const QString &text) {
        return RecipientTemplates::phoneCount(text, *tvHariciSMS->dataSet(), tvHariciSMS->recordRows());
    });
    // What the operator reviewed through "Önizle" goes as they left it.
    std::unique_ptr<SendReview> review;
    // Each preview rebuilds the review from the current text. If the text cannot be filled, the
    // earlier review is kept. Otherwise the preview dialog's result replaces it, and a cancelled
    // preview clears it. The return value tells the compose dialog whether a review now exists.
    details.setPreview([&] {
        if (std::unique_ptr<SendReview> built = reviewMessages(details))
            review = reviewed(std::move(built));
        return review != nullptr;
    });
    // Cancelling the compose dialog drops any review made by a preview.
    if (FContext.dialogs.exec(details) != QDialog::Accepted)
        return;
    // With no confirmed preview, the review is built now. If it leaves rows out and the operator
    // declines the question, the preview opens; cancelling that ends the command without sending.
    if (!review) {
        review = reviewMessages(details);
        if (!review)
            return;
        // Nothing flagged goes without the operator's word; declined, the review lets them put rows back.
        const QString question = review->leftOutQuestion();
        if (!question.isEmpty() && !FContext.dialogs.question(question)) {
            review = reviewed(std::move(review));
            if (!review)
                return;
        }
    }
    // oneToMany is true when the compose dialog reports that no template was used.
    send(*review, !details.IsTemplateUsed());
}

std::unique_ptr<SendReview> TfrmHariciSMS::reviewMessages(const TfrmSMSGondermeBilgileri &details) const
{
    // The text is checked before anything is loaded, so a bad placeholder costs no database work.
    const QString text = details.mmoMusteriMesaj->toPlainText();
    if (!RecipientMessages::fillable(text)) {
        FContext.dialogs.information(QStringLiteral(
            "Mesaj metninde şablonlar doğru kullanılmamış. Lütfen mesajınızı kontrol ediniz ve "
            "tekrar deneyiniz!"));
        return nullptr;
    }
    const WaitCursor wait;
    const QString message = text.trimmed();
    // One timing is shared by every row: the immediate flag, the chosen start time and a single
    // composition time taken here.
    const SendTiming timing{details.rbHemenGonder->isChecked(),
                            details.edtMesajBaslangic->value().toDateTime(), QDateTime::currentDateTime()};
    const DataSet &list = *tvHariciSMS->dataSet();
    // Field indexes are looked up once; requireFieldIndex is used for each of the three columns
    // the messages need.
    const int adi = list.requireFieldIndex(QStringLiteral("Adi"));
    const int soyadi = list.requireFieldIndex(QStringLiteral("Soyadi"));
    const int gsm = list.requireFieldIndex(QStringLiteral("GSM"));
    // The review is seeded with the opt-out list read through conSMS and with the commercial flag,
    // which decides whether that list applies.
    auto review =
        std::make_unique<SendReview>(RetListesi::load(FContext.conSMS), chkTicariIleti->isChecked());
    review->setRecentSends(RecentSends::load(FContext.conSMS, timing.composedAt));
    // Rows are added in the order dataRows(true) yields them. Each row also carries a flag for a
    // named placeholder that would be left blank.
    for (const int row : tvHariciSMS->dataRows(true)) {
        const QString first = list.value(row, adi).toString();
        const QString last = list.value(row, soyadi).toString();
        review->add(RecipientMessages::message(message, first, last, list.value(row, gsm).toString(), timing),
                    RecipientMessages::leavesGap(message, first, last));
    }
    return review;
}

std::unique_ptr<SendReview> TfrmHariciSMS::reviewed(std::unique_ptr<SendReview> review)
{
    // A local modal dialog hosts the panel that holds the review. takeReview hands it back only
    // when Gönder accepts; on Vazgeç the result is nullptr.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmOnizle"));
    dialog.setWindowTitle(QStringLiteral("Önizle"));
    auto *panel = named(new SendReviewPanel(FContext.dialogs, &dialog), QStringLiteral("tsOnizle"));
    panel->setReview(std::move(review));
    auto *btnGonder = named(new QPushButton(QStringLiteral("&Gönder"), &dialog), QStringLiteral("btnGonder"));
    auto *btnVazgec = named(new QPushButton(QStringLiteral("&Vazgeç"), &dialog), QStringLiteral("btnVazgec"));
    // Return in the list does not send.
    btnGonder->setAutoDefault(false);
    connect(btnGonder, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(btnVazgec, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGonder);
    buttons->addWidget(btnVazgec);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    dialog.resize(1080, 480);
    if (FContext.dialogs.exec(dialog) != QDialog::Accepted)
        return nullptr;
    return panel->takeReview();
}

void TfrmHariciSMS::send(const SendReview &review, bool oneToMany)
{
    const QString leftOut = review.leftOutNote();
    // For a note X, FLeftOut becomes a line break, then X, then a full stop. It is appended to the
    // message shown at the end, and is empty when nothing was left out.
    FLeftOut = leftOut.isEmpty() ? QString() : u'\n' + leftOut + u'.';
    TSMSItemList items = review.includedMessages();
    // When the review includes no message, the operator is told, together with the left-out note,
    // and no job starts.
    if (items.empty()) {
        FContext.dialogs.information(QStringLiteral("SMS gönderilecek kayıt bulunamadı!") + FLeftOut);
        return;
    }
    // All three buttons stay disabled until sendEnded enables them again.
    btnMusteriSMS->setEnabled(false);
    btnExcel->setEnabled(false);
    cxButton1->setEnabled(false);
    // The account settings are read here, at the start of each send, and FReport is shared with
    // the work so the text it leaves can be shown in sendEnded.
    FSendJob->start(sendWork(std::move(items), FAccountSettings(), FContext.gateway, oneToMany, FReport));
}

void TfrmHariciSMS::sendEnded(const QString &error)
{
    btnMusteriSMS->setEnabled(true);
    btnExcel->setEnabled(true);
    cxButton1->setEnabled(true);
    // An empty error means the send finished. The report is shown with the left-out note;
    // otherwise only the error is shown.
    if (error.isEmpty())
        FContext.dialogs.information(*FReport + FLeftOut);
    else
        FContext.dialogs.error(error);
    // sendFinished is emitted only after the message above has been shown.
    Q_EMIT sendFinished();
}
