/*
 * Edits one authorised user on conSMS: name and phone are bound to qryYetkiliKullanici, and the
 * ERP's stores appear in the in-memory table mdtSeciliDepo with a tick for each store the user
 * already has. setYetkiliKullaniciId reads the stores, opens the user row and ticks the user's
 * codes, before the grid and the binder are attached. On "&Tamam" the binder is committed and a
 * phone number is required. enteredUser then collects the row values and ticked codes for
 * storeYetkiliKullanici, which writes them in one transaction. The dialog accepts only after that
 * call returns.
 */
#include "YetkiliKullaniciForm.h"

#include "AdminSql.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataBinder.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/WaitCursor.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString withoutTrailingBlanks(QString text)
{
    // Only trailing whitespace is removed; leading blanks still count.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Store codes compare as the ERP's collation compares char(4) codes: letter case and the padding do not
// count.
bool sameStoreCode(const QString &a, const QString &b)
{
    // For example, "d01 " and "D01" compare equal, while " D01" and "D01" do not.
    return withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b), Qt::CaseInsensitive) == 0;
}

QLineEdit *lineEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

QueryDataSet *query(const QString &name, Connection &connection, const QString &sql, QObject *parent)
{
    auto *data = named(new QueryDataSet(connection, parent), name);
    data->setSql(sql);
    return data;
}

} // namespace

TfrmYetkiliKullanici::TfrmYetkiliKullanici(const FrameContext &context, int AId, QWidget *parent)
    : QDialog(parent), qryYetkiliKullanici(query(QStringLiteral("qryYetkiliKullanici"), context.conSMS,
                                                 AdminSql::user(), this)),
      qryDepo(query(QStringLiteral("qryDepo"), context.conSMS, AdminSql::erpStores(), this)),
      qrySQL(query(QStringLiteral("qrySQL"), context.conSMS, AdminSql::storeRowsOfUser(), this)),
      mdtSeciliDepo(new MemTable(this)), FContext(context)
{
    setObjectName(QStringLiteral("frmYetkiliKullanici"));
    setWindowTitle(QStringLiteral("Yetkili Kullanıcı Bilgileri"));
    qryYetkiliKullanici->setUpdateTable(QStringLiteral("tbKSNYetkiliKullanici"), QStringLiteral("id"));
    mdtSeciliDepo->setObjectName(QStringLiteral("mdtSeciliDepo"));
    mdtSeciliDepo->setFields({DataField(QStringLiteral("secili"), QMetaType::Bool),
                              DataField(QStringLiteral("depo_kodu"), QMetaType::QString, 4),
                              DataField(QStringLiteral("aciklama"), QMetaType::QString, 60)});

    auto *header = new TfrHeader(this);
    header->setCaption(QStringLiteral("Yetkili Kullanıcı Bilgileri"));
    header->setDescription(
        QStringLiteral("Lütfen mağaza cirolarının gönderilecek yetkili kullanıcı bilgilerini "
                       "giriniz ve Kaydet düğmesine basınız."));

    auto *box = new QGroupBox(QStringLiteral("Yetkili Kullanıcı Bilgileri"), this);
    edtAdi = lineEdit(QStringLiteral("edtAdi"), 50, box);
    edtSoyadi = lineEdit(QStringLiteral("edtSoyadi"), 50, box);
    edtCepTelefonu = lineEdit(QStringLiteral("edtCepTelefonu"), 15, box);

    tvDepoListesi = new DataGrid(context.dialogs, QStringLiteral("tvDepoListesi"), box);
    tvDepoListesi->addColumn(QStringLiteral("secili"), QStringLiteral("Seçili"), GridColumn::CheckBox);
    tvDepoListesi->addColumn(QStringLiteral("depo_kodu"), QStringLiteral("Kodu"), GridColumn::ReadOnly);
    tvDepoListesi->addColumn(QStringLiteral("aciklama"), QStringLiteral("Açıklama"), GridColumn::ReadOnly);
    // The grid is editable, but the code and description columns are ReadOnly, so only the tick
    // column is left to change.
    tvDepoListesi->setReadOnly(false);
    // The list is the ERP's stores: no row is added or removed here.
    tvDepoListesi->setAppendAndDelete(false);
    tvDepoListesi->setOperatorGrouping(false);
    tvDepoListesi->setMinimumSize(400, 240);
    QHeaderView *columns = tvDepoListesi->view()->header();
    // Sections 0, 1 and 2 are the columns in the order added above (tick, code, description); the
    // description takes the remaining width.
    columns->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(2, QHeaderView::Stretch);
    tvDepoListesi->view()->setTextElideMode(Qt::ElideRight);

    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Adı"), edtAdi);
    form->addRow(QStringLiteral("Soyadı"), edtSoyadi);
    form->addRow(QStringLiteral("Cep Telefonu"), edtCepTelefonu);
    form->addRow(QStringLiteral("Depo Listesi"), tvDepoListesi);

    btnTamam = named(new QPushButton(QStringLiteral("&Tamam"), this), QStringLiteral("btnTamam"));
    btnVazgec = named(new QPushButton(QStringLiteral("&Vazgeç"), this), QStringLiteral("btnVazgec"));
    // "&Tamam" closes only through its handler, once the user is stored.
    connect(btnTamam, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrmYetkiliKullanici::btnTamamClick));

    layOutBelowHeader(*this, header, box, dialogButtons(*this, btnTamam, btnVazgec));

    // Fills mdtSeciliDepo and opens the user row before the grid and the binder are attached to
    // them.
    setYetkiliKullaniciId(AId);
    tvDepoListesi->setDataSet(mdtSeciliDepo);

    FBinder = new DataBinder(*qryYetkiliKullanici, this);
    FBinder->setObjectName(QStringLiteral("dsYetkiliKullanici"));
    using WriteMode = DataBinder::WriteMode;
    FBinder->bind(edtAdi, QStringLiteral("adi"), WriteMode::Immediate);
    FBinder->bind(edtSoyadi, QStringLiteral("soyadi"), WriteMode::Immediate);
    FBinder->bind(edtCepTelefonu, QStringLiteral("cep_telefonu"), WriteMode::Immediate);
}

TfrmYetkiliKullanici::~TfrmYetkiliKullanici() = default;

void TfrmYetkiliKullanici::setYetkiliKullaniciId(int AId)
{
    FYetkiliKullaniciId = AId;

    struct Store
    {
        QVariant code;
        QVariant description;
    };
    QList<Store> stores;
    qryDepo->close();
    // The stores are copied into a local list and the query is closed again, so qryDepo stays
    // closed outside this method.
    qryDepo->open();
    const int codeColumn = qryDepo->requireFieldIndex(QStringLiteral("sDepo"));
    const int descriptionColumn = qryDepo->requireFieldIndex(QStringLiteral("sAciklama"));
    for (int row = 0; row < qryDepo->rowCount(); ++row)
        stores.append({qryDepo->value(row, codeColumn), qryDepo->value(row, descriptionColumn)});
    qryDepo->close();

    openUser();
    QStringList userCodes;
    // Edit state means the user row exists; a new user has no store rows to read and starts with
    // nothing ticked.
    if (qryYetkiliKullanici->state() == DataSet::State::Edit) {
        qrySQL->close();
        qrySQL->setParam(QStringLiteral("yetkili_kullanici_id"), AId);
        qrySQL->open();
        const int column = qrySQL->requireFieldIndex(QStringLiteral("depo_kodu"));
        for (int row = 0; row < qrySQL->rowCount(); ++row)
            userCodes << qrySQL->value(row, column).toString();
        qrySQL->close();
    }

    QList<DataRow> rows;
    for (const Store &store : std::as_const(stores)) {
        const QString code = store.code.toString();
        // A store is ticked when any of the user's codes matches it, ignoring case and trailing
        // blanks; for example, a stored "d1  " ticks store "D1". A stored code that matches no ERP
        // store gets no row here.
        const bool selected =
            std::any_of(userCodes.cbegin(), userCodes.cend(),
                        [&code](const QString &stored) { return sameStoreCode(stored, code); });
        // Values follow the field order of mdtSeciliDepo; code and description keep the QVariant
        // values read from qryDepo.
        rows.append({selected, store.code, store.description});
    }
    mdtSeciliDepo->setRows(rows);
}

void TfrmYetkiliKullanici::openUser()
{
    qryYetkiliKullanici->close();
    qryYetkiliKullanici->setParam(QStringLiteral("id"), FYetkiliKullaniciId);
    qryYetkiliKullanici->open();
    // No row for the id, for example -1, appends a new one, so state() is then not Edit and
    // enteredUser leaves the id at -1.
    if (qryYetkiliKullanici->rowCount() > 0)
        qryYetkiliKullanici->edit();
    else
        qryYetkiliKullanici->append();
}

YetkiliKullanici TfrmYetkiliKullanici::enteredUser() const
{
    YetkiliKullanici user;
    // Only an existing row keeps its id; otherwise the id stays -1 and storeYetkiliKullanici
    // inserts a new row.
    if (qryYetkiliKullanici->state() == DataSet::State::Edit)
        user.id = FYetkiliKullaniciId;
    // Values are read from the data set, so they hold what the binder committed in btnTamamClick.
    user.adi = qryYetkiliKullanici->value(QStringLiteral("adi")).toString();
    user.soyadi = qryYetkiliKullanici->value(QStringLiteral("soyadi")).toString();
    user.cepTelefonu = qryYetkiliKullanici->value(QStringLiteral("cep_telefonu")).toString();
    // The ticked stores, in the order of the list.
    const int selectedColumn = mdtSeciliDepo->requireFieldIndex(QStringLiteral("secili"));
    const int codeColumn = mdtSeciliDepo->requireFieldIndex(QStringLiteral("depo_kodu"));
    for (int row = 0; row < mdtSeciliDepo->rowCount(); ++row) {
        // Codes are passed on as the table holds them, padding included.
        if (mdtSeciliDepo->value(row, selectedColumn).toBool())
            user.depoKodlari << mdtSeciliDepo->value(row, codeColumn).toString();
    }
    return user;
}

void TfrmYetkiliKullanici::btnTamamClick()
{
    // Committing first puts the typed values into the data set that enteredUser reads.
    FBinder->commit();
    // Input made only of blanks, such as "   ", counts as empty; the name fields are not checked.
    if (edtCepTelefonu->text().trimmed().isEmpty()) {
        FContext.dialogs.information(
            QStringLiteral("Lütfen geçerli bir cep telefonu giriniz ve tekrar deneyiniz!"));
        return;
    }
    // A failed store leaves nothing stored and the entries in place for another try.
    {
        const WaitCursor wait;
        // The returned id replaces the field, which gives a new user its id. If storing throws,
        // accept is not reached and the dialog stays open.
        FYetkiliKullaniciId = storeYetkiliKullanici(FContext.conSMS, enteredUser());
    }
    accept();
}
