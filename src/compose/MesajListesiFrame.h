#pragma once

#include "gateway/SMSConstV2.h"
#include "shell/FrameContext.h"

#include <QWidget>

class DataGrid;
class QButtonGroup;
class QGroupBox;
class QToolBar;
class QToolButton;
class QueryDataSet;
class SqlDialect;

// The messages of tbKSNListe registered in the last 60 days (the newest 5000) that are in one status,
// chosen with five exclusive buttons. The operator deletes selected messages, or puts them back into the
// pending state, now or for a later time, for whatever submits pending messages. The list is a snapshot:
// a status button, a delete or a resend reloads it. The grid's layout is kept per user between frames.
// Database errors are not caught here; they reach the general error handler.
class TfrMesajListesi : public QWidget
{
    Q_OBJECT
public:
    // Opens the pending list on context.conSMS, with the grid's stored layout.
    explicit TfrMesajListesi(const FrameContext &context, QWidget *parent = nullptr);
    // Stores the grid's layout.
    ~TfrMesajListesi() override;

    // The statements of qryListe in a dialect: the list (parameter :durum), the re-read of one posted row
    // (:id), and the update and delete by the row's key (:Old_id).
    struct Statements
    {
        QString select;
        QString refresh;
        QString update;
        QString remove;
    };
    static Statements qryListeStatements(const SqlDialect &dialect);

    // The status whose messages are listed; setting it reloads the list.
    TMesajDurumu MesajDurum() const { return FMesajDurum; }
    void setMesajDurum(TMesajDurumu value);

    QGroupBox *const cxGroupBox1;
    QToolBar *const bmMesajListesiBar1;
    QToolButton *const btnGonderilecekSMS;
    QToolButton *const btnGonderilenSMS;
    QToolButton *const btnIletilenSMS;
    QToolButton *const btnHataliSMS;
    // The messages sent without a readable answer: the operator checks them before a resend.
    QToolButton *const btnSonucuBilinmeyenSMS;
    QToolButton *const btnSil;
    QToolButton *const btnTekrarGonder;
    QueryDataSet *const qryListe;
    DataGrid *const tvMesajListesi;

private:
    void setUpGrid();
    void reload();
    void btnSilClick();
    void btnTekrarGonderClick();
    // Puts the rows with these ids back into the pending state: now, or at `later` when it is set.
    void resend(const QList<QVariant> &ids, const QVariant &later);
    QList<QVariant> selectedIds() const;

    const FrameContext &FContext;
    TMesajDurumu FMesajDurum = mdBeklemede;
    QButtonGroup *FStatusButtons;
};
