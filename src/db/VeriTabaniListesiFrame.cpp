/*
 * Lists the rows of tbKSNVeriTabani in a DataGrid over qryVeriTabani, with add, edit and delete
 * buttons from a shared list tool bar. Add and edit open TfrmVeriTabani modally; once it is
 * accepted, the query is refreshed and the grid moves to the stored entry by its id. Delete asks
 * for confirmation and then removes the grid's selected rows through the grid. The grid layout is
 * read from the settings before the rows are shown and written back when the frame is destroyed.
 */
#include "VeriTabaniListesiFrame.h"

#include "AdminSql.h"
#include "ListToolBar.h"
#include "VeriTabaniForm.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrVeriTabaniListesi::TfrVeriTabaniListesi(const FrameContext &context, QWidget *parent)
    : QWidget(parent), qryVeriTabani(new QueryDataSet(context.conProgram, this)),
      tvVeriTabani(new DataGrid(context.dialogs, QStringLiteral("tvVeriTabani"))), FContext(context)
{
    setObjectName(QStringLiteral("frVeriTabaniListesi"));
    qryVeriTabani->setObjectName(QStringLiteral("qryVeriTabani"));
    qryVeriTabani->setSql(AdminSql::registryList());
    qryVeriTabani->setUpdateTable(QStringLiteral("tbKSNVeriTabani"), QStringLiteral("id"));

    const ListToolBar tools = createListToolBar(this);
    btnEkle = tools.btnEkle;
    btnDuzenle = tools.btnDuzenle;
    btnSil = tools.btnSil;

    // The id column is hidden but still loaded, because editing reads each row's id from it.
    tvVeriTabani->addColumn(QStringLiteral("id"), QStringLiteral("id"),
                            GridColumn::Hidden | GridColumn::NotCustomisable);
    tvVeriTabani->addColumn(QStringLiteral("sunucu"), QStringLiteral("Sunucu"));
    tvVeriTabani->addColumn(QStringLiteral("kullanici_adi"), QStringLiteral("Kullanıcı Adı"));
    tvVeriTabani->addColumn(QStringLiteral("veritabani"), QStringLiteral("Veri Tabanı"));
    tvVeriTabani->addColumn(QStringLiteral("aktif"), QStringLiteral("Aktif"), GridColumn::CheckBox);
    tvVeriTabani->addFooterSummary(QStringLiteral("sunucu"), GridSummary::Count);
    tvVeriTabani->setOperatorGrouping(false);
    tvVeriTabani->setColumnWidth(QStringLiteral("sunucu"), 200);
    tvVeriTabani->setColumnWidth(QStringLiteral("kullanici_adi"), 140);
    tvVeriTabani->setColumnWidth(QStringLiteral("veritabani"), 200);
    tvVeriTabani->setColumnWidth(QStringLiteral("aktif"), 60);

    auto *box = new QGroupBox(QStringLiteral("Veri Tabanı Listesi"), this);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(tvVeriTabani);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(tools.bar);
    layout->addWidget(box);

    connect(btnEkle, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrVeriTabaniListesi::btnEkleClick));
    connect(btnDuzenle, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrVeriTabaniListesi::btnDuzenleClick));
    connect(btnSil, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrVeriTabaniListesi::btnSilClick));
    // A double click runs the same handler as the edit button.
    connect(tvVeriTabani, &DataGrid::rowDoubleClicked, this,
            guarded(FContext.dialogs, this, &TfrVeriTabaniListesi::btnDuzenleClick));

    // The operator's layout first, then the rows.
    tvVeriTabani->restoreLayoutFromSettings();
    tvVeriTabani->setDataSet(qryVeriTabani);
    qryVeriTabani->open();
}

TfrVeriTabaniListesi::~TfrVeriTabaniListesi()
{
    // Saves the layout the operator left, which restoreLayoutFromSettings reads back the next time
    // the frame is built.
    tvVeriTabani->storeLayoutInSettings();
}

void TfrVeriTabaniListesi::btnEkleClick()
{
    VeriTabaniDuzenle(-1);
}

void TfrVeriTabaniListesi::btnDuzenleClick()
{
    const int row = tvVeriTabani->focusedRow();
    // focusedRow is negative when no row has focus, for example on an empty list.
    if (row < 0) {
        FContext.dialogs.information(
            QStringLiteral("Lütfen düzenlemek istediğiniz veri tabanını seçiniz ve tekrar deneyiniz!"));
        return;
    }
    // The id is read by field index from the focused row itself.
    VeriTabaniDuzenle(
        qryVeriTabani->value(row, qryVeriTabani->requireFieldIndex(QStringLiteral("id"))).toInt());
}

void TfrVeriTabaniListesi::btnSilClick()
{
    // Only the focused row is checked here; deleteSelectedRows decides which rows are removed.
    if (tvVeriTabani->focusedRow() < 0) {
        FContext.dialogs.information(
            QStringLiteral("Lütfen silmek istediğiniz veri tabanını seçiniz ve tekrar deneyiniz!"));
        return;
    }
    if (!FContext.dialogs.question(
            QStringLiteral("Seçili veri tabanını silmek istediğinizden emin misiniz?")))
        return;
    // The entry only: the database, its tables and the active connection stay as they are.
    tvVeriTabani->deleteSelectedRows();
}

void TfrVeriTabaniListesi::VeriTabaniDuzenle(int id)
{
    // The dialog lives on the stack and is destroyed when this method returns.
    TfrmVeriTabani dialog(FContext, id, this);
    if (FContext.dialogs.exec(dialog) != QDialog::Accepted)
        return;
    // refresh reads the rows again so an added entry appears; locate then focuses the row with the
    // id the dialog stored, such as the new id of an added entry.
    qryVeriTabani->refresh();
    qryVeriTabani->locate(QStringLiteral("id"), dialog.Id());
}
