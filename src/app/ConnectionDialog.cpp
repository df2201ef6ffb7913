/*
 * Builds the connection dialog's form from the starting ConnectionParams and turns the entries
 * back into parameters for Connection::open. For SQL Server, a server written "host,port" is split
 * into the Sunucu and Port fields on the way in, and enteredParams joins them again; for SQLite
 * the server text stays whole and the login and port fields are disabled. btnBaglanClick opens
 * FConnection with enteredParams and accepts only when open throws no Error; otherwise the message
 * goes to lblHata. Fields the form does not show are copied from the start parameters.
 */
#include "ConnectionDialog.h"

#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/ui/WaitCursor.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Only Sqlite is named SQLite; any other provider value is shown as SQL Server.
QString providerName(Provider provider)
{
    return provider == Provider::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("SQL Server");
}

// The combo starts with `text` as its only item, or with no item when it is empty; NoInsert keeps
// typed text out of the item list.
QComboBox *editableCombo(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *combo = named(new QComboBox(parent), objectName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (!text.isEmpty())
        combo->addItem(text);
    combo->setCurrentText(text);
    return combo;
}

struct ServerAndPort
{
    QString server;
    QString port;
};

// A SQL Server instance written "host,port" split into its host and port; without a port, the text and an
// empty port.
ServerAndPort splitServerPort(const QString &server)
{
    // Built once. " db01 , 1433 " gives host "db01" and port "1433"; "db01,123456" has six digits,
    // so there is no match and the whole trimmed text is the host.
    static const QRegularExpression withPort(QStringLiteral("^(.*\\S)\\s*,\\s*(\\d{1,5})$"));
    const QRegularExpressionMatch match = withPort.match(server.trimmed());
    if (!match.hasMatch())
        return {server.trimmed(), {}};
    return {match.captured(1), match.captured(2)};
}

// The reverse of splitServerPort: " db01 " and "1433" give "db01,1433"; an empty port leaves only
// the trimmed host.
QString joinServerPort(const QString &server, const QString &port)
{
    const QString host = server.trimmed();
    const QString number = port.trimmed();
    if (number.isEmpty())
        return host;
    return host + u',' + number;
}

} // namespace

TConnectDialog::TConnectDialog(Connection &connection, const ConnectionParams &start, QWidget *parent)
    : QDialog(parent), FConnection(connection), FStart(start)
{
    setObjectName(QStringLiteral("condlgProgram"));
    setWindowTitle(QStringLiteral("Bağlantı"));
    setMinimumWidth(440);

    auto *header = new TfrHeader(this);
    header->setCaption(QStringLiteral("Bağlantı"));
    header->setDescription(
        QStringLiteral("Lütfen veri tabanı bağlantı bilgilerini giriniz ve Bağlan düğmesine basınız."));

    // Only a SQL Server instance is split; an SQLite server text keeps any comma it has.
    const bool sqlServer = start.provider == Provider::SqlServer;
    const ServerAndPort server = sqlServer ? splitServerPort(start.server) : ServerAndPort{start.server, {}};

    cbbProvider = named(new QComboBox(this), QStringLiteral("cbbProvider"));
    for (const Provider provider : {Provider::SqlServer, Provider::Sqlite})
        cbbProvider->addItem(providerName(provider), int(provider));
    // A provider missing from the list makes findData return -1, which leaves the combo with no
    // current item.
    cbbProvider->setCurrentIndex(cbbProvider->findData(int(start.provider)));
    // Stays read-only unless allowProviderChoice is called.
    cbbProvider->setEnabled(false);
    cbbSunucu = editableCombo(QStringLiteral("cbbSunucu"), server.server, this);
    edtKullaniciAdi = named(new QLineEdit(this), QStringLiteral("edtKullaniciAdi"));
    edtKullaniciAdi->setText(start.user);
    edtParola = named(new QLineEdit(this), QStringLiteral("edtParola"));
    edtParola->setEchoMode(QLineEdit::Password);
    cbbDatabase = editableCombo(QStringLiteral("cbbDatabase"), start.database, this);
    edtPort = named(new QLineEdit(this), QStringLiteral("edtPort"));
    // QIntValidator accepts an empty field as intermediate input, so the port may stay blank;
    // joinServerPort then leaves it out.
    edtPort->setValidator(new QIntValidator(1, 65535, edtPort));
    edtPort->setText(server.port);
    // Called once before the signal is connected, so the login fields match the starting provider.
    providerChanged();
    connect(cbbProvider, &QComboBox::currentIndexChanged, this, &TConnectDialog::providerChanged);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Provider"), cbbProvider);
    form->addRow(QStringLiteral("Sunucu"), cbbSunucu);
    form->addRow(QStringLiteral("Kullanıcı Adı"), edtKullaniciAdi);
    form->addRow(QStringLiteral("Parola"), edtParola);
    form->addRow(QStringLiteral("Database"), cbbDatabase);
    form->addRow(QStringLiteral("Port"), edtPort);

    lblHata = new QLabel(this);
    lblHata->setObjectName(QStringLiteral("lblHata"));
    lblHata->setTextFormat(Qt::PlainText);
    lblHata->setWordWrap(true);
    // Selectable so the operator can copy the driver's message.
    lblHata->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblHata->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblHata->hide();

    btnBaglan = named(new QPushButton(QStringLiteral("Bağlan"), this), QStringLiteral("btnBaglan"));
    btnVazgec = named(new QPushButton(QStringLiteral("Vazgeç"), this), QStringLiteral("btnVazgec"));
    QDialogButtonBox *buttons = dialogButtons(*this, btnBaglan, btnVazgec);
    // Bağlan closes the dialog only through btnBaglanClick, when the connection is open.
    connect(btnBaglan, &QPushButton::clicked, this, &TConnectDialog::btnBaglanClick);

    QVBoxLayout *body = bodyBelowHeader(*this, header);
    body->addLayout(form);
    body->addWidget(lblHata);
    body->addStretch();
    body->addWidget(buttons);

    (sqlServer && !server.server.isEmpty() ? static_cast<QWidget *>(edtParola) : cbbSunucu)->setFocus();
}

void TConnectDialog::allowProviderChoice()
{
    cbbProvider->setEnabled(true);
}

Provider TConnectDialog::chosenProvider() const
{
    return Provider(cbbProvider->currentData().toInt());
}

void TConnectDialog::providerChanged()
{
    const bool sqlServer = chosenProvider() == Provider::SqlServer;
    for (QWidget *login : {static_cast<QWidget *>(edtKullaniciAdi), static_cast<QWidget *>(edtParola),
                           static_cast<QWidget *>(edtPort)})
        login->setEnabled(sqlServer);
}

ConnectionParams TConnectDialog::enteredParams() const
{
    // Starting from FStart keeps fields the form does not show, such as the home folder.
    ConnectionParams params = FStart;
    params.provider = chosenProvider();
    const bool sqlServer = params.provider == Provider::SqlServer;
    params.server = sqlServer ? joinServerPort(cbbSunucu->currentText(), edtPort->text())
                              : cbbSunucu->currentText().trimmed();
    // For SQLite the disabled login fields are ignored, and the start's user and password pass
    // through unchanged.
    params.user = sqlServer ? edtKullaniciAdi->text() : FStart.user;
    params.password = sqlServer ? edtParola->text() : FStart.password;
    params.database = cbbDatabase->currentText().trimmed();
    return params;
}

void TConnectDialog::btnBaglanClick()
{
    lblHata->hide();
    try {
        // The wait cursor lives only for the open call, so it is gone again before an error is
        // shown.
        const WaitCursor wait;
        FConnection.open(enteredParams());
    } catch (const Error &error) {
        showError(error.message());
        return;
    }
    accept();
}

void TConnectDialog::showError(const QString &message)
{
    lblHata->setText(message);
    lblHata->show();
}
