#pragma once

#include <QDialog>
#include <memory>

class Dialogs;
class QLineEdit;
class QListWidget;
class QPushButton;
class TfrHeader;
class WorkbookReader;

// Picks a workbook (.xls, .xlsx or .csv) and one of its sheets. The opened workbook stays with the dialog,
// so the caller reads the chosen sheet from it once the dialog is confirmed.
class TfrmExcelSayfaSec : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExcelSayfaSec(Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmExcelSayfaSec() override;

    // Opens the workbook at `szFileName`, off the window's thread with a progress window and "İptal", and
    // lists its sheets. When it cannot be read, the list is emptied, the operator is told why and the result
    // is false; when the operator cancels, the list is empty and the result is false.
    bool GetSheetList(const QString &szFileName);

    // The workbook of the listed sheets; null before one was read.
    WorkbookReader *workbook() const { return FWorkbook.get(); }
    // The index of the selected sheet; -1 when none is.
    int selectedSheet() const;

    TfrHeader *const header;
    QLineEdit *const edtExcelDosyasi;
    QListWidget *const lstSheetList;
    QPushButton *const btnTamam;
    QPushButton *const btnVazgec;

private:
    void edtExcelDosyasiPropertiesButtonClick();
    void btnTamamClick();

    Dialogs &FDialogs;
    std::unique_ptr<WorkbookReader> FWorkbook;
};
