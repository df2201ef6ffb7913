/*
 * Asks for a delivery time and, optionally, a message text. It keeps two labels under the editor
 * current as the text changes. setTemplates swaps in the caller's placeholders and counter, then
 * recounts at once. "&Tamam" and "Önizle" both pass through inputComplete, which checks the time,
 * then the text, then the placeholders, and stops at the first failure. reject asks before a typed
 * text is thrown away. One template window, kept in a QPointer, writes into this dialog's editor.
 */
#include "SMSGondermeBilgileriForm.h"

#include "MessageTemplate.h"
#include "PhoneCountLabel.h"
#include "SablonListesiForm.h"
#include "SmsLength.h"
#include "TypedMessage.h"
#include "platform/Named.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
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
      lblMusteriSmsParts(named(new PhoneCountLabel(this), QStringLiteral("lblMusteriSmsParts"))),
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

    // "Hemen Gönder" starts checked, so the time label and editor start disabled to match. The
    // toggled handler keeps them in step from then on.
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
    connect(mmoMusteriMesaj, &QPlainTextEdit::textChanged, this,
            &TfrmSMSGondermeBilgileri::mmoMusteriMesajChange);
    // Run once so the labels show the empty text's counts before anything is typed.
    mmoMusteriMesajChange();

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
    // Enter outside the editor triggers "&Tamam". "Önizle" is not auto-default and stays hidden
    // until setPreview gives it a callable.
    btnTamam->setDefault(true);
    btnOnizle->setAutoDefault(false);
    btnOnizle->hide();
    connect(btnSablon, &QPushButton::clicked, this,
            guarded(FDialogs, this, &TfrmSMSGondermeBilgileri::btnSablonClick));
    connect(btnTamam, &QPushButton::clicked, this,
            guarded(FDialogs, this, &TfrmSMSGondermeBilgileri::btnTamamClick));
    connect(btnOnizle, &QPushButton::clicked, this,
            guarded(FDialogs, this, &TfrmSMSGondermeBilgileri::btnOnizleClick));
    // Goes to the reject override, so the question about a typed message applies here as well as
    // to Escape and the close box.
    connect(btnVazgec, &QPushButton::clicked, this, &QDialog::reject);

    QVBoxLayout *body = bodyBelowHeader(*this, header);
    body->addWidget(time);
    body->addWidget(lblMusteriMesaj);
    body->addWidget(mmoMusteriMesaj, 1);
    body->addWidget(lblMusteriSmsParts);
    body->addLayout(buttons);

    // Called last: setEditorGoster calls layout()->activate(), which needs the layout that
    // bodyBelowHeader installs.
    setEditorGoster(AEditorGoster);
}

void TfrmSMSGondermeBilgileri::setEditorGoster(bool value)
{
    FEditorGoster = value;
    lblMusteriMesaj->setVisible(value);
    lblMusteriSmsParts->setVisible(value);
    mmoMusteriMesaj->setVisible(value);
    // The dialog takes the height its contents need, with or without the editor; the layouts learn of
    // the change first.
    layout()->activate();
    adjustSize();
}

bool TfrmSMSGondermeBilgileri::IsTemplateUsed() const
{
    // Any "{{" counts, even one that is never closed.
    return mmoMusteriMesaj->toPlainText().contains(u"{{");
}

void TfrmSMSGondermeBilgileri::setTemplates(QList<MessagePlaceholder> templates,
                                            std::function<PhoneCount(const QString &)> count)
{
    FTemplates = std::move(templates);
    FCount = std::move(count);
    // The label is recounted with the new counter, without waiting for the next edit.
    mmoMusteriMesajChange();
}

TfrmSMSSablon *TfrmSMSGondermeBilgileri::templateWindow() const
{
    return FSablon;
}

void TfrmSMSGondermeBilgileri::btnSablonClick()
{
    // One window, owned by this dialog so that it stays usable while the dialog is modal; it writes into
    // this dialog's message whatever has the focus.
    if (!FSablon)
        FSablon = new TfrmSMSSablon(this, FTemplates, mmoMusteriMesaj);
    FSablon->show();
    FSablon->raise();
    FSablon->activateWindow();
}

void TfrmSMSGondermeBilgileri::mmoMusteriMesajChange()
{
    const QString text = mmoMusteriMesaj->toPlainText();
    // An empty text shows the fixed "(0/160)" caption; any other text gets smsLengthText's count.
    lblMusteriMesaj->setText(text.isEmpty() ? QStringLiteral("Mesaj Metni (0/160)") : smsLengthText(text));
    // Counted on the trimmed text, so leading and trailing blanks add nothing. Without a counter
    // from setTemplates, the raw text is counted directly.
    lblMusteriSmsParts->setCount(FCount ? FCount(text.trimmed()) : PhoneCount{smsParts(text.trimmed())});
}

void TfrmSMSGondermeBilgileri::reject()
{
    // With the editor hidden, no text can be lost, so the dialog closes without asking.
    if (!FEditorGoster || mayDiscardTypedMessage(FDialogs, mmoMusteriMesaj->toPlainText()))
        QDialog::reject();
}

void TfrmSMSGondermeBilgileri::setPreview(std::function<bool()> preview)
{
    FPreview = std::move(preview);
    // An empty function hides the button again.
    btnOnizle->setVisible(bool(FPreview));
}

void TfrmSMSGondermeBilgileri::btnTamamClick()
{
    if (inputComplete())
        accept();
}

void TfrmSMSGondermeBilgileri::btnOnizleClick()
{
    // The preview runs only after the same checks as "&Tamam". If it returns false, the dialog
    // stays open.
    if (inputComplete() && FPreview())
        accept();
}

bool TfrmSMSGondermeBilgileri::inputComplete()
{
    // The time is required only for a later delivery; with "Hemen Gönder" an empty time passes.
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
    // Placeholders are checked only with the editor shown and a counter set by setTemplates.
    if (const QString refusal = templateRefusal(); FEditorGoster && FCount && !refusal.isEmpty()) {
        FDialogs.information(refusal);
        mmoMusteriMesaj->setFocus();
        return false;
    }
    return true;
}

QString TfrmSMSGondermeBilgileri::templateRefusal() const
{
    const QString text = mmoMusteriMesaj->toPlainText();
    // A text that is not well formed is refused before its placeholders are compared.
    if (!MessageTemplate::isWellFormed(text))
        return QStringLiteral(
            "Mesaj metninde şablonlar doğru kullanılmamış. Lütfen mesajınızı kontrol ediniz ve "
            "tekrar deneyiniz!");
    QStringList known;
    // Known placeholders are compared by their full text, such as "{{Adı}}". firstUnknown ignores
    // letter case.
    for (const MessagePlaceholder &placeholder : FTemplates)
        known << placeholder.text;
    const QString unknown = MessageTemplate::firstUnknown(text, known);
    if (unknown.isEmpty())
        return {};
    // With {{Tarih}} in the text and only {{Adı}} known, the message names {{Tarih}} and lists
    // "{{Adı}}".
    return QStringLiteral(
               "Mesaj metnindeki %1 şablonu bu listede doldurulamaz; kullanabileceğiniz şablonlar: "
               "%2. Lütfen mesajınızı kontrol ediniz ve tekrar deneyiniz!")
        .arg(unknown, known.join(QStringLiteral(", ")));
}
