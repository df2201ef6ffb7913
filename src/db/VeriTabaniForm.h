#pragma once

#include "platform/data/ConnectionParams.h"
#include "shell/FrameContext.h"

#include <QDialog>

class CheckBox10;
class Connection;
class DataBinder;
class QComboBox;
class QLineEdit;
class QPushButton;
class QueryDataSet;

// The edit dialog of one registry entry (tbKSNVeriTabani on conProgram). "&Tamam" connects to the ERP
// database with the entries (conTest), stores the entry, then creates or upgrades the system's tables in
// that database; when connecting or storing fails it tells why and stays open. An entry stored with
// "Aktif" never touched is stored as active. The server drop-down offers the configured SQL Server
// instances and the current value; the database drop-down the databases the entered login reaches.
class TfrmVeriTabani : public QDialog
{
    Q_OBJECT
public:
    // `AId`: the registry id to edit, -1 for a new entry.
    TfrmVeriTabani(const FrameContext &context, int AId, QWidget *parent = nullptr);
    ~TfrmVeriTabani() override;

    // The entry being edited; after "&Tamam" the stored entry's id, a new entry's too.
    int Id() const { return FId; }
    // Reads the entry (edited in place) or starts a new one when there is none with this id.
    void setId(int AId);

    void btnKaydetClick();
    void qryVeriTabaniBeforePost();
    void cbbSunucuPropertiesInitPopup();
    void cbbVeriTabaniPropertiesInitPopup();

    QueryDataSet *const qryVeriTabani;
    Connection *const conTest;
    QComboBox *cbbSunucu;
    QLineEdit *edtUserName;
    QLineEdit *edtParola;
    QComboBox *cbbVeriTabani;
    CheckBox10 *cxDBCheckBox1;
    QPushButton *btnKaydet;
    QPushButton *btnVazgec;

private:
    // Where the entries point, with the program connection's provider and home folder.
    ConnectionParams enteredParams() const;

    const FrameContext FContext;
    DataBinder *FBinder;
    int FId = -1;
    // Configured servers were found once; the list is not read again while the dialog is open.
    bool FSunucularOkundu = false;
};
