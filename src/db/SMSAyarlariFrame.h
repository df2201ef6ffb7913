#pragma once

#include "shell/FrameContext.h"

#include <QWidget>

class DataBinder;
class QLineEdit;
class QPushButton;
class QueryDataSet;

// The gateway account of the active ERP database: the single row of tbKSNSMSAyarlari (on conSMS), edited
// in place; the first entry into an empty table makes the row. "&Kaydet" stores the edit. "&Vazgeç" drops
// it and reads the stored row again, so a mistyped password never goes live. Both are enabled only while
// the row holds unsaved changes. The password is shown masked.
class TfrSMSAyarlari : public QWidget
{
    Q_OBJECT
public:
    explicit TfrSMSAyarlari(const FrameContext &context, QWidget *parent = nullptr);

    void btnSMSAyarlarKaydetClick();
    void btnSMSAyarlarVazgecClick();
    // Enables the buttons while there is something to store.
    void dsSMSAyarlariDataChange();

    QueryDataSet *const qrySMSAyarlari;
    QLineEdit *edtKullaniciAdi;
    QLineEdit *edtParola;
    QLineEdit *edtKampanyaKodu;
    QLineEdit *edtJobId;
    QPushButton *btnSMSAyarlarKaydet;
    QPushButton *btnSMSAyarlarVazgec;

private:
    // The data source of the edits, named dsSMSAyarlari.
    DataBinder *FBinder;
};
