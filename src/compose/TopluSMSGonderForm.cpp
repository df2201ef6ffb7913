/*
 * Runs the bulk SMS dialog. It copies a data set into its own recipient table. The operator picks
 * the phone column, writes a text with placeholders taken from the grid's columns, chooses
 * immediate or later delivery, then previews, sends a test or sends. Preview, send and test share
 * inputRefusal and composeMessages, which fills the text for each row. A send reuses the shown
 * review while its rows still match; otherwise it builds one and asks before leaving rows out.
 * Changes to the table, the phone column, the text or the commercial box drop the review. The send
 * runs as a BackgroundJob, and while it runs the other actions return early and closing is
 * refused.
 */
#include "TopluSMSGonderForm.h"

#include "ColumnTemplates.h"
#include "PhoneCount.h"
#include "PhoneCountLabel.h"
#include "SendReport.h"
#include "SendReviewPanel.h"
#include "SmsLength.h"
#include "TypedMessage.h"
#include "gateway/MobileNumber.h"
#include "gateway/SMSAyarlari.h"
#include "platform/BackgroundJob.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/WaitCursor.h"
#include "shell/HeaderFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Where the test number of the user is kept.
const QString TestNumberKey = QStringLiteral("TopluSMSGonder/TestGSM");

} // namespace

TfrmTopluSMSGonder::TfrmTopluSMSGonder(const FrameContext &context, QWidget *AOwner, const DataSet &ADataSet,
                                       const DataGrid *ATableView, const QString &AGSMFieldName,
                                       const QString &AMesaj)
    : QDialog(AOwner), FContext(context), mdtAlici(named(new MemTable(this), QStringLiteral("mdtAlici"))),
      mdtSablon(named(new MemTable(this), QStringLiteral("mdtSablon"))),
      cxTabSheet1(named(new QWidget(this), QStringLiteral("cxTabSheet1"))),
      tsAliciListesi(named(new QWidget(this), QStringLiteral("tsAliciListesi"))),
      tvAlici(new DataGrid(context.dialogs, QStringLiteral("tvAlici"), tsAliciListesi)),
      pbProgress(named(new QProgressBar(this), QStringLiteral("pbProgress"))), FPages(new QTabWidget(this)),
      tsOnizle(named(new SendReviewPanel(context.dialogs, this), QStringLiteral("tsOnizle"))),
      btnOnizle(named(new QPushButton(QStringLiteral("Önizle"), this), QStringLiteral("btnOnizle"))),
      btnGonder(named(new QPushButton(QStringLiteral("&Gönder"), this), QStringLiteral("btnGonder"))),
      btnIptal(named(new QPushButton(QStringLiteral("İptal"), this), QStringLiteral("btnIptal"))),
      btnKapat(named(new QPushButton(QStringLiteral("&Kapat"), this), QStringLiteral("btnKapat")))
{
    setObjectName(QStringLiteral("frmTopluSMSGonder"));
    setWindowTitle(QStringLiteral("SMS Gönder"));

    // The copy has no store behind it, so every field of it may be edited.
    QList<DataField> fields = ADataSet.fields();
    for (DataField &field : fields)
        field.readOnly = false;
    mdtAlici->setFields(fields);
    // The cells are copied too, so edits made here do not touch the caller's data set.
    mdtAlici->setCells(ADataSet.cells());

    tvAlici->setDataSet(mdtAlici);
    // With a source grid its column setup is copied; without one, each field gets a column sized
    // to its contents.
    if (ATableView) {
        tvAlici->copySettingsFrom(*ATableView);
    } else {
        tvAlici->addColumnsForFields();
        tvAlici->fitColumnsToContents();
    }
    tvAlici->setReadOnly(false);

    buildSmsTab(cxTabSheet1);
    // Order matters: fillPlaceholders reads tvAlici's columns set above and fills cbbGSM, which
    // buildSmsTab creates.
    fillPlaceholders();
    // The requested phone column is chosen only after the combo has been filled with the columns.
    if (!AGSMFieldName.isEmpty())
        cbbGSM->setValue(AGSMFieldName);
    // The counter replaces the plain caption only once there is a text.
    if (!AMesaj.isEmpty())
        mmoMesaj->setPlainText(AMesaj);
    // The given text counts as kept, so closing without changing it does not ask.
    FKeptText = AMesaj.trimmed();

    auto *header = new TfrHeader(this);
    header->setCaption(QStringLiteral("SMS Gönder"));
    header->setDescription(QStringLiteral("Lütfen SMS bilgilerini giriniz ve Gönder düğmesine basınız."));

    auto *recipients = new QVBoxLayout(tsAliciListesi);
    recipients->addWidget(tvAlici);

    FPages->addTab(cxTabSheet1, QStringLiteral("SMS Parametreleri"));
    FPages->addTab(tsAliciListesi, QStringLiteral("Alıcı Listesi"));
    FPages->addTab(tsOnizle, QStringLiteral("Önizle"));
    // What the review showed stops holding once the list changes.
    connect(mdtAlici, &DataSet::reset, this, &TfrmTopluSMSGonder::reviewOutdated);
    // Inserted, removed and changed rows all drop the review, just as a reset does.
    for (const auto changed : {&DataSet::rowInserted, &DataSet::rowRemoved, &DataSet::rowChanged})
        connect(mdtAlici, changed, this, &TfrmTopluSMSGonder::reviewOutdated);

    // The bar keeps its place while hidden, so that showing it in the middle of a send moves nothing.
    QSizePolicy keepPlace = pbProgress->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    pbProgress->setSizePolicy(keepPlace);
    pbProgress->hide();
    // Enter belongs to the editors; a send takes a press of its own.
    btnOnizle->setAutoDefault(false);
    btnGonder->setAutoDefault(false);
    btnKapat->setAutoDefault(false);
    btnIptal->setAutoDefault(false);
    btnIptal->hide();
    connect(btnOnizle, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrmTopluSMSGonder::btnOnizleClick));
    connect(btnGonder, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrmTopluSMSGonder::btnGonderClick));
    // Cancel disables itself so it is pressed once per send; startSending enables it again for the
    // next one.
    connect(btnIptal, &QPushButton::clicked, this, [this] {
        btnIptal->setEnabled(false);
        if (FSendJob)
            FSendJob->cancel();
    });
    // QDialog::reject is virtual, so Kapat runs this dialog's reject with its checks for a running
    // send and unsaved text.
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pbProgress, 1);
    buttons->addSpacing(12);
    buttons->addWidget(btnOnizle);
    buttons->addWidget(btnGonder);
    buttons->addWidget(btnIptal);
    buttons->addWidget(btnKapat);

    QVBoxLayout *body = bodyBelowHeader(*this, header);
    body->addWidget(FPages, 1);
    body->addLayout(buttons);
    resize(760, 560);
    // Focus starts in the message editor so the operator can type at once.
    mmoMesaj->setFocus();
}

void TfrmTopluSMSGonder::buildSmsTab(QWidget *page)
{
    cbbGSM = named(new LookupComboBox(page), QStringLiteral("cbbGSM"));
    cbbGSM->setMinimumContentsLength(24);
    auto *lblGSM = new QLabel(QStringLiteral("Telefon Sütunu"), page);
    lblGSM->setBuddy(cbbGSM);

    rbHemenGonder =
        named(new QRadioButton(QStringLiteral("Hemen Gönder"), page), QStringLiteral("rbHemenGonder"));
    // Delivery defaults to immediate, so the date editor starts disabled.
    rbHemenGonder->setChecked(true);
    rbSonraGonder =
        named(new QRadioButton(QStringLiteral("Daha Sonra Gönder"), page), QStringLiteral("rbSonraGonder"));
    lblSMSBaslangic =
        named(new QLabel(QStringLiteral("Teslim Tarih ve Saati"), page), QStringLiteral("lblSMSBaslangic"));
    edtMesajBaslangic = named(new NullableDateTimeEdit(page), QStringLiteral("edtMesajBaslangic"));
    lblSMSBaslangic->setBuddy(edtMesajBaslangic);
    lblSMSBaslangic->setEnabled(false);
    edtMesajBaslangic->setEnabled(false);
    connect(rbSonraGonder, &QRadioButton::toggled, this, &TfrmTopluSMSGonder::rbSonraGonderToggled);
    chkTicariIleti =
        named(new QCheckBox(QStringLiteral("Ticari İleti"), page), QStringLiteral("chkTicariIleti"));
    // Commercial is the default. Toggling it drops the review, because which rows may be included
    // depends on it.
    chkTicariIleti->setChecked(true);
    chkTicariIleti->setToolTip(QStringLiteral(
        "Ticari iletiler ret listesindeki numaralara gönderilmez; bilgilendirme mesajları gönderilir."));
    connect(chkTicariIleti, &QCheckBox::toggled, this, &TfrmTopluSMSGonder::reviewOutdated);

    lblMesaj = named(new QLabel(QStringLiteral("Mesaj Metni"), page), QStringLiteral("lblMesaj"));
    QFont bold = lblMesaj->font();
    bold.setBold(true);
    lblMesaj->setFont(bold);
    lblSmsParts = named(new PhoneCountLabel(page), QStringLiteral("lblSmsParts"));
    mmoMesaj = named(new QPlainTextEdit(page), QStringLiteral("mmoMesaj"));
    connect(mmoMesaj, &QPlainTextEdit::textChanged, this, &TfrmTopluSMSGonder::mmoMesajChange);

    tvSablon = new DataGrid(FContext.dialogs, QStringLiteral("tvSablon"), page);
    // The placeholder grid is tied to mdtSablon and to the message editor.
    ColumnTemplates::show(*tvSablon, *mdtSablon, *mmoMesaj);

    edtTestGSM = named(new QLineEdit(page), QStringLiteral("edtTestGSM"));
    edtTestGSM->setPlaceholderText(QStringLiteral("05xx xxx xx xx"));
    edtTestGSM->setMinimumWidth(
        edtTestGSM->fontMetrics().horizontalAdvance(QStringLiteral("+90 5xx xxx xx xx")) + 16);
    // The test number saved by the last valid test send is restored.
    edtTestGSM->setText(Application::settings().value(TestNumberKey).toString());
    btnTestGonder =
        named(new QPushButton(QStringLiteral("Test Gönder"), page), QStringLiteral("btnTestGonder"));
    btnTestGonder->setAutoDefault(false);
    connect(btnTestGonder, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrmTopluSMSGonder::btnTestGonderClick));
    auto *lblTestGSM = new QLabel(QStringLiteral("Test Numarası"), page);
    lblTestGSM->setBuddy(edtTestGSM);

    auto *phone = new QHBoxLayout;
    phone->addWidget(lblGSM);
    phone->addWidget(cbbGSM);
    phone->addStretch();
    phone->addWidget(lblTestGSM);
    phone->addWidget(edtTestGSM);
    phone->addWidget(btnTestGonder);
    phone->addSpacing(12);
    phone->addWidget(chkTicariIleti);

    auto *delivery = new QHBoxLayout;
    delivery->addWidget(rbHemenGonder);
    delivery->addSpacing(12);
    delivery->addWidget(rbSonraGonder);
    delivery->addSpacing(24);
    delivery->addWidget(lblSMSBaslangic);
    delivery->addWidget(edtMesajBaslangic);
    delivery->addStretch();

    auto *message = new QGroupBox(QStringLiteral("Gönderilecek Mesaj"), page);
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->addWidget(lblMesaj);
    messageLayout->addWidget(mmoMesaj, 1);
    messageLayout->addWidget(lblSmsParts);

    auto *templates = new QGroupBox(QStringLiteral("Kullanabileceğiniz Şablonlar"), page);
    auto *templatesLayout = new QVBoxLayout(templates);
    templatesLayout->addWidget(tvSablon);

    auto *texts = new QHBoxLayout;
    // Message and placeholders share the width 3 to 2.
    texts->addWidget(message, 3);
    texts->addWidget(templates, 2);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(phone);
    layout->addLayout(delivery);
    layout->addLayout(texts, 1);
}

// One placeholder per column of the recipient grid the operator may customise, in column order.
void TfrmTopluSMSGonder::fillPlaceholders()
{
    QList<std::pair<QString, QString>> columns;
    for (const GridColumn &column : tvAlici->columns()) {
        // Columns marked NotCustomisable give no placeholder and cannot be chosen as the phone
        // column.
        if (!column.options.testFlag(GridColumn::NotCustomisable))
            columns.append({column.field, column.caption});
    }
    ColumnTemplates::fill(*mdtSablon, columns);
    // The phone-column combo lists the same columns as the placeholders and takes field_name as
    // its value.
    cbbGSM->fill(*mdtSablon, QStringLiteral("field_name"), QStringLiteral("display_name"));
    // A different phone column gives different numbers, so it drops the review.
    connect(cbbGSM, &QComboBox::currentIndexChanged, this, &TfrmTopluSMSGonder::reviewOutdated);
}

bool TfrmTopluSMSGonder::SablonKontrol(const QString &AMesaj)
{
    return MessageTemplate::isWellFormed(AMesaj);
}

void TfrmTopluSMSGonder::mmoMesajChange()
{
    // The caption becomes the length counter on the first change to the text.
    lblMesaj->setText(smsLengthText(mmoMesaj->toPlainText()));
    showPhoneCount();
    reviewOutdated();
}

void TfrmTopluSMSGonder::showPhoneCount()
{
    // The text as it goes out, filled for every recipient the grid lets through.
    const MessageTemplate text(mmoMesaj->toPlainText().trimmed(), placeholders());
    // Recipient rows are read only when the text has fields to fill.
    const QList<int> rows = text.fields().isEmpty() ? QList<int>() : tvAlici->recordRows();
    QStringList values;
    // One list is reused for every row: it is cleared, then filled with row i's values in field
    // order.
    lblSmsParts->setCount(phoneCount(text, rows.size(), [&](qsizetype i) {
        values.clear();
        for (const QString &field : text.fields())
            values.append(tvAlici->displayText(rows.at(i), field));
        return values;
    }));
}

void TfrmTopluSMSGonder::rbSonraGonderToggled(bool checked)
{
    // The date and its label are usable only while "Daha Sonra Gönder" is checked.
    lblSMSBaslangic->setEnabled(checked);
    edtMesajBaslangic->setEnabled(checked);
}

void TfrmTopluSMSGonder::btnOnizleClick()
{
    // Nothing is built while a send runs.
    if (isSending())
        return;
    if (const QString refusal = inputRefusal(); !refusal.isEmpty()) {
        FContext.dialogs.information(refusal);
        return;
    }
    // A fresh review is built on every press, so any earlier ticks are discarded.
    buildReview();
    FPages->setCurrentWidget(tsOnizle);
}

void TfrmTopluSMSGonder::btnGonderClick()
{
    if (isSending())
        return;
    if (const QString refusal = inputRefusal(); !refusal.isEmpty()) {
        FContext.dialogs.information(refusal);
        return;
    }
    // currentReview returns null when the rows have changed since the review was built, so a stale
    // review is not sent.
    SendReview *review = currentReview();
    if (!review) {
        // Sent without looking: the same checks, and nothing flagged goes without the operator's word.
        buildReview();
        review = tsOnizle->review();
        // An empty question means nothing is left out, and the send goes ahead without asking.
        const QString question = review->leftOutQuestion();
        if (!question.isEmpty() && !FContext.dialogs.question(question)) {
            // Declining leaves the new review shown. The operator can change ticks, and the next
            // press sends that review without asking again.
            FPages->setCurrentWidget(tsOnizle);
            return;
        }
    }
    // Only rows included at this moment go out, with the operator's ticks.
    TSMSItemList list = review->includedMessages();
    if (list.empty()) {
        FContext.dialogs.information(QStringLiteral("SMS gönderilecek kayıt bulunamadı!"));
        return;
    }
    // The text has gone out: closing no longer asks about it.
    FKeptText = mmoMesaj->toPlainText().trimmed();
    startSending(std::move(list));
}

void TfrmTopluSMSGonder::btnTestGonderClick()
{
    if (isSending())
        return;
    if (const QString refusal = inputRefusal(); !refusal.isEmpty()) {
        FContext.dialogs.information(refusal);
        return;
    }
    // The number is checked in normalised form but stored as typed.
    const QString number = edtTestGSM->text().trimmed();
    if (mobileNumber(number).isEmpty()) {
        FContext.dialogs.information(QStringLiteral(
            "Lütfen test için geçerli bir cep telefonu numarası giriniz ve tekrar deneyiniz!"));
        return;
    }
    Application::settings().setValue(TestNumberKey, number);
    // An edit still open in the grid is committed before rows are picked.
    mdtAlici->checkBrowseMode();
    // Rows are taken from the selection, else the focused row, else the first row the grid shows.
    // Only the first of them is sent.
    QList<int> rows = tvAlici->selectedDataRows();
    if (rows.isEmpty() && tvAlici->focusedRow() >= 0)
        rows.append(tvAlici->focusedRow());
    if (rows.isEmpty())
        rows = tvAlici->dataRows(true).mid(0, 1);
    if (rows.isEmpty()) {
        FContext.dialogs.information(QStringLiteral("SMS gönderilecek kayıt bulunamadı!"));
        return;
    }
    TSMSItemList list;
    // The test message skips the review and its gap flag. It goes to the test number at once, in
    // the mgHarici group, whatever delivery is chosen.
    composeMessages(rows.mid(0, 1), [&](TSMSItem item, bool) {
        item.GSM = mobileNumber(number);
        item.MesajGrubu = mgHarici;
        item.HemenGonder = true;
        item.AcceptedNote = QStringLiteral("Test");
        list.push_back(std::move(item));
    });
    pbProgress->hide();
    startSending(std::move(list));
}

void TfrmTopluSMSGonder::buildReview()
{
    // The opt-out list and recent sends are read from conSMS each time, so the review reflects
    // them as they are now. Either load may throw.
    auto review =
        std::make_unique<SendReview>(RetListesi::load(FContext.conSMS), chkTicariIleti->isChecked());
    // This must come before the rows are added, because add checks each row against these sends.
    review->setRecentSends(RecentSends::load(FContext.conSMS, QDateTime::currentDateTime()));
    {
        const WaitCursor wait;
        // The rows are remembered so currentReview can tell when the grid lets through a different
        // set or order of rows, even if the table emitted nothing.
        FReviewedRows = recipientRows();
        composeMessages(FReviewedRows, [&](TSMSItem item, bool gap) { review->add(std::move(item), gap); });
        // composeMessages shows the bar; it is hidden again once the rows are composed.
        pbProgress->hide();
    }
    tsOnizle->setReview(std::move(review));
}

SendReview *TfrmTopluSMSGonder::currentReview()
{
    // Rows that differ from the reviewed ones drop the shown review, and the caller then gets
    // null.
    if (tsOnizle->review() && FReviewedRows != recipientRows())
        reviewOutdated();
    return tsOnizle->review();
}

void TfrmTopluSMSGonder::reviewOutdated()
{
    if (tsOnizle->review())
        tsOnizle->clear();
}

void TfrmTopluSMSGonder::reject()
{
    // Closing is refused during a send by every route that ends in reject, such as Escape, not
    // only by the disabled Kapat.
    if (isSending())
        return;
    // A text that was given or has gone out is not lost by closing.
    const QString typed = mmoMesaj->toPlainText();
    // An unchanged kept text closes at once; any other text closes only if mayDiscardTypedMessage
    // allows it.
    if (typed.trimmed() == FKeptText || mayDiscardTypedMessage(FContext.dialogs, typed))
        QDialog::reject();
}

QString TfrmTopluSMSGonder::inputRefusal() const
{
    const QString mesaj = mmoMesaj->toPlainText();
    // The checks run in this order and the first failure is the one reported: phone column, text,
    // placeholders, delivery date.
    if (cbbGSM->value().isNull())
        return QStringLiteral("Lütfen cep telefonu sütununu seçiniz ve tekrar deneyiniz!");
    if (mesaj.trimmed().isEmpty())
        return QStringLiteral("Lütfen bir mesaj metni giriniz ve tekrar deneyiniz!");
    if (!SablonKontrol(mesaj))
        return QStringLiteral(
            "Mesaj metninde şablonlar doğru kullanılmamış. Lütfen mesajınızı kontrol ediniz ve "
            "tekrar deneyiniz!");
    if (rbSonraGonder->isChecked() && edtMesajBaslangic->isEmpty())
        return QStringLiteral("Lütfen mesaj teslim tarih ve saatini giriniz ve tekrar deneyiniz!");
    return {};
}

void TfrmTopluSMSGonder::startSending(TSMSItemList list)
{
    const int total = int(list.size());
    // The report string is shared by the work, which fills it, and the finished handler, which
    // reads it.
    auto report = std::make_shared<QString>();
    // The job receives conSMS's parameters rather than the connection itself, and the work
    // receives the account read now.
    FSendJob = new BackgroundJob(
        FContext.conSMS.params(),
        sendWork(std::move(list), readGatewayAccount(FContext.conSMS), FContext.gateway, oneToMany(), report),
        this);
    // The bar's range follows the job's own count, which may differ from the number of items
    // handed in.
    connect(FSendJob, &BackgroundJob::progress, this, [this](qint64 done, qint64 all) {
        pbProgress->setRange(0, int(all));
        pbProgress->setValue(int(done));
    });
    connect(FSendJob, &BackgroundJob::status, this, [this](const QString &text) {
        // Any status text from the job is shown after the counter.
        pbProgress->setFormat(text.isEmpty() ? QStringLiteral("%v / %m SMS")
                                             : QStringLiteral("%v / %m SMS - ") + text);
    });
    connect(FSendJob, &BackgroundJob::finished, this,
            [this, report](const QString &error) { sendingEnded(*report, error); });

    // The bar starts at 0 of the item count before the job reports anything.
    pbProgress->setRange(0, total);
    pbProgress->setValue(0);
    pbProgress->setFormat(QStringLiteral("%v / %m SMS"));
    pbProgress->show();
    // Gönder and Kapat are disabled. Önizle and Test Gönder stay enabled but return early while
    // FSendJob is set.
    btnGonder->setEnabled(false);
    btnKapat->setEnabled(false);
    btnIptal->setEnabled(true);
    btnIptal->show();
    FSendJob->start();
}

void TfrmTopluSMSGonder::sendingEnded(const QString &report, const QString &error)
{
    // The job is deleted later, not at once, since this handler runs from the job's own finished
    // signal.
    FSendJob->deleteLater();
    FSendJob = nullptr;
    btnIptal->hide();
    pbProgress->hide();
    // The format is reset so the next compose shows the plain counter.
    pbProgress->resetFormat();
    btnGonder->setEnabled(true);
    btnKapat->setEnabled(true);
    // An error from the job is shown instead of the report.
    if (error.isEmpty())
        FContext.dialogs.information(report);
    else
        FContext.dialogs.error(error);
    Q_EMIT sendFinished();
}

TSMSItemList TfrmTopluSMSGonder::buildMessageList()
{
    TSMSItemList list;
    // Every row the grid lets through is used, with no review and no gap check.
    composeMessages(recipientRows(), [&](TSMSItem item, bool) { list.push_back(std::move(item)); });
    return list;
}

QList<int> TfrmTopluSMSGonder::recipientRows()
{
    // An edit still open in the recipient grid is part of what goes out.
    mdtAlici->checkBrowseMode();
    return tvAlici->dataRows(true);
}

void TfrmTopluSMSGonder::composeMessages(const QList<int> &rows,
                                         const std::function<void(TSMSItem, bool)> &each)
{
    // The text is parsed once and filled for each row. The phone column and timing are also read
    // once for the whole list.
    const MessageTemplate text(mmoMesaj->toPlainText().trimmed(), placeholders());
    const QString gsmField = cbbGSM->value().toString();
    // One moment for the whole list: it is composed at once.
    const SendTiming timing{rbHemenGonder->isChecked(), edtMesajBaslangic->value().toDateTime(),
                            QDateTime::currentDateTime()};

    // The bar counts composed rows, one step per row.
    pbProgress->setRange(0, int(rows.size()));
    pbProgress->setValue(0);
    pbProgress->show();
    QStringList values;
    for (const int row : rows) {
        // Repaints at once whenever the bar's look changes.
        pbProgress->setValue(pbProgress->value() + 1);
        values.clear();
        for (const QString &field : text.fields())
            values.append(tvAlici->displayText(row, field));
        // Each message goes to the callback together with whether its filled values leave a gap.
        each(customerMessage(text, values, tvAlici->displayText(row, gsmField), timing),
             text.leavesGap(values));
    }
}

bool TfrmTopluSMSGonder::oneToMany() const
{
    // The check runs on the raw editor text. Any "{{" in it, even in an unused position, makes
    // this false.
    return !mmoMesaj->toPlainText().contains(u"{{");
}

QList<MessageTemplate::Placeholder> TfrmTopluSMSGonder::placeholders() const
{
    // Both columns must exist. Each row gives one placeholder of template text and field name, in
    // table order.
    const int field = mdtSablon->requireFieldIndex(QStringLiteral("field_name"));
    const int text = mdtSablon->requireFieldIndex(QStringLiteral("template_name"));
    QList<MessageTemplate::Placeholder> result;
    for (int row = 0; row < mdtSablon->rowCount(); ++row)
        result.append({mdtSablon->value(row, text).toString(), mdtSablon->value(row, field).toString()});
    return result;
}
