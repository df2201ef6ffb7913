#pragma once

#include "shell/FrameContext.h"

#include <QDialog>
#include <optional>

class DataGrid;
class QPushButton;
class QueryDataSet;

// The select-database dialog: the active registry entries (tbKSNVeriTabani.aktif = 1 on conProgram), of
// which the operator picks the ERP database to work on. The grid (grdVeriTabani in its view tvVeriTabani)
// is one DataGrid named "tvVeriTabani"; it shows server, database and the active mark.
//
// The main window runs it with Sec():
//     if (const std::optional<int> id = TfrmVeriTabaniSec::Sec(context(), this))
//         setAktifVeriTabaniId(*id);
class TfrmVeriTabaniSec : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVeriTabaniSec(const FrameContext &context, QWidget *parent = nullptr);

    // Runs the dialog modally through context.dialogs: the chosen registry id after "&Tamam", nothing
    // after "&Vazgeç". Throws DatabaseError when the registry cannot be read.
    static std::optional<int> Sec(const FrameContext &context, QWidget *parent = nullptr);

    // The id of the chosen entry once the dialog closed with OK; -1 before.
    int SeciliVeriTabaniId() const { return FSeciliVeriTabaniId; }

    // Takes the focused entry and closes with OK; with none, asks for one and stays open.
    void btnTamamClick();

    QueryDataSet *const qryVeriTabani;
    DataGrid *const tvVeriTabani;
    QPushButton *btnTamam;
    QPushButton *btnVazgec;

private:
    void FormCreate();

    const FrameContext FContext;
    int FSeciliVeriTabaniId = -1;
};
