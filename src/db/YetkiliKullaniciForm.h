#pragma once

#include "db/YetkiliKullanici.h"
#include "shell/FrameContext.h"

#include <QDialog>

class DataBinder;
class DataGrid;
class MemTable;
class QLineEdit;
class QPushButton;
class QueryDataSet;

// The edit dialog of one authorised user (tbKSNYetkiliKullanici on conSMS) with the ERP's stores to tick
// (tbDepo, by description; stores with a blank code are not offered). "&Tamam" refuses a blank mobile
// number, then stores the user and replaces the user's store rows with the ticked stores, all in one
// transaction. A database error while storing leaves nothing stored and the entries in place, and goes
// on to the general error handler. The store grid (grdDepoListesi in its view tvDepoListesi) is one
// DataGrid named "tvDepoListesi"; only its "Seçili" column can be changed.
class TfrmYetkiliKullanici : public QDialog
{
    Q_OBJECT
public:
    // `AId`: the user to edit, -1 for a new user.
    TfrmYetkiliKullanici(const FrameContext &context, int AId, QWidget *parent = nullptr);
    ~TfrmYetkiliKullanici() override;

    // The user being edited; after "&Tamam" the stored user's id, a new user's too.
    int YetkiliKullaniciId() const { return FYetkiliKullaniciId; }
    // Lists the stores, reads the user (edited in place) with the stores ticked that the user has, or starts
    // a new user with none ticked when there is no user with this id.
    void setYetkiliKullaniciId(int AId);

    void btnTamamClick();

    QueryDataSet *const qryYetkiliKullanici;
    QueryDataSet *const qryDepo;
    QueryDataSet *const qrySQL;
    MemTable *const mdtSeciliDepo;
    QLineEdit *edtAdi;
    QLineEdit *edtSoyadi;
    QLineEdit *edtCepTelefonu;
    DataGrid *tvDepoListesi;
    QPushButton *btnTamam;
    QPushButton *btnVazgec;

private:
    // Opens the user row for editing: the stored row, or a new one.
    void openUser();
    // The user as entered, with the ticked stores.
    YetkiliKullanici enteredUser() const;

    const FrameContext FContext;
    DataBinder *FBinder;
    int FYetkiliKullaniciId = -1;
};
