#pragma once

#include "shell/FrameContext.h"

#include <QStringList>
#include <QWidget>

class DataGrid;
class QLineEdit;
class QToolButton;
class QueryDataSet;

// The opt-out list ("Ret Listesi", tbKSNRetListesi on conSMS): the numbers that take no commercial
// message, each with the date it was listed and where it came from. "&Ekle..." takes numbers typed or
// pasted, "İçe Aktar..." the first column of an Excel or CSV file, "Dışa Aktar..." writes the list to an
// .xls file, "Sil" removes the selected numbers; the search box filters by number. Numbers are kept
// normalised, so one customer is one entry however the number was written.
class TfrRetListesi : public QWidget
{
    Q_OBJECT
public:
    explicit TfrRetListesi(const FrameContext &context, QWidget *parent = nullptr);

    void btnEkleClick();
    void btnSilClick();
    void btnIceAktarClick();
    void btnDisaAktarClick();

    QueryDataSet *const qryRetListesi;
    DataGrid *const tvRetListesi;
    QToolButton *btnEkle;
    QToolButton *btnSil;
    QToolButton *btnIceAktar;
    QToolButton *btnDisaAktar;
    QLineEdit *edtAra;

private:
    // Adds `numbers` from `kaynak`, reads the list again and tells what was added.
    // `notes` of the read go at the end of the report.
    void addNumbers(const QStringList &numbers, const QString &kaynak, const QStringList &notes = {});

    const FrameContext FContext;
};
