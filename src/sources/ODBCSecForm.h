#pragma once

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcDataSources.h"

#include <QDialog>
#include <optional>

class Dialogs;
class QComboBox;
class QLineEdit;
class QPushButton;
class TfrHeader;

// Picks an ODBC data source, its user name and password, and one of its tables. Once confirmed, `conODBC`
// is connected to the data source for the caller to read the chosen table; it closes with the dialog.
class TfrmODBCSec : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmODBCSec(Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmODBCSec() override;

    // The names of the data sources of `Scopes` whose driver name contains `DriverFilter` (any when empty),
    // sorted without regard to case; a name defined for the user and for the machine comes twice.
    static QStringList ListDataSources(OdbcScopes Scopes, const QString &DriverFilter);

    // The table chosen in the table box; none before the box was filled and a table picked.
    std::optional<OdbcTable> selectedTable() const;

    // Reads the table list of the data source as the fields name it; when that fails the list is emptied,
    // without a message.
    void cbbTabloListesiEnter();
    // The drop-down reads the list only while it has no items.
    void cbbTabloListesiPropertiesPopup();
    void btnTamamClick();

    TfrHeader *const header;
    QComboBox *const cbbODBC;
    QLineEdit *const edtKullaniciAdi;
    QLineEdit *const edtParola;
    QComboBox *const cbbTabloListesi;
    QPushButton *const btnTamam;
    QPushButton *const btnVazgec;
    OdbcConnection conODBC;

private:
    void FormCreate();
    void connectODBC();

    Dialogs &FDialogs;
    // The tables behind the items of cbbTabloListesi, in the same order.
    QList<OdbcTable> FTables;
};
