#pragma once

#include "platform/data/ConnectionParams.h"

#include <QDialog>

class Connection;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The connection dialog offered when the program database cannot be reached. It starts from the
// parameters that failed (the password field starts empty and always shows password characters); "Bağlan"
// opens the connection with what the operator entered and closes the dialog only when the connection is
// open. A failed attempt shows the driver's message in the dialog and leaves the entries for another try.
// The provider is shown, not chosen: the settings file keeps its own.
class TConnectDialog : public QDialog
{
    Q_OBJECT
public:
    TConnectDialog(Connection &connection, const ConnectionParams &start, QWidget *parent = nullptr);

    // The parameters the entries stand for, the home folder taken from the start.
    ConnectionParams enteredParams() const;
    // Lets the operator pick the provider, for settings that name none or one the program does not know.
    void allowProviderChoice();

    void btnBaglanClick();
    // Shows why the last attempt to connect failed.
    void showError(const QString &message);

private:
    Provider chosenProvider() const;
    // SQLite files have no login and no port.
    void providerChanged();

    Connection &FConnection;
    ConnectionParams FStart;

    QComboBox *cbbProvider;
    QComboBox *cbbSunucu;
    QLineEdit *edtKullaniciAdi;
    QLineEdit *edtParola;
    QComboBox *cbbDatabase;
    QLineEdit *edtPort;
    QLabel *lblHata;
    QPushButton *btnBaglan;
    QPushButton *btnVazgec;
};
