/*
 * Edits the single gateway account row of tbKSNSMSAyarlari on the SMS connection. Four line edits
 * are bound to columns of that row through one binder; the binder's unsaved-changes signal drives
 * whether save and cancel can be pressed. Saving commits the binder, then posts the query.
 * Cancelling drops the binder's edit, then reads the row again.
 */
#include "SMSAyarlariFrame.h"

#include "AdminSql.h"
#include "platform/Named.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataBinder.h"
#include "shell/SettingsBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *lineEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(180);
    return edit;
}

QLabel *label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    shown->setBuddy(buddy);
    return shown;
}

} // namespace

TfrSMSAyarlari::TfrSMSAyarlari(const FrameContext &context, QWidget *parent)
    : QWidget(parent), qrySMSAyarlari(new QueryDataSet(context.conSMS, this))
{
    setObjectName(QStringLiteral("frSMSAyarlari"));
    qrySMSAyarlari->setObjectName(QStringLiteral("qrySMSAyarlari"));
    qrySMSAyarlari->setSql(AdminSql::gatewayAccount());
    // Names the table and key column that posted changes are written to.
    qrySMSAyarlari->setUpdateTable(QStringLiteral("tbKSNSMSAyarlari"), QStringLiteral("id"));

    auto *box = new QGroupBox(QStringLiteral("SMS Ayarları"), this);
    edtKullaniciAdi = lineEdit(QStringLiteral("edtKullaniciAdi"), 50, box);
    // The limit of 255 matches the widened parola column; the other edits stop at 50.
    edtParola = lineEdit(QStringLiteral("edtParola"), 255, box);
    edtParola->setEchoMode(QLineEdit::Password);
    edtKampanyaKodu = lineEdit(QStringLiteral("edtKampanyaKodu"), 50, box);
    edtJobId = lineEdit(QStringLiteral("edtJobId"), 50, box);
    btnSMSAyarlarKaydet = new QPushButton(QStringLiteral("&Kaydet"), box);
    btnSMSAyarlarKaydet->setObjectName(QStringLiteral("btnSMSAyarlarKaydet"));
    btnSMSAyarlarVazgec = new QPushButton(QStringLiteral("&Vazgeç"), box);
    btnSMSAyarlarVazgec->setObjectName(QStringLiteral("btnSMSAyarlarVazgec"));

    auto *grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Kullanıcı Adı"), edtKullaniciAdi, box), 0, 0);
    grid->addWidget(edtKullaniciAdi, 0, 1);
    grid->addWidget(label(QStringLiteral("Parola"), edtParola, box), 0, 2);
    grid->addWidget(edtParola, 0, 3);
    grid->addWidget(label(QStringLiteral("Kampanya Adı"), edtKampanyaKodu, box), 1, 0);
    grid->addWidget(edtKampanyaKodu, 1, 1);
    grid->addWidget(label(QStringLiteral("Job Id"), edtJobId, box), 1, 2);
    grid->addWidget(edtJobId, 1, 3);
    // The label column of the right-hand pair is at least 60 pixels wide, which keeps it apart
    // from the left-hand edits.
    grid->setColumnMinimumWidth(2, 60);
    placeSettingsBox(*this, box, grid, btnSMSAyarlarKaydet, btnSMSAyarlarVazgec);

    // The row is read before the edits are bound to it.
    qrySMSAyarlari->open();

    FBinder = new DataBinder(*qrySMSAyarlari, this);
    FBinder->setObjectName(QStringLiteral("dsSMSAyarlari"));
    // The single row: the first entry into an empty table appends it.
    FBinder->setAppendWhenEmpty(true);
    using WriteMode = DataBinder::WriteMode;
    FBinder->bind(edtKullaniciAdi, QStringLiteral("kullanici_adi"), WriteMode::Immediate);
    FBinder->bind(edtParola, QStringLiteral("parola"), WriteMode::Immediate);
    // edtKampanyaKodu writes kanal_kodu and edtJobId writes developer; the edit names do not match
    // the column names.
    FBinder->bind(edtKampanyaKodu, QStringLiteral("kanal_kodu"), WriteMode::Immediate);
    FBinder->bind(edtJobId, QStringLiteral("developer"), WriteMode::Immediate);

    connect(FBinder, &DataBinder::unsavedChangesChanged, this, &TfrSMSAyarlari::dsSMSAyarlariDataChange);
    connect(btnSMSAyarlarKaydet, &QPushButton::clicked, this, &TfrSMSAyarlari::btnSMSAyarlarKaydetClick);
    connect(btnSMSAyarlarVazgec, &QPushButton::clicked, this, &TfrSMSAyarlari::btnSMSAyarlarVazgecClick);
    // Called once by hand so the buttons match the binder's state before any change arrives.
    dsSMSAyarlariDataChange();
}

void TfrSMSAyarlari::btnSMSAyarlarKaydetClick()
{
    // Commit comes first so that any value still held by the binder is in the row when the query
    // posts it.
    FBinder->commit();
    qrySMSAyarlari->post();
}

void TfrSMSAyarlari::btnSMSAyarlarVazgecClick()
{
    // The edit is dropped, then the stored row is read again.
    FBinder->cancel();
    // Reading again makes the edits show the stored values, not the dropped ones.
    qrySMSAyarlari->refresh();
}

void TfrSMSAyarlari::dsSMSAyarlariDataChange()
{
    // Both buttons follow this one flag, so they are never enabled apart.
    const bool unsaved = FBinder->hasUnsavedChanges();
    btnSMSAyarlarKaydet->setEnabled(unsaved);
    btnSMSAyarlarVazgec->setEnabled(unsaved);
}
