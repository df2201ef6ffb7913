#pragma once

#include "shell/FrameContext.h"

#include <QWidget>

class DataGrid;
class QToolButton;
class QueryDataSet;

// The authorised users (tbKSNYetkiliKullanici on conSMS), the store managers who receive the store
// turnover messages, with the stores of the focused user at the right (their codes joined to the ERP's
// tbDepo; a code the ERP no longer has is not shown). "&Ekle..." and "Düzenle..." (or a double click) open
// the edit dialog; "Sil" removes the user with the user's store rows. The grids are DataGrids named after
// their views, "tvYetkiliKullanici" and "tvYetkiliKullaniciDepo".
class TfrYetkiliKullanici : public QWidget
{
    Q_OBJECT
public:
    explicit TfrYetkiliKullanici(const FrameContext &context, QWidget *parent = nullptr);

    void btnEkleClick();
    void btnDuzenleClick();
    void btnSilClick();
    // Shows the stores of the current user, or none when there is no user.
    void qryYetkiliKullaniciAfterScroll();

    QueryDataSet *const qryYetkiliKullanici;
    QueryDataSet *const qryYetkiliKullaniciDepo;
    DataGrid *const tvYetkiliKullanici;
    DataGrid *const tvYetkiliKullaniciDepo;
    QToolButton *btnEkle;
    QToolButton *btnDuzenle;
    QToolButton *btnSil;

private:
    // The edit dialog for `id` (-1: a new user); after OK the users are read again, on the stored one.
    void KullaniciDuzenle(int id);

    const FrameContext FContext;
};
