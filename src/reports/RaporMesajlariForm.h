#pragma once

#include "reports/ReportPeriod.h"

#include <QDialog>

class Connection;
class DataGrid;
class Dialogs;
class QLabel;
class QueryDataSet;

// The messages behind one count of the summary report: those of a message group and outcome in the
// report's period, newest first, at most as many as the detail report lists.
class TfrmRaporMesajlari : public QDialog
{
    Q_OBJECT
public:
    TfrmRaporMesajlari(Connection &connection, Dialogs &dialogs, const ReportPeriod &period, int mesajGrubu,
                       int sonuc, QWidget *parent = nullptr);

    QLabel *const lblBaslik;
    QueryDataSet *const qryMesajlar;
    DataGrid *const tvMesajlar;
};
