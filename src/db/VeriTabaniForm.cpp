/*
 * Edits one row of tbKSNVeriTabani through qryVeriTabani on the program connection, with the
 * widgets bound to its columns by a DataBinder. Both combo boxes fill their lists only when they
 * are about to drop down. The server list comes from configuredSqlServers. The database list comes
 * from opening conTest with the values entered. On "&Tamam" the binder is committed, conTest is
 * opened with the entered values, the row is posted, and only then are the tables created through
 * conTest. The dialog accepts only when connecting and posting both succeed.
 */
#include "VeriTabaniForm.h"

#include "AdminSql.h"
#include "Schema.h"
#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/ServerList.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DataBinder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/WaitCursor.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUuid>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace {

// An editable combo box that fills its list when it is about to drop down; typing never drops it down
// and is never completed from the list.
class InitPopupComboBox final : public QComboBox
{
public:
    InitPopupComboBox(const QString &name, std::function<void()> initPopup, QWidget *parent)
        : QComboBox(parent), FInitPopup(std::move(initPopup))
    {
        setObjectName(name);
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        setMinimumContentsLength(24);
    }

    // Runs the fill callback before the base class shows the list, so the drop-down shows what the
    // callback has just put in.
    void showPopup() override
    {
        FInitPopup();
        QComboBox::showPopup();
    }

private:
    std::function<void()> FInitPopup;
};

// Replaces the items and keeps the text as the operator left it, without reporting a change.
void setItemsKeepingText(QComboBox *combo, const QStringList &items)
{
    const QString text = combo->currentText();
    // Only the line edit's signals are blocked; the line edit is what the dialog binds to a
    // column, so clearing and refilling the items send none of its text-change signals.
    const QSignalBlocker blocker(combo->lineEdit());
    combo->clear();
    combo->addItems(items);
    // findText returns -1 when no item matches exactly, and index -1 leaves no item current. For
    // example, text "srv" with items "SRV" and "srv" selects index 1, while with "SRV" alone it
    // selects none. setEditText then restores the text in either case.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    combo->setEditText(text);
}

QLineEdit *lineEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

// Registry columns are varchar(50).
constexpr int kColumnLength = 50;

} // namespace

// Each dialog's test connection gets a name ending in a fresh UUID, so two dialogs do not share
// one name.
TfrmVeriTabani::TfrmVeriTabani(const FrameContext &context, int AId, QWidget *parent)
    : QDialog(parent), qryVeriTabani(new QueryDataSet(context.conProgram, this)),
      conTest(new Connection(QStringLiteral("conTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                             this)),
      FContext(context)
{
    setObjectName(QStringLiteral("frmVeriTabani"));
    setWindowTitle(QStringLiteral("Veri Tabanı Bilgileri"));
    conTest->setObjectName(QStringLiteral("conTest"));
    qryVeriTabani->setObjectName(QStringLiteral("qryVeriTabani"));
    qryVeriTabani->setSql(AdminSql::registryEntry());
    qryVeriTabani->setUpdateTable(QStringLiteral("tbKSNVeriTabani"), QStringLiteral("id"));
    // Runs qryVeriTabaniBeforePost each time the row is posted, which happens in btnKaydetClick.
    qryVeriTabani->setBeforePost([this] { qryVeriTabaniBeforePost(); });

    auto *header = new TfrHeader(this);
    header->setCaption(QStringLiteral("Veri Tabanı Bilgileri"));
    header->setDescription(
        QStringLiteral("Lütfen veri tabanı bilgilerini giriniz ve Kaydet düğmesine basınız."));

    auto *box = new QGroupBox(QStringLiteral("Veri Tabanı Bilgileri"), this);
    cbbSunucu = new InitPopupComboBox(
        QStringLiteral("cbbSunucu"), [this] { cbbSunucuPropertiesInitPopup(); }, box);
    // kColumnLength caps typed text at the registry column width; the same limit is set on the
    // user name and password edits.
    cbbSunucu->lineEdit()->setMaxLength(kColumnLength);
    edtUserName = lineEdit(QStringLiteral("edtUserName"), kColumnLength, box);
    edtParola = lineEdit(QStringLiteral("edtParola"), kColumnLength, box);
    edtParola->setEchoMode(QLineEdit::Password);
    cbbVeriTabani = new InitPopupComboBox(
        QStringLiteral("cbbVeriTabani"), [this] { cbbVeriTabaniPropertiesInitPopup(); }, box);
    cbbVeriTabani->lineEdit()->setMaxLength(kColumnLength);
    cxDBCheckBox1 = new CheckBox10(QStringLiteral("Aktif"), box);
    cxDBCheckBox1->setObjectName(QStringLiteral("cxDBCheckBox1"));

    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Sunucu"), cbbSunucu);
    form->addRow(QStringLiteral("Kullanıcı Adı"), edtUserName);
    form->addRow(QStringLiteral("Parola"), edtParola);
    form->addRow(QStringLiteral("Veri Tabanı"), cbbVeriTabani);
    form->addRow(QString(), cxDBCheckBox1);

    btnKaydet = named(new QPushButton(QStringLiteral("&Tamam"), this), QStringLiteral("btnKaydet"));
    btnVazgec = named(new QPushButton(QStringLiteral("&Vazgeç"), this), QStringLiteral("btnVazgec"));
    // "&Tamam" closes only through its handler, once the entry is stored.
    connect(btnKaydet, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrmVeriTabani::btnKaydetClick));

    layOutBelowHeader(*this, header, box, dialogButtons(*this, btnKaydet, btnVazgec));

    // The row is opened or appended before the binder below is built, so the binder starts on that
    // row.
    setId(AId);

    FBinder = new DataBinder(*qryVeriTabani, this);
    FBinder->setObjectName(QStringLiteral("dsVeriTabani"));
    using WriteMode = DataBinder::WriteMode;
    FBinder->bind(cbbSunucu->lineEdit(), QStringLiteral("sunucu"), WriteMode::Immediate);
    FBinder->bind(edtUserName, QStringLiteral("kullanici_adi"), WriteMode::Immediate);
    FBinder->bind(edtParola, QStringLiteral("parola"), WriteMode::Immediate);
    FBinder->bind(cbbVeriTabani->lineEdit(), QStringLiteral("veritabani"), WriteMode::Immediate);
    FBinder->bind(cxDBCheckBox1, QStringLiteral("aktif"));
}

TfrmVeriTabani::~TfrmVeriTabani() = default;

void TfrmVeriTabani::setId(int AId)
{
    FId = AId;
    qryVeriTabani->close();
    qryVeriTabani->setParam(QStringLiteral("id"), AId);
    qryVeriTabani->open();
    // An id with no row, such as -1 for a new entry, appends a row instead of editing one.
    if (qryVeriTabani->rowCount() > 0)
        qryVeriTabani->edit();
    else
        qryVeriTabani->append();
}

void TfrmVeriTabani::qryVeriTabaniBeforePost()
{
    // An entry whose "Aktif" was never touched is offered for selection.
    if (qryVeriTabani->value(QStringLiteral("aktif")).isNull())
        qryVeriTabani->setValue(QStringLiteral("aktif"), 1);
}

ConnectionParams TfrmVeriTabani::enteredParams() const
{
    ConnectionParams params;
    // Provider and home folder come from the program connection, so conTest uses the same
    // provider. The other values are what the widgets show now, including text typed but not
    // picked from a list.
    params.provider = FContext.conProgram.params().provider;
    params.homeFolder = FContext.conProgram.params().homeFolder;
    params.server = cbbSunucu->currentText();
    params.user = edtUserName->text();
    params.password = edtParola->text();
    params.database = cbbVeriTabani->currentText();
    return params;
}

void TfrmVeriTabani::cbbSunucuPropertiesInitPopup()
{
    // Once a non-empty list has been read, later openings keep the items already in the combo.
    if (FSunucularOkundu)
        return;
    QStringList servers;
    // For any other provider no servers are looked up, so the list holds at most the current text
    // and the flag stays false.
    if (FContext.conProgram.params().provider == Provider::SqlServer) {
        const WaitCursor wait;
        servers = configuredSqlServers();
    }
    // None found: the next opening looks again.
    FSunucularOkundu = !servers.isEmpty();
    const QString current = cbbSunucu->currentText();
    // The current text is kept as the first item unless the list has it in some letter case; for
    // example, "srv1" is not added when "SRV1" was found.
    if (!current.isEmpty() && !servers.contains(current, Qt::CaseInsensitive))
        servers.prepend(current);
    setItemsKeepingText(cbbSunucu, servers);
}

void TfrmVeriTabani::cbbVeriTabaniPropertiesInitPopup()
{
    QStringList names;
    {
        const WaitCursor wait;
        // params is a local copy, so clearing its database leaves the combo's text as typed.
        ConnectionParams params = enteredParams();
        // A SQL Server login is asked on its default database; a SQLite folder through the named file.
        if (params.provider == Provider::SqlServer)
            params.database.clear();
        try {
            // Closing first makes open start from a closed connection, whatever state a previous
            // call left.
            conTest->close();
            conTest->open(params);
            names = conTest->databaseNames();
        } catch (const Error &) {
            // A failed login or lookup gives an empty list instead of an error message.
            names.clear();
        }
        // Closed on success and on failure alike, so this lookup does not leave conTest open.
        conTest->close();
    }
    setItemsKeepingText(cbbVeriTabani, names);
}

void TfrmVeriTabani::btnKaydetClick()
{
    // Commits the binder's edits first, so the row holds what the widgets show when it is posted.
    FBinder->commit();
    std::optional<QString> failure;
    {
        const WaitCursor wait;
        try {
            conTest->close();
            // Connecting comes before post, so an entry whose database cannot be reached is not
            // stored. The error text is kept and shown only after the wait cursor's scope ends.
            conTest->open(enteredParams());
            qryVeriTabani->post();
        } catch (const Error &error) {
            failure = error.message();
        }
        if (!failure) {
            // Read back after post, so for a new entry Id() returns the id the stored row carries.
            FId = qryVeriTabani->value(QStringLiteral("id")).toInt();
            try {
                // Existing objects make their statements fail; every failure is passed over.
                TablolariOlustur(*conTest);
            } catch (const Error &) {
            }
        }
        conTest->close();
    }
    // On failure the method returns without accept, so the dialog stays open with the entries as
    // typed.
    if (failure) {
        FContext.dialogs.information(QStringLiteral("Veri tabanı bağlantısı yapılamadı:\n\n") + *failure);
        return;
    }
    accept();
}
