/*
 * Lists the active registry entries from qryVeriTabani in a DataGrid and lets the operator pick
 * one by id. Sec builds the dialog, runs it through context.dialogs and returns SeciliVeriTabaniId
 * only when the dialog was accepted. The query is opened in FormCreate after the grid has been
 * given the data set. The "&Tamam" button and a double click both run btnTamamClick, which records
 * the focused row's id before accepting.
 */
#include "VeriTabaniSecForm.h"

#include "AdminSql.h"
#include "platform/Named.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVeriTabaniSec::TfrmVeriTabaniSec(const FrameContext &context, QWidget *parent)
    : QDialog(parent), qryVeriTabani(new QueryDataSet(context.conProgram, this)),
      tvVeriTabani(new DataGrid(context.dialogs, QStringLiteral("tvVeriTabani"))), FContext(context)
{
    setObjectName(QStringLiteral("frmVeriTabaniSec"));
    setWindowTitle(QStringLiteral("Veri Tabanı Listesi"));
    qryVeriTabani->setObjectName(QStringLiteral("qryVeriTabani"));
    qryVeriTabani->setSql(AdminSql::activeRegistryList());

    auto *header = new TfrHeader(this);
    header->setCaption(QStringLiteral("Veri Tabanı Listesi"));
    header->setDescription(
        QStringLiteral("Lütfen kullanmak istediğiniz veri tabanını seçiniz ve Tamam düğmesine basınız."));

    tvVeriTabani->addColumn(QStringLiteral("id"), QStringLiteral("id"),
                            GridColumn::Hidden | GridColumn::NotCustomisable);
    tvVeriTabani->addColumn(QStringLiteral("sunucu"), QStringLiteral("Sunucu"));
    tvVeriTabani->addColumn(QStringLiteral("kullanici_adi"), QStringLiteral("Kullanıcı Adı"),
                            GridColumn::Hidden);
    tvVeriTabani->addColumn(QStringLiteral("veritabani"), QStringLiteral("Veri Tabanı"));
    tvVeriTabani->addColumn(QStringLiteral("aktif"), QStringLiteral("Aktif"), GridColumn::CheckBox);
    tvVeriTabani->addFooterSummary(QStringLiteral("sunucu"), GridSummary::Count);
    tvVeriTabani->setOperatorGrouping(false);
    tvVeriTabani->setColumnWidth(QStringLiteral("sunucu"), 190);
    tvVeriTabani->setColumnWidth(QStringLiteral("veritabani"), 190);
    tvVeriTabani->setColumnWidth(QStringLiteral("aktif"), 50);
    tvVeriTabani->setMinimumSize(460, 220);

    auto *box = new QGroupBox(QStringLiteral("Aktif Veri Tabanı Listesi"), this);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(tvVeriTabani);

    btnTamam = named(new QPushButton(QStringLiteral("&Tamam"), this), QStringLiteral("btnTamam"));
    btnVazgec = named(new QPushButton(QStringLiteral("&Vazgeç"), this), QStringLiteral("btnVazgec"));
    connect(btnTamam, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrmVeriTabaniSec::btnTamamClick));
    connect(tvVeriTabani, &DataGrid::rowDoubleClicked, this,
            guarded(FContext.dialogs, this, &TfrmVeriTabaniSec::btnTamamClick));

    layOutBelowHeader(*this, header, box, dialogButtons(*this, btnTamam, btnVazgec));

    // The grid gets the data set before FormCreate opens it, so the rows are read with the grid
    // already attached.
    tvVeriTabani->setDataSet(qryVeriTabani);
    FormCreate();
    tvVeriTabani->setFocus();
}

std::optional<int> TfrmVeriTabaniSec::Sec(const FrameContext &context, QWidget *parent)
{
    TfrmVeriTabaniSec dialog(context, parent);
    // A cancelled or closed dialog yields no value; an accepted one returns the id that
    // btnTamamClick set.
    if (context.dialogs.exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.SeciliVeriTabaniId();
}

void TfrmVeriTabaniSec::FormCreate()
{
    qryVeriTabani->open();
}

void TfrmVeriTabaniSec::btnTamamClick()
{
    const int row = tvVeriTabani->focusedRow();
    // With no focused row, for example on an empty list, the dialog stays open.
    if (row < 0) {
        FContext.dialogs.information(QStringLiteral("Lütfen bir kayıt seçiniz ve tekrar deneyiniz!"));
        return;
    }
    // The id is stored before accept, so Sec can still read it after exec returns.
    FSeciliVeriTabaniId =
        qryVeriTabani->value(row, qryVeriTabani->requireFieldIndex(QStringLiteral("id"))).toInt();
    accept();
}
