/*
 * Dialog for choosing an ODBC data source, its credentials and a table. The table box calls back
 * when the operator enters it and before its list drops down. cbbTabloListesiEnter then connects
 * conODBC with the current fields and refills the box and FTables, which stay index for index in
 * step. Changing the data source name empties both, so a listed table always comes from the named
 * source. Tamam connects once more and accepts only when that succeeds and a table is chosen,
 * leaving conODBC connected for the caller.
 */
#include "ODBCSecForm.h"

#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/WaitCursor.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>

namespace {

// A pick-only combo box that tells when the operator moves into it and when its list is about to drop down.
class TableComboBox final : public QComboBox
{
public:
    TableComboBox(std::function<void()> onEnter, std::function<void()> onPopup, QWidget *parent)
        : QComboBox(parent), FOnEnter(std::move(onEnter)), FOnPopup(std::move(onPopup))
    {
    }

    // FOnPopup runs before the list is shown, so items it adds appear in the list that drops down.
    void showPopup() override
    {
        FOnPopup();
        QComboBox::showPopup();
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base handler runs first, and the reason of the event then decides whether entering
        // is reported.
        QComboBox::focusInEvent(event);
        // Coming back from its own list or from another window is no entering.
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
            FOnEnter();
    }

private:
    std::function<void()> FOnEnter;
    std::function<void()> FOnPopup;
};

} // namespace

TfrmODBCSec::TfrmODBCSec(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), header(new TfrHeader(this)),
      cbbODBC(named(new QComboBox(this), QStringLiteral("cbbODBC"))),
      edtKullaniciAdi(named(new QLineEdit(this), QStringLiteral("edtKullaniciAdi"))),
      edtParola(named(new QLineEdit(this), QStringLiteral("edtParola"))),
      cbbTabloListesi(named(new TableComboBox([this] { cbbTabloListesiEnter(); },
                                              [this] { cbbTabloListesiPropertiesPopup(); }, this),
                            QStringLiteral("cbbTabloListesi"))),
      btnTamam(named(new QPushButton(QStringLiteral("&Tamam"), this), QStringLiteral("btnTamam"))),
      btnVazgec(named(new QPushButton(QStringLiteral("&Vazgeç"), this), QStringLiteral("btnVazgec"))),
      FDialogs(dialogs)
{
    setObjectName(QStringLiteral("frmODBCSec"));
    setWindowTitle(QStringLiteral("ODBC Veri Kaynağından Mesaj Gönder"));
    // The window hint keeps the dialog at a fixed size.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    header->setCaption(QStringLiteral("ODBC Veri Kaynağından Mesaj Gönder"));
    header->setDescription(QStringLiteral(
        "Lütfen SMS göndermek istediğiniz ODBC Veri Kaynağını seçiniz ve Tamam düğmesine basınız."));

    // A typed name is used as it is typed: no completion from the list.
    cbbODBC->setEditable(true);
    // With NoInsert, a typed name is never added to the list as a new item.
    cbbODBC->setInsertPolicy(QComboBox::NoInsert);
    cbbODBC->setCompleter(nullptr);
    edtParola->setEchoMode(QLineEdit::Password);
    cbbTabloListesi->setMaxVisibleItems(16);
    // The tables listed belong to the data source they were read from.
    connect(cbbODBC, &QComboBox::currentTextChanged, this, [this] {
        cbbTabloListesi->clear();
        FTables.clear();
    });
    connect(btnTamam, &QPushButton::clicked, this, guarded(FDialogs, this, &TfrmODBCSec::btnTamamClick));

    auto *group = new QGroupBox(QStringLiteral("ODBC Veri Tabanı Ayarları"), this);
    group->setMinimumWidth(460);
    auto *form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("ODBC Veri Kaynağı"), cbbODBC);
    form->addRow(QStringLiteral("Kullanıcı Adı"), edtKullaniciAdi);
    form->addRow(QStringLiteral("Parola"), edtParola);
    form->addRow(QStringLiteral("Tablo"), cbbTabloListesi);
    layOutBelowHeader(*this, header, group, dialogButtons(*this, btnTamam, btnVazgec));
    // FormCreate fills the data source names and leaves none chosen.
    FormCreate();
}

TfrmODBCSec::~TfrmODBCSec() = default;

void TfrmODBCSec::FormCreate()
{
    // Both user and system data sources are listed, with no driver filter.
    cbbODBC->addItems(ListDataSources(OdbcScope::User | OdbcScope::System, {}));
    cbbODBC->setCurrentIndex(-1);
}

QStringList TfrmODBCSec::ListDataSources(OdbcScopes Scopes, const QString &DriverFilter)
{
    QStringList names;
    // User names are collected before system names. The stable sort keeps that order for names
    // that differ only in case, so with Sales for the user and sales for the machine, the user's
    // comes first.
    for (const OdbcScope scope : {OdbcScope::User, OdbcScope::System}) {
        if (!Scopes.testFlag(scope))
            continue;
        for (const OdbcDataSource &source : odbcDataSources(scope)) {
            if (DriverFilter.isEmpty() || source.driver.contains(DriverFilter, Qt::CaseSensitive))
                names << source.name;
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

std::optional<OdbcTable> TfrmODBCSec::selectedTable() const
{
    const int index = cbbTabloListesi->currentIndex();
    // A current index of -1, or any index outside FTables, means no table is chosen.
    if (index < 0 || index >= FTables.size())
        return std::nullopt;
    return FTables.at(index);
}

void TfrmODBCSec::connectODBC()
{
    conODBC.connect(cbbODBC->currentText(), edtKullaniciAdi->text(), edtParola->text());
}

void TfrmODBCSec::cbbTabloListesiEnter()
{
    const WaitCursor wait;
    // The choice is read before the box is cleared, because clearing resets the current index.
    const std::optional<OdbcTable> chosen = selectedTable();
    QList<OdbcTable> tables;
    // If connecting or listing throws a DatabaseError, tables stays empty, and the box is emptied
    // below.
    try {
        connectODBC();
        tables = conODBC.tables();
    } catch (const DatabaseError &) {
        // A list that cannot be read is an empty one.
    }
    // Signals of the table box are blocked while it is cleared and refilled.
    const QSignalBlocker blocker(cbbTabloListesi);
    cbbTabloListesi->clear();
    FTables = tables;
    for (const OdbcTable &table : std::as_const(FTables))
        cbbTabloListesi->addItem(table.displayName());
    // The table chosen before stays chosen while the data source still has it.
    cbbTabloListesi->setCurrentIndex(chosen ? int(FTables.indexOf(*chosen)) : -1);
}

void TfrmODBCSec::cbbTabloListesiPropertiesPopup()
{
    // The list is read only while the box is empty; an existing list is kept as it is.
    if (cbbTabloListesi->count() == 0)
        cbbTabloListesiEnter();
}

void TfrmODBCSec::btnTamamClick()
{
    try {
        const WaitCursor wait;
        // The connection is made again with the current fields, since editing the user name or
        // password does not clear the table list.
        connectODBC();
    } catch (const DatabaseError &e) {
        FDialogs.information(QStringLiteral("Veri tabanı bağlantısı yapılamadı: ") + e.message());
        return;
    }
    // A table is required even when the connection succeeds.
    if (!selectedTable()) {
        FDialogs.information(QStringLiteral("Lütfen bir tablo seçiniz ve tekrar deneyiniz!"));
        return;
    }
    accept();
}
