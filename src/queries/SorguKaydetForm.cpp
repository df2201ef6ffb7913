/*
 * A dialog that saves a query as a template, optionally set to run every n days at a time of day.
 * The constructor fills mdtSablon from the result's fields, and both the phone column combo and
 * the template grid draw on it. The grid puts placeholders into the message. Changes to the tick,
 * the period or the time redraw lblSonrakiCalisma through showNextRun. "&Tamam" accepts only when
 * inputRefusal finds nothing, and the caller then copies the entries into its own row through
 * writeEntry.
 */
#include "SorguKaydetForm.h"

#include "QuerySchedule.h"
#include "compose/ColumnTemplates.h"
#include "platform/Named.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LookupComboBox.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The only unit of a period the dialog offers: days.
constexpr int PeriodInDays = 1;

QSpinBox *periodEdit(QWidget *parent)
{
    auto *edit = named(new QSpinBox(parent), u"edtPeriod"_s);
    // Zero and negative periods can be entered, so that "&Tamam" refuses them with its message.
    edit->setRange(-9999, 9999);
    return edit;
}

} // namespace

TfrmSorguKaydet::TfrmSorguKaydet(Dialogs &dialogs, QWidget *AOwner, const DataSet &ADataSet)
    : QDialog(AOwner), mdtSablon(named(new MemTable(this), u"mdtSablon"_s)),
      edtSablonAdi(named(new QLineEdit(this), u"edtSablonAdi"_s)),
      chkOtomatikCalistir(named(new QCheckBox(u"Otomatik Çalıştır"_s, this), u"chkOtomatikCalistir"_s)),
      edtPeriod(periodEdit(this)), edtSaat(named(new NullableTimeEdit(this), u"edtSaat"_s)),
      mmoMesaj(named(new QPlainTextEdit(this), u"mmoMesaj"_s)),
      cbbGSM(named(new LookupComboBox(this), u"cbbGSM"_s)),
      tvSablon(new DataGrid(dialogs, u"tvSablon"_s, this)),
      btnTamam(named(new QPushButton(u"&Tamam"_s, this), u"btnTamam"_s)),
      btnVazgev(named(new QPushButton(u"&Vazgeç"_s, this), u"btnVazgev"_s)),
      lblSonrakiCalisma(named(new QLabel(this), u"lblSonrakiCalisma"_s)), FDialogs(dialogs)
{
    setObjectName(u"frmSorguKaydet"_s);
    setWindowTitle(u"Sorgu Şablonu Ekle"_s);

    auto *header = new TfrHeader(this);
    header->setCaption(u"Sorgu Şablonu Ekle"_s);
    header->setDescription(
        u"Lütfen eklemek istediğiniz sorgu şablonu bilgilerini giriniz ve &Tamam düğmesine "
        u"basınız."_s);

    edtSablonAdi->setMaxLength(50);
    // The time starts at midnight rather than empty, so it counts as entered until the operator
    // clears it.
    edtSaat->setValue(QTime(0, 0));
    edtSaat->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mmoMesaj->setMinimumSize(320, 140);

    // mdtSablon is filled first, because cbbGSM and tvSablon below take their rows from it.
    fillTemplates(ADataSet);
    // The combo's value is the field_name column while it shows display_name, so GSMField returns
    // a field name, not a caption.
    cbbGSM->fill(*mdtSablon, u"field_name"_s, u"display_name"_s);
    ColumnTemplates::show(*tvSablon, *mdtSablon, *mmoMesaj);
    tvSablon->setMinimumSize(220, 160);

    auto *period = new QHBoxLayout;
    period->addWidget(edtPeriod);
    period->addWidget(new QLabel(u"günde bir çalıştırılacak"_s, this));
    period->addStretch();

    auto *entry = new QFormLayout;
    entry->addRow(u"Sorgu Adı"_s, edtSablonAdi);
    entry->addRow(chkOtomatikCalistir);
    entry->addRow(u"Her"_s, period);
    entry->addRow(u"Saat"_s, edtSaat);
    entry->addRow(QString(), lblSonrakiCalisma);
    entry->addRow(u"Mesaj"_s, mmoMesaj);

    auto *templates = new QGroupBox(u"Kullanabileceğiniz Şablonlar"_s, this);
    auto *phone = new QFormLayout;
    phone->addRow(u"Telefon Sütunu"_s, cbbGSM);
    auto *templatesLayout = new QVBoxLayout(templates);
    templatesLayout->addLayout(phone);
    templatesLayout->addWidget(tvSablon, 1);

    auto *box = new QGroupBox(u"Şablon Bilgileri"_s, this);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->addLayout(entry, 3);
    boxLayout->addWidget(templates, 2);

    // All three schedule inputs redraw the next-run label, and the call after the connections
    // fills it once for the starting values.
    connect(chkOtomatikCalistir, &QCheckBox::stateChanged, this, &TfrmSorguKaydet::showNextRun);
    connect(edtPeriod, &QSpinBox::valueChanged, this, &TfrmSorguKaydet::showNextRun);
    connect(edtSaat, &NullableEdit::valueChanged, this, &TfrmSorguKaydet::showNextRun);
    showNextRun();

    // "&Tamam" closes only through its checks.
    connect(btnTamam, &QPushButton::clicked, this, guarded(FDialogs, this, &TfrmSorguKaydet::btnTamamClick));

    layOutBelowHeader(*this, header, box, dialogButtons(*this, btnTamam, btnVazgev));
}

void TfrmSorguKaydet::fillTemplates(const DataSet &ADataSet)
{
    // Each pair is a field name and its caption, in field order. A data set without fields leaves
    // the template table empty.
    QList<std::pair<QString, QString>> columns;
    for (const DataField &field : ADataSet.fields())
        columns.append({field.name, field.caption()});
    ColumnTemplates::fill(*mdtSablon, columns);
}

QString TfrmSorguKaydet::GSMField() const
{
    return cbbGSM->value().toString();
}

bool TfrmSorguKaydet::automaticRun() const
{
    // A check box set to the undetermined state counts as unticked.
    return chkOtomatikCalistir->checkState() == Qt::Checked;
}

void TfrmSorguKaydet::writeEntry(DataSet &qrySorguListesi, const QDateTime &now) const
{
    const bool automatic = automaticRun();
    // scheduled turns a value into null when the query is not automatic, so an unticked entry
    // stores only its name and a false flag.
    const auto scheduled = [automatic](const QVariant &value) { return automatic ? value : QVariant(); };
    qrySorguListesi.setValue(u"adi"_s, edtSablonAdi->text().trimmed());
    qrySorguListesi.setValue(u"otomatik_calistir"_s, automatic);
    qrySorguListesi.setValue(u"period"_s, scheduled(edtPeriod->value()));
    qrySorguListesi.setValue(u"period_birim"_s, scheduled(PeriodInDays));
    // A time of day is kept on the zero date of the date-time type.
    qrySorguListesi.setValue(u"saat"_s, scheduled(QDateTime(QDate(1899, 12, 30), edtSaat->value().toTime())));
    // lastRunOnSave is called even without an automatic run, and scheduled then drops its result.
    // An invalid result is stored as null, not as an invalid date-time.
    const QDateTime lastRun = lastRunOnSave(edtSaat->value().toTime(), now);
    qrySorguListesi.setValue(u"son_gonderme_tarihi"_s, scheduled(lastRun.isValid() ? lastRun : QVariant()));
    qrySorguListesi.setValue(u"mesaj"_s, scheduled(mmoMesaj->toPlainText().trimmed()));
    qrySorguListesi.setValue(u"cep_telefonu_alani"_s, scheduled(GSMField()));
}

QString TfrmSorguKaydet::inputRefusal() const
{
    // The checks stop at the first failure, so only one message shows at a time. A name is
    // required whether or not the run is automatic.
    if (edtSablonAdi->text().trimmed().isEmpty())
        return u"Lütfen bir sorgu adı giriniz ve tekrar deneyiniz!"_s;
    // Without an automatic run, the period, time and phone column are not checked, since
    // writeEntry stores them as null.
    if (!automaticRun())
        return {};
    if (edtPeriod->value() <= 0)
        return u"Lütfen kaç günde bir çalıştırılacağını giriniz ve tekrar deneyiniz!"_s;
    if (edtSaat->isEmpty())
        return u"Lütfen mesajın gönderileceği saati giriniz ve tekrar deneyiniz!"_s;
    if (GSMField().isEmpty())
        return u"Lütfen cep telefonu alanını seçiniz ve tekrar deneyiniz!"_s;
    return {};
}

void TfrmSorguKaydet::btnTamamClick()
{
    // A refusal is shown and the dialog stays open, so accept is reached only when every check
    // passes.
    if (const QString refusal = inputRefusal(); !refusal.isEmpty()) {
        FDialogs.information(refusal);
        return;
    }
    accept();
}

void TfrmSorguKaydet::showNextRun()
{
    // The label stays empty until the schedule is complete: ticked, with a period above zero and a
    // time entered.
    const bool shown = automaticRun() && edtPeriod->value() > 0 && !edtSaat->isEmpty();
    // now is read on every change, so the label reflects the moment of the last edit, not the
    // moment the dialog is saved.
    const QDateTime now = QDateTime::currentDateTime();
    const QTime saat = edtSaat->value().toTime();
    lblSonrakiCalisma->setText(shown ? nextRunText(lastRunOnSave(saat, now), edtPeriod->value(), saat, now)
                                     : QString());
}
