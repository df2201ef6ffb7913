/*
 * Lets the operator pick a workbook file and one of its sheets, and keeps the opened workbook. The
 * line edit's trailing action picks a file and opens it through GetSheetList, which lists the
 * sheets. Tamam, or a double-click on a sheet, accepts the dialog only once a sheet of an opened
 * workbook is selected. The caller then reads that sheet from workbook() at selectedSheet().
 */
#include "ExcelImportForm.h"

#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ProgressDialog.h"
#include "platform/ui/WholeGlyphDelegate.h"
#include "platform/xls/Workbook.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmExcelSayfaSec::TfrmExcelSayfaSec(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), header(new TfrHeader(this)),
      edtExcelDosyasi(named(new QLineEdit(this), QStringLiteral("edtExcelDosyasi"))),
      lstSheetList(named(new QListWidget(this), QStringLiteral("lstSheetList"))),
      btnTamam(named(new QPushButton(QStringLiteral("&Tamam"), this), QStringLiteral("btnTamam"))),
      btnVazgec(named(new QPushButton(QStringLiteral("&Vazgeç"), this), QStringLiteral("btnVazgec"))),
      FDialogs(dialogs)
{
    lstSheetList->setItemDelegate(new WholeGlyphDelegate(lstSheetList));
    setObjectName(QStringLiteral("frmExcelSayfaSec"));
    setWindowTitle(QStringLiteral("Excel Dosyasından Ekle"));
    setMinimumWidth(480);
    header->setCaption(QStringLiteral("Excel Sayfasını Seçiniz"));
    header->setDescription(QStringLiteral(
        "Lütfen SMS göndermek istediğiniz Excel sayfasınız seçiniz ve Tamam düğmesine basınız."));

    // Read-only, so the path changes only through the browse action, which also opens the file it
    // shows.
    edtExcelDosyasi->setReadOnly(true);
    QAction *browse = edtExcelDosyasi->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                                 QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("btnExcelDosyasi"));
    browse->setToolTip(QStringLiteral("Excel dosyasını seçiniz"));
    connect(browse, &QAction::triggered, this,
            guarded(FDialogs, this, &TfrmExcelSayfaSec::edtExcelDosyasiPropertiesButtonClick));
    connect(lstSheetList, &QListWidget::itemDoubleClicked, this, &TfrmExcelSayfaSec::btnTamamClick);
    connect(btnTamam, &QPushButton::clicked, this,
            guarded(FDialogs, this, &TfrmExcelSayfaSec::btnTamamClick));

    auto *group = new QGroupBox(QStringLiteral("Excel Sayfası"), this);
    auto *intro = new QLabel(
        QStringLiteral("Lütfen Excel dosyasını ve Excel dosyasında kullanmak istediğiniz sayfayı seçiniz."),
        group);
    intro->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Excel Dosyası"), edtExcelDosyasi);
    form->addRow(QStringLiteral("Excel Sayfası"), lstSheetList);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(intro);
    groupLayout->addLayout(form);
    layOutBelowHeader(*this, header, group, dialogButtons(*this, btnTamam, btnVazgec));
}

TfrmExcelSayfaSec::~TfrmExcelSayfaSec() = default;

bool TfrmExcelSayfaSec::GetSheetList(const QString &szFileName)
{
    // Cleared first, so after a failed or cancelled open no sheets of the previous workbook stay
    // listed and selectedSheet returns -1.
    lstSheetList->clear();
    FWorkbook.reset();
    // A large .xls takes a while to open (its shared strings are read first): on a thread of its own,
    // with "İptal".
    std::unique_ptr<WorkbookReader> opened;
    try {
        if (!runWithProgress(this, QStringLiteral("Excel dosyası açılıyor..."), QStringLiteral("KB"),
                             [&opened, szFileName](JobControl &control) {
                                 opened = WorkbookReader::open(szFileName, &control);
                             }))
            return false;
    } catch (const FileError &e) {
        FDialogs.information(QStringLiteral("Excel dosyası okunamadı: ") + e.message());
        return false;
    }
    // The reader is kept only when runWithProgress returned true; on a cancel the early return
    // drops whatever `opened` holds, and FWorkbook stays null.
    FWorkbook = std::move(opened);
    lstSheetList->addItems(FWorkbook->sheetNames());
    return true;
}

int TfrmExcelSayfaSec::selectedSheet() const
{
    const QList<QListWidgetItem *> selected = lstSheetList->selectedItems();
    // Returns -1 whenever no workbook is open, even if an item is still selected; otherwise
    // returns the row of the first selected item.
    return FWorkbook && !selected.isEmpty() ? lstSheetList->row(selected.first()) : -1;
}

void TfrmExcelSayfaSec::edtExcelDosyasiPropertiesButtonClick()
{
    const QString fileName = FDialogs.openFileName(
        QStringLiteral("Excel Dosyası"),
        QStringLiteral("Excel Dosyaları (*.xls *.xlsx);;CSV Dosyaları (*.csv);;Tüm Dosyalar (*)"));
    // An empty name means the file dialog was cancelled; the current path and workbook stay as
    // they are.
    if (fileName.isEmpty())
        return;
    // The path is shown with native separators, but the file is opened by the name the file dialog
    // returned.
    edtExcelDosyasi->setText(QDir::toNativeSeparators(fileName));
    // The result is not needed here: a failure was already reported and left the list empty.
    GetSheetList(fileName);
}

void TfrmExcelSayfaSec::btnTamamClick()
{
    // Checked for both Tamam and a double-click: without an opened workbook and a selected sheet,
    // the dialog stays open.
    if (selectedSheet() < 0) {
        FDialogs.information(
            QStringLiteral("Lütfen bir Excel dosyası ve sayfası seçiniz ve tekrar deneyiniz."));
        return;
    }
    accept();
}
