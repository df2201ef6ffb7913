#pragma once

#include <QDialog>

class DataGrid;
class DataSet;
class Dialogs;
class LookupComboBox;
class MemTable;
class NullableTimeEdit;
class QCheckBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The dialog that saves a run of a customer query as a query template: a name and, when "Otomatik
// Çalıştır" is ticked, an automatic run every n days at a time of day with a message and the result column
// that holds the mobile numbers. The result's columns are offered as {{...}} templates for the message; a
// double click on one puts it into the message. "&Tamam" closes only when the entries pass its checks.
class TfrmSorguKaydet : public QDialog
{
    Q_OBJECT
public:
    // The column list is made from the fields of `ADataSet`, in field order; a data set without fields (no
    // run yet) gives an empty list.
    TfrmSorguKaydet(Dialogs &dialogs, QWidget *AOwner, const DataSet &ADataSet);

    // The field name of the phone column chosen in cbbGSM; empty when none is chosen.
    QString GSMField() const;

    // Writes the entries into the current (appended, not yet posted) row of `qrySorguListesi`: the trimmed
    // name, whether the query runs automatically and, only when it does, the schedule, the trimmed message
    // and the phone column, with the last run saving at `now` records (none while the time of day is still
    // ahead today, so that it runs today). The schedule columns are null otherwise.
    void writeEntry(DataSet &qrySorguListesi, const QDateTime &now) const;

    // Checks the entries in order; the first failure is shown and keeps the dialog open.
    void btnTamamClick();

    MemTable *const mdtSablon;
    QLineEdit *const edtSablonAdi;
    QCheckBox *const chkOtomatikCalistir;
    QSpinBox *const edtPeriod;
    NullableTimeEdit *const edtSaat;
    QPlainTextEdit *const mmoMesaj;
    LookupComboBox *const cbbGSM;
    DataGrid *const tvSablon;
    QPushButton *const btnTamam;
    QPushButton *const btnVazgev;
    // When the schedule entered would first run; empty without one.
    QLabel *const lblSonrakiCalisma;

private:
    void fillTemplates(const DataSet &ADataSet);
    bool automaticRun() const;
    void showNextRun();
    // The message of the first check that fails; empty when all pass.
    QString inputRefusal() const;

    Dialogs &FDialogs;
};
