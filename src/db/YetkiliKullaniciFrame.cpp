/*
 * Lists the authorised users in one grid and, beside it, the stores of the focused user in a
 * second grid, each grid fed by its own query on conSMS. When the user query's current row moves,
 * the store query is closed and reopened with that user's id, so the store grid follows the focus.
 * Add and edit go through the modal TfrmYetkiliKullanici dialog, after which the users are read
 * again and the edited one is refocused. Delete runs inside one transaction. The constructor opens
 * the user query last, once both grids and the row-change connection are in place.
 */
#include "YetkiliKullaniciFrame.h"

#include "AdminSql.h"
#include "ListToolBar.h"
#include "YetkiliKullaniciForm.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TfrYetkiliKullanici::TfrYetkiliKullanici(const FrameContext &context, QWidget *parent)
    : QWidget(parent), qryYetkiliKullanici(new QueryDataSet(context.conSMS, this)),
      qryYetkiliKullaniciDepo(new QueryDataSet(context.conSMS, this)),
      tvYetkiliKullanici(new DataGrid(context.dialogs, QStringLiteral("tvYetkiliKullanici"))),
      tvYetkiliKullaniciDepo(new DataGrid(context.dialogs, QStringLiteral("tvYetkiliKullaniciDepo"))),
      FContext(context)
{
    setObjectName(QStringLiteral("frYetkiliKullanici"));
    qryYetkiliKullanici->setObjectName(QStringLiteral("qryYetkiliKullanici"));
    qryYetkiliKullanici->setSql(AdminSql::users());
    // Rows of this query are written back to tbKSNYetkiliKullanici, each found by its id column.
    qryYetkiliKullanici->setUpdateTable(QStringLiteral("tbKSNYetkiliKullanici"), QStringLiteral("id"));
    qryYetkiliKullaniciDepo->setObjectName(QStringLiteral("qryYetkiliKullaniciDepo"));
    // The store query's text is chosen by the provider of the conSMS connection; its one
    // parameter, yetkili_kullanici_id, is set in qryYetkiliKullaniciAfterScroll.
    qryYetkiliKullaniciDepo->setSql(AdminSql::storesOfUser(context.conSMS.params().provider));

    const ListToolBar tools = createListToolBar(this);
    btnEkle = tools.btnEkle;
    btnDuzenle = tools.btnDuzenle;
    btnSil = tools.btnSil;

    // The id stays in the grid but hidden, and customising the grid cannot show it.
    tvYetkiliKullanici->addColumn(QStringLiteral("id"), QStringLiteral("id"),
                                  GridColumn::Hidden | GridColumn::NotCustomisable);
    tvYetkiliKullanici->addColumn(QStringLiteral("adi"), QStringLiteral("Adı"));
    tvYetkiliKullanici->addColumn(QStringLiteral("soyadi"), QStringLiteral("Soyadı"));
    tvYetkiliKullanici->addColumn(QStringLiteral("cep_telefonu"), QStringLiteral("Cep Telefonu"));
    tvYetkiliKullanici->addFooterSummary(QStringLiteral("adi"), GridSummary::Count,
                                         QStringLiteral("Kayıt Sayısı = 0"));
    tvYetkiliKullanici->setOperatorGrouping(false);
    for (const QString &field :
         {QStringLiteral("adi"), QStringLiteral("soyadi"), QStringLiteral("cep_telefonu")})
        tvYetkiliKullanici->setColumnWidth(field, 160);

    tvYetkiliKullaniciDepo->addColumn(QStringLiteral("depo_kodu"), QStringLiteral("Kodu"));
    tvYetkiliKullaniciDepo->addColumn(QStringLiteral("sAciklama"), QStringLiteral("Açıklama"));
    tvYetkiliKullaniciDepo->setOperatorGrouping(false);
    tvYetkiliKullaniciDepo->setFooterVisible(true);
    // The code as wide as it needs, the description the rest; long texts end in an ellipsis.
    QHeaderView *storeColumns = tvYetkiliKullaniciDepo->view()->header();
    // Section 0 is depo_kodu and section 1 is sAciklama, in the order the columns were added
    // above; adding a column before them shifts these indices.
    storeColumns->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    storeColumns->setSectionResizeMode(1, QHeaderView::Stretch);
    tvYetkiliKullaniciDepo->view()->setTextElideMode(Qt::ElideRight);

    auto *stores = new QGroupBox(QStringLiteral("Depo Listesi"), this);
    stores->setMinimumWidth(280);
    auto *storesLayout = new QVBoxLayout(stores);
    storesLayout->setContentsMargins(4, 4, 4, 4);
    storesLayout->addWidget(tvYetkiliKullaniciDepo);

    auto *body = new QHBoxLayout;
    body->addWidget(tvYetkiliKullanici, 1);
    body->addWidget(stores);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(tools.bar);
    layout->addLayout(body);

    connect(btnEkle, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrYetkiliKullanici::btnEkleClick));
    connect(btnDuzenle, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrYetkiliKullanici::btnDuzenleClick));
    connect(btnSil, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrYetkiliKullanici::btnSilClick));
    connect(tvYetkiliKullanici, &DataGrid::rowDoubleClicked, this,
            guarded(FContext.dialogs, this, &TfrYetkiliKullanici::btnDuzenleClick));
    connect(qryYetkiliKullanici, &DataSet::currentRowChanged, this,
            &TfrYetkiliKullanici::qryYetkiliKullaniciAfterScroll);

    tvYetkiliKullanici->setDataSet(qryYetkiliKullanici);
    tvYetkiliKullaniciDepo->setDataSet(qryYetkiliKullaniciDepo);
    qryYetkiliKullanici->open();
}

void TfrYetkiliKullanici::qryYetkiliKullaniciAfterScroll()
{
    // The store query is closed first, so that with no current user the grid shows no stores
    // rather than the previous user's.
    qryYetkiliKullaniciDepo->close();
    // An inactive user query, or one with no current row such as an empty list, leaves the store
    // query closed.
    if (!qryYetkiliKullanici->isActive() || qryYetkiliKullanici->currentRow() < 0)
        return;
    qryYetkiliKullaniciDepo->setParam(QStringLiteral("yetkili_kullanici_id"),
                                      qryYetkiliKullanici->value(QStringLiteral("id")));
    qryYetkiliKullaniciDepo->open();
}

void TfrYetkiliKullanici::btnEkleClick()
{
    // -1 makes the dialog start a new user.
    KullaniciDuzenle(-1);
}

void TfrYetkiliKullanici::btnDuzenleClick()
{
    // The grid's focused row is used directly as the row index into qryYetkiliKullanici; a
    // negative value means no row is focused.
    const int row = tvYetkiliKullanici->focusedRow();
    if (row < 0) {
        FContext.dialogs.information(QStringLiteral("Lütfen bir kullanıcı seçiniz ve tekrar deneyiniz!"));
        return;
    }
    KullaniciDuzenle(
        qryYetkiliKullanici->value(row, qryYetkiliKullanici->requireFieldIndex(QStringLiteral("id")))
            .toInt());
}

void TfrYetkiliKullanici::btnSilClick()
{
    const int row = tvYetkiliKullanici->focusedRow();
    if (row < 0) {
        FContext.dialogs.information(QStringLiteral("Lütfen bir kullanıcı seçiniz ve tekrar deneyiniz!"));
        return;
    }
    // Declining the question leaves both tables untouched.
    if (!FContext.dialogs.question(QStringLiteral("Seçili kullanıcıyı silmek istediğinizden emin misiniz?")))
        return;
    const QVariant id =
        qryYetkiliKullanici->value(row, qryYetkiliKullanici->requireFieldIndex(QStringLiteral("id")));
    // The user's store rows go with the user, or nothing goes.
    Transaction transaction(FContext.conSMS);
    // The store rows are deleted by the user's id first, and then the grid removes its selected
    // rows; commit is reached only when both calls return.
    FContext.conSMS.execute(AdminSql::deleteStoreRowsOfUser(),
                            {{QStringLiteral("yetkili_kullanici_id"), id}});
    tvYetkiliKullanici->deleteSelectedRows();
    transaction.commit();
}

void TfrYetkiliKullanici::KullaniciDuzenle(int id)
{
    // The dialog lives on the stack for this call only; any result other than Accepted leaves the
    // list as it is.
    TfrmYetkiliKullanici dialog(FContext, id, this);
    if (FContext.dialogs.exec(dialog) != QDialog::Accepted)
        return;
    // Reading the users again also reads the stores of the focused one.
    qryYetkiliKullanici->refresh();
    // After OK the dialog reports the stored id, a new user's too, so the focus lands on the row
    // just saved.
    qryYetkiliKullanici->locate(QStringLiteral("id"), dialog.YetkiliKullaniciId());
}
