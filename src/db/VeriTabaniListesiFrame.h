#pragma once

#include "shell/FrameContext.h"

#include <QWidget>

class DataGrid;
class QToolButton;
class QueryDataSet;

// The list of registered ERP databases (tbKSNVeriTabani on conProgram), in a tab of the main window; it
// works also while no ERP database is active. "&Ekle..." and "Düzenle..." (or a double click) open the
// edit dialog and show the stored entry afterwards; "Sil" removes the registry entry only, never the
// database or its tables. The grid (grdVeriTabani in its view tvVeriTabani) is one DataGrid named
// "tvVeriTabani", whose layout is kept in the settings. Passwords are not read into the list at all.
class TfrVeriTabaniListesi : public QWidget
{
    Q_OBJECT
public:
    explicit TfrVeriTabaniListesi(const FrameContext &context, QWidget *parent = nullptr);
    ~TfrVeriTabaniListesi() override;

    void btnEkleClick();
    void btnDuzenleClick();
    void btnSilClick();

    QueryDataSet *const qryVeriTabani;
    DataGrid *const tvVeriTabani;
    QToolButton *btnEkle;
    QToolButton *btnDuzenle;
    QToolButton *btnSil;

private:
    // The edit dialog for `id` (-1: a new entry); after OK the list is read again, on the stored entry.
    void VeriTabaniDuzenle(int id);

    const FrameContext FContext;
};
