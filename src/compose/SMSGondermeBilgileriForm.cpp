#include "SMSGondermeBilgileriForm.h"

#include "SablonListesiForm.h"
#include "platform/Named.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "shell/HeaderFrame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmSMSGondermeBilgileri::TfrmSMSGondermeBilgileri(Dialogs &dialogs, bool AEditorGoster, QWidget *parent)
    : QDialog(parent), header(new TfrHeader(this)),
      rbHemenGonder(
          named(new QRadioButton(QStringLiteral("Hemen Gönder"), this), QStringLiteral("rbHemenGonder"))),
      rbSonraGonder(named(new QRadioButton(QStringLiteral("Daha Sonra Gönder"), this),
                          QStringLiteral("rbSonraGonder"))),
      lblSMSBaslangic(named(new QLabel(QStringLiteral("Teslim Tarih ve Saati"), this),
                            QStringLiteral("lblSMSBaslangic"))),
      edtMesajBaslangic(named(new NullableDateTimeEdit(this), QStringLiteral("edtMesajBaslangic"))),
      lblMusteriMesaj(
          named(new QLabel(QStringLiteral("Mesaj Metni (0/160)"), this), QStringLiteral("lblMusteriMesaj"))),
      mmoMusteriMesaj(named(new QPlainTextEdit(this), QStringLiteral("mmoMusteriMesaj"))),
      btnSablon(named(new QPushButton(QStringLiteral("&Şablon"), this), QStringLiteral("btnSablon"))),
      btnOnizle(named(new QPushButton(QStringLiteral("Önizle"), this), QStringLiteral("btnOnizle"))),
      btnTamam(named(new QPushButton(QStringLiteral("&Tamam"), this), QStringLiteral("btnTamam"))),
      btnVazgec(named(new QPushButton(QStringLiteral("&Vazgeç"), this), QStringLiteral("btnVazgec"))),
      FDialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSMSGondermeBilgileri"));
    setWindowTitle(QStringLiteral("Mesaj Bilgileri"));
    setMinimumWidth(460);

    header->setCaption(QStringLiteral("Mesaj Gönder"));
    header->setDescription(
        QStringLiteral("Lütfen mesaj göndermek için gerekli bilgileri giriniz ve &Tamam düğmesine basınız."));

    rbHemenGonder->setChecked(true);
    lblSMSBaslangic->setEnabled(false);
    lblSMSBaslangic->setBuddy(edtMesajBaslangic);
    edtMesajBaslangic->setEnabled(false);
    // Going back to "Hemen Gönder" keeps the entered time; the caller ignores it then.
    connect(rbSonraGonder, &QRadioButton::toggled, this, [this](bool later) {
        lblSMSBaslangic->setEnabled(later);
        edtMesajBaslangic->setEnabled(later);
    });

    QFont bold = lblMusteriMesaj->font();
    bold.setBold(true);
    lblMusteriMesaj->setFont(bold);
    lblMusteriMesaj->setBuddy(mmoMusteriMesaj);
    mmoMusteriMesaj->setTabChangesFocus(true);

    auto *time = new QGroupBox(QStringLiteral("Zaman Ayarları"), this);
    auto *timeLayout = new QGridLayout(time);
    timeLayout->addWidget(rbHemenGonder, 0, 0, 1, 2);
    timeLayout->addWidget(rbSonraGonder, 1, 0, 1, 2);
    timeLayout->addWidget(lblSMSBaslangic, 2, 0);
    timeLayout->addWidget(edtMesajBaslangic, 2, 1, Qt::AlignLeft);
    timeLayout->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSablon);
    buttons->addStretch();
    buttons->addWidget(btnOnizle);
    buttons->addWidget(btnTamam);
    buttons->addWidget(btnVazgec);
    btnTamam->setDefault(true);
    btnOnizle->setAutoDefault(false);
    btnOnizle->hide();
    connect(btnSablon, &QPushButton::clicked, this, &TfrmSMSGondermeBilgileri::btnSablonClick);
    connect(btnTamam, &QPushButton::clicked, this, &TfrmSMSGondermeBilgileri::btnTamamClick);
    connect(btnOnizle, &QPushButton::clicked, this, &TfrmSMSGondermeBilgileri::btnOnizleClick);
    connect(btnVazgec, &QPushButton::clicked, this, &QDialog::reject);

    QVBoxLayout *body = bodyBelowHeader(*this, header);
    body->addWidget(time);
    body->addWidget(lblMusteriMesaj);
    body->addWidget(mmoMusteriMesaj, 1);
    body->addLayout(buttons);

    setEditorGoster(AEditorGoster);
}

void TfrmSMSGondermeBilgileri::setEditorGoster(bool value)
{
    FEditorGoster = value;
    lblMusteriMesaj->setVisible(value);
    mmoMusteriMesaj->setVisible(value);
    // The dialog takes the height its contents need, with or without the editor; the layouts learn of
    // the change first.
    layout()->activate();
    adjustSize();
}

bool TfrmSMSGondermeBilgileri::IsTemplateUsed() const
{
    return mmoMusteriMesaj->toPlainText().contains(u"{{");
}

void TfrmSMSGondermeBilgileri::btnSablonClick()
{
    // Owned by this dialog, so it stays usable while the dialog is modal.
    (new TfrmSMSSablon(this))->show();
}

void TfrmSMSGondermeBilgileri::setPreview(std::function<bool()> preview)
{
    FPreview = std::move(preview);
    btnOnizle->setVisible(bool(FPreview));
}

void TfrmSMSGondermeBilgileri::btnTamamClick()
{
    if (inputComplete())
        accept();
}

void TfrmSMSGondermeBilgileri::btnOnizleClick()
{
    if (inputComplete() && FPreview())
        accept();
}

bool TfrmSMSGondermeBilgileri::inputComplete()
{
    if (rbSonraGonder->isChecked() && edtMesajBaslangic->isEmpty()) {
        FDialogs.information(
            QStringLiteral("Lütfen mesajın teslim edileceği tarih ve saati giriniz ve tekrar deneyiniz!"));
        edtMesajBaslangic->setFocus();
        return false;
    }
    if (FEditorGoster && mmoMusteriMesaj->toPlainText().trimmed().isEmpty()) {
        FDialogs.information(QStringLiteral("Lütfen gönderilecek mesajı giriniz ve tekrar deneyiniz!"));
        mmoMusteriMesaj->setFocus();
        return false;
    }
    return true;
}
