/*
 * Builds a dialog that lists the messages behind one summary count, using the detail report's
 * columns and row limit. The query runs at once in the constructor under a wait cursor. The
 * caption above the grid gives either the number of rows or a note that the list stops at
 * TfrDetayRapor::MaxRows.
 */
#include "RaporMesajlariForm.h"

#include "DetayRaporFrame.h"
#include "ReportSql.h"
#include "gateway/SMSConstV2.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

TfrmRaporMesajlari::TfrmRaporMesajlari(Connection &connection, Dialogs &dialogs, const ReportPeriod &period,
                                       int mesajGrubu, int sonuc, QWidget *parent)
    : QDialog(parent), lblBaslik(named(new QLabel(this), QStringLiteral("lblBaslik"))),
      qryMesajlar(named(new QueryDataSet(connection, this), QStringLiteral("qryMesajlar"))),
      tvMesajlar(new DataGrid(dialogs, QStringLiteral("tvMesajlar"), this))
{
    setObjectName(QStringLiteral("frmRaporMesajlari"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(groupReportLabel(mesajGrubu), raporSonucuLabel(sonuc)));
    resize(1000, 560);

    TfrDetayRapor::setUpColumns(*tvMesajlar);
    // One group and outcome: no grouping needed.
    tvMesajlar->setGroupedBy({});
    tvMesajlar->setDataSet(qryMesajlar);
    {
        const WaitCursor wait;
        // With oneCell, :mesaj_grubu and :sonuc are added to the period's conditions, so both are
        // bound here together with whichever of :baslangic and :bitis the period has.
        qryMesajlar->setSql(ReportSql::detail(connection.dialect(), period, TfrDetayRapor::MaxRows, true));
        QVariantMap params = ReportSql::periodParams(period);
        params.insert(QStringLiteral("mesaj_grubu"), mesajGrubu);
        params.insert(QStringLiteral("sonuc"), sonuc);
        for (auto it = params.begin(); it != params.end(); ++it)
            qryMesajlar->setParam(it.key(), it.value());
        qryMesajlar->open();
    }
    const QLocale locale;
    // Reaching MaxRows rows means the list may be cut short, so the caption says only the newest
    // MaxRows are listed; otherwise it gives the exact count in the user's number format.
    lblBaslik->setText(
        qryMesajlar->rowCount() >= TfrDetayRapor::MaxRows
            ? QStringLiteral("En yeni %1 mesaj listeleniyor.").arg(locale.toString(TfrDetayRapor::MaxRows))
            : QStringLiteral("%1 mesaj").arg(locale.toString(qryMesajlar->rowCount())));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblBaslik);
    layout->addWidget(tvMesajlar, 1);
    auto *buttons = named(new QDialogButtonBox(QDialogButtonBox::Close, this), QStringLiteral("btnKapat"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
