#include "TopluSMSGonderForm.h"

#include "ColumnTemplates.h"
#include "SendReport.h"
#include "SmsLength.h"
#include "gateway/SMSAyarlari.h"
#include "platform/BackgroundJob.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/WaitCursor.h"
#include "shell/HeaderFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmTopluSMSGonder::TfrmTopluSMSGonder(const FrameContext &context, QWidget *AOwner, const DataSet &ADataSet,
                                       const DataGrid *ATableView, const QString &AGSMFieldName,
                                       const QString &AMesaj)
    : QDialog(AOwner), FContext(context),
      mdtAlici(named(new MemTable(this), QStringLiteral("mdtAlici"))),
      mdtSablon(named(new MemTable(this), QStringLiteral("mdtSablon"))),
      cxTabSheet1(named(new QWidget(this), QStringLiteral("cxTabSheet1"))),
      tsAliciListesi(named(new QWidget(this), QStringLiteral("tsAliciListesi"))),
      tvAlici(new DataGrid(context.dialogs, QStringLiteral("tvAlici"), tsAliciListesi)),
      pbProgress(named(new QProgressBar(this), QStringLiteral("pbProgress"))),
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
    mdtAlici->setCells(ADataSet.cells());

    tvAlici->setDataSet(mdtAlici);
    if (ATableView) {
        tvAlici->copySettingsFrom(*ATableView);
    } else {
        tvAlici->addColumnsForFields();
        tvAlici->fitColumnsToContents();
    }
    tvAlici->setReadOnly(false);

    buildSmsTab(cxTabSheet1);
    fillPlaceholders();
    if (!AGSMFieldName.isEmpty())
        cbbGSM->setValue(AGSMFieldName);
    // The counter replaces the plain caption only once there is a text.
    if (!AMesaj.isEmpty())
        mmoMesaj->setPlainText(AMesaj);

    auto *header = new TfrHeader(this);
    header->setCaption(QStringLiteral("SMS Gönder"));
    header->setDescription(QStringLiteral("Lütfen SMS bilgilerini giriniz ve Gönder düğmesine basınız."));

    auto *recipients = new QVBoxLayout(tsAliciListesi);
    recipients->addWidget(tvAlici);

    auto *pages = new QTabWidget(this);
    pages->addTab(cxTabSheet1, QStringLiteral("SMS Parametreleri"));
    pages->addTab(tsAliciListesi, QStringLiteral("Alıcı Listesi"));

    // The bar keeps its place while hidden, so that showing it in the middle of a send moves nothing.
    QSizePolicy keepPlace = pbProgress->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    pbProgress->setSizePolicy(keepPlace);
    pbProgress->hide();
    // Enter belongs to the editors; a send takes a press of its own.
    btnGonder->setAutoDefault(false);
    btnKapat->setAutoDefault(false);
    btnIptal->setAutoDefault(false);
    btnIptal->hide();
    connect(btnGonder, &QPushButton::clicked, this, &TfrmTopluSMSGonder::btnGonderClick);
    connect(btnIptal, &QPushButton::clicked, this, [this] {
        btnIptal->setEnabled(false);
        if (FSendJob)
            FSendJob->cancel();
    });
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pbProgress, 1);
    buttons->addSpacing(12);
    buttons->addWidget(btnGonder);
    buttons->addWidget(btnIptal);
    buttons->addWidget(btnKapat);

    QVBoxLayout *body = bodyBelowHeader(*this, header);
    body->addWidget(pages, 1);
    body->addLayout(buttons);
    resize(760, 560);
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

    lblMesaj = named(new QLabel(QStringLiteral("Mesaj Metni"), page), QStringLiteral("lblMesaj"));
    QFont bold = lblMesaj->font();
    bold.setBold(true);
    lblMesaj->setFont(bold);
    mmoMesaj = named(new QPlainTextEdit(page), QStringLiteral("mmoMesaj"));
    connect(mmoMesaj, &QPlainTextEdit::textChanged, this, &TfrmTopluSMSGonder::mmoMesajChange);

    tvSablon = new DataGrid(FContext.dialogs, QStringLiteral("tvSablon"), page);
    ColumnTemplates::show(*tvSablon, *mdtSablon, *mmoMesaj);

    auto *phone = new QHBoxLayout;
    phone->addWidget(lblGSM);
    phone->addWidget(cbbGSM);
    phone->addStretch();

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

    auto *templates = new QGroupBox(QStringLiteral("Kullanabileceğiniz Şablonlar"), page);
    auto *templatesLayout = new QVBoxLayout(templates);
    templatesLayout->addWidget(tvSablon);

    auto *texts = new QHBoxLayout;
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
        if (!column.options.testFlag(GridColumn::NotCustomisable))
            columns.append({column.field, column.caption});
    }
    ColumnTemplates::fill(*mdtSablon, columns);
    cbbGSM->fill(*mdtSablon, QStringLiteral("field_name"), QStringLiteral("display_name"));
}

bool TfrmTopluSMSGonder::SablonKontrol(const QString &AMesaj)
{
    return MessageTemplate::isWellFormed(AMesaj);
}

void TfrmTopluSMSGonder::mmoMesajChange()
{
    const SmsLength length = smsLength(mmoMesaj->toPlainText());
    lblMesaj->setText(QStringLiteral("Mesaj Metni (%1/%2 - %3 mesaj)")
                          .arg(length.characters)
                          .arg(kSmsLength)
                          .arg(length.messages));
}

void TfrmTopluSMSGonder::rbSonraGonderToggled(bool checked)
{
    lblSMSBaslangic->setEnabled(checked);
    edtMesajBaslangic->setEnabled(checked);
}

void TfrmTopluSMSGonder::btnGonderClick()
{
    if (isSending())
        return;
    if (const QString refusal = inputRefusal(); !refusal.isEmpty()) {
        FContext.dialogs.information(refusal);
        return;
    }
    TSMSItemList list;
    {
        const WaitCursor wait;
        list = buildMessageList();
    }
    if (list.empty()) {
        pbProgress->hide();
        FContext.dialogs.information(QStringLiteral("SMS gönderilecek kayıt bulunamadı!"));
        return;
    }
    startSending(std::move(list));
}

void TfrmTopluSMSGonder::reject()
{
    if (!isSending())
        QDialog::reject();
}

QString TfrmTopluSMSGonder::inputRefusal() const
{
    const QString mesaj = mmoMesaj->toPlainText();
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
    auto report = std::make_shared<QString>();
    FSendJob = new BackgroundJob(
        FContext.conSMS.params(),
        [list = std::move(list), account = readGatewayAccount(FContext.conSMS), gateway = FContext.gateway,
         oneToMany = oneToMany(), report](Connection &connection, JobControl &control) {
            *report = sendReport(TSMSGonder(connection, account, gateway).send(list, oneToMany, &control));
        },
        this);
    connect(FSendJob, &BackgroundJob::progress, this, [this](qint64 done, qint64 all) {
        pbProgress->setRange(0, int(all));
        pbProgress->setValue(int(done));
    });
    connect(FSendJob, &BackgroundJob::finished, this,
            [this, report](const QString &error) { sendingEnded(*report, error); });

    pbProgress->setRange(0, total);
    pbProgress->setValue(0);
    pbProgress->setFormat(QStringLiteral("%v / %m SMS"));
    pbProgress->show();
    btnGonder->setEnabled(false);
    btnKapat->setEnabled(false);
    btnIptal->setEnabled(true);
    btnIptal->show();
    FSendJob->start();
}

void TfrmTopluSMSGonder::sendingEnded(const QString &report, const QString &error)
{
    FSendJob->deleteLater();
    FSendJob = nullptr;
    btnIptal->hide();
    pbProgress->hide();
    pbProgress->resetFormat();
    btnGonder->setEnabled(true);
    btnKapat->setEnabled(true);
    if (error.isEmpty())
        FContext.dialogs.information(report);
    else
        FContext.dialogs.error(error);
    Q_EMIT sendFinished();
}

TSMSItemList TfrmTopluSMSGonder::buildMessageList()
{
    // An edit still open in the recipient grid is part of what goes out.
    mdtAlici->checkBrowseMode();
    const MessageTemplate text(mmoMesaj->toPlainText().trimmed(), placeholders());
    const QString gsmField = cbbGSM->value().toString();
    // One moment for the whole list: it is composed at once.
    const SendTiming timing{rbHemenGonder->isChecked(), edtMesajBaslangic->value().toDateTime(),
                            QDateTime::currentDateTime()};

    const QList<int> rows = tvAlici->dataRows(true);
    pbProgress->setRange(0, int(rows.size()));
    pbProgress->setValue(0);
    pbProgress->show();
    TSMSItemList list;
    list.reserve(size_t(rows.size()));
    QStringList values;
    for (const int row : rows) {
        // Repaints at once whenever the bar's look changes.
        pbProgress->setValue(pbProgress->value() + 1);
        values.clear();
        for (const QString &field : text.fields())
            values.append(tvAlici->displayText(row, field));
        list.push_back(customerMessage(text, values, tvAlici->displayText(row, gsmField), timing));
    }
    return list;
}

bool TfrmTopluSMSGonder::oneToMany() const
{
    return !mmoMesaj->toPlainText().contains(u"{{");
}

QList<MessageTemplate::Placeholder> TfrmTopluSMSGonder::placeholders() const
{
    const int field = mdtSablon->requireFieldIndex(QStringLiteral("field_name"));
    const int text = mdtSablon->requireFieldIndex(QStringLiteral("template_name"));
    QList<MessageTemplate::Placeholder> result;
    for (int row = 0; row < mdtSablon->rowCount(); ++row)
        result.append({mdtSablon->value(row, text).toString(), mdtSablon->value(row, field).toString()});
    return result;
}

