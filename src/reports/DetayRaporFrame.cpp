/*
 * A detail report frame. The toolbar picks the period, and a ReportRun reads up to MaxRows message
 * rows into qryDetayRapor, which the grouped grid shows. btnGuncelleClick runs on construction, on
 * the refresh button and whenever a period is chosen. Its worker closure fills a shared Read, and
 * its completion closure opens those rows and shows a notice with the period's full count when the
 * list was cut. The grid layout is restored from settings on construction and stored back on
 * destruction.
 */
#include "DetayRaporFrame.h"

#include "ReportRun.h"
#include "ReportSql.h"
#include "ReportToolBar.h"
#include "gateway/SMSConstV2.h"
#include "platform/DisplayText.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ProgressStrip.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TfrDetayRapor::TfrDetayRapor(const FrameContext &context, QWidget *parent)
    : QWidget(parent), bmDetayRaporBar(named(new ReportToolBar(PeriodKind::Last60Days, this),
                                             QStringLiteral("bmDetayRaporBar"))),
      cxGroupBox1(named(new QGroupBox(QStringLiteral("Detay Rapor"), this), QStringLiteral("cxGroupBox1"))),
      lblSatirSiniri(named(new QLabel(cxGroupBox1), QStringLiteral("lblSatirSiniri"))),
      qryDetayRapor(named(new QueryDataSet(context.conSMS, this), QStringLiteral("qryDetayRapor"))),
      tvDetayRapor(new DataGrid(context.dialogs, QStringLiteral("tvDetayRapor"), cxGroupBox1)),
      FContext(context), FRun(new ReportRun(context.conSMS.params(), context.dialogs, this))
{
    setObjectName(QStringLiteral("frDetayRapor"));
    // The row-limit notice stays hidden until a run returns a cut list.
    lblSatirSiniri->hide();
    // The columns are defined before the stored layout is restored below.
    setUpColumns(*tvDetayRapor);
    tvDetayRapor->setDataSet(qryDetayRapor);

    auto *groupLayout = new QVBoxLayout(cxGroupBox1);
    groupLayout->addWidget(lblSatirSiniri);
    groupLayout->addWidget(tvDetayRapor, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bmDetayRaporBar);
    layout->addWidget(FRun->strip());
    layout->addWidget(cxGroupBox1, 1);

    connect(bmDetayRaporBar->btnGuncelle, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrDetayRapor::btnGuncelleClick));
    connect(bmDetayRaporBar->btnExcel, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrDetayRapor::btnExcelClick));
    connect(bmDetayRaporBar, &ReportToolBar::periodChosen, this,
            guarded(FContext.dialogs, this, &TfrDetayRapor::btnGuncelleClick));

    // The stored layout is applied before the first refresh, which starts reading at once for the
    // toolbar's starting period.
    tvDetayRapor->restoreLayoutFromSettings();
    btnGuncelleClick();
}

TfrDetayRapor::~TfrDetayRapor()
{
    // The grid layout, including the operator's changes to it, is kept for the next time the frame
    // is built.
    tvDetayRapor->storeLayoutInSettings();
}

void TfrDetayRapor::setUpColumns(DataGrid &grid)
{
    grid.setReadOnly(true);
    grid.setMemoLines(2);
    // Each column is wide enough for its caption and for a typical value.
    const QString dateTime = displayText(QDateTime(QDate(2013, 12, 28), QTime(23, 59)));
    // Each entry gives a field, its caption, its options and a sample text for sizing the column,
    // and an empty sample sizes the column by its caption alone. The two Hidden columns are the
    // grouping levels set below.
    const struct
    {
        const char16_t *field;
        const char16_t *caption;
        GridColumn::Options options;
        QString sample;
    } columns[] = {
        {u"sonuc_aciklama", u"SMS Sonucu", GridColumn::Hidden, {}},
        {u"gsm", u"GSM", {}, QStringLiteral("Kayıt Sayısı = 00000")},
        {u"mesaj", u"Gönderilen Mesaj", GridColumn::Memo, QString(36, u'n')},
        {u"kayit_tarihi", u"Kayıt Tarihi", {}, dateTime},
        {u"gonderme_baslangic", u"Gönderme Başlangıç", {}, dateTime},
        {u"gonderme_bitis", u"Gönderme Bitiş", {}, dateTime},
        {u"velkorae_gonderme_tarihi", u"Arvi'e Gönderme Tarihi", {}, dateTime},
        {u"originator", u"Originator", {}, {}},
        {u"sms_tipi", u"SMS Tipi", {}, QStringLiteral("Flash SMS")},
        {u"sms_sayisi", u"SMS Sayısı", {}, QStringLiteral("Toplam = 000000")},
        {u"mesaj_grubu_aciklama", u"Mesaj Grubu", GridColumn::Hidden, {}},
        {u"rapor_aciklama", u"Rapor Açıklaması", {}, QString(24, u'n')},
    };
    // list keeps the array order, so list[2] below is the mesaj column, and reordering the array
    // must move that index with it.
    QList<GridColumn> list;
    for (const auto &column : columns)
        list << GridColumn{QString::fromUtf16(column.field), QString::fromUtf16(column.caption),
                           column.options};
    // Messages are stored escaped; the report shows and exports what the customer read.
    list[2].shownText = readableMessage;
    grid.addColumns(list);
    const QFontMetrics metrics = grid.fontMetrics();
    for (const auto &column : columns) {
        // Room for the cell margins and the header's sort indicator.
        grid.setColumnWidth(QString::fromUtf16(column.field),
                            qMax(metrics.horizontalAdvance(QString::fromUtf16(column.caption)),
                                 metrics.horizontalAdvance(column.sample)) +
                                24);
    }
    // The first column also holds the indentation of the two grouping levels.
    grid.setColumnWidth(QStringLiteral("gsm"),
                        grid.columnWidth(QStringLiteral("gsm")) + 2 * grid.view()->indentation());
    // The sort keys follow the grouping levels in the same order: the result first, then the
    // message group.
    grid.setSortOrder({{QStringLiteral("sonuc_aciklama")}, {QStringLiteral("mesaj_grubu_aciklama")}});
    grid.setGroupedBy({QStringLiteral("sonuc_aciklama"), QStringLiteral("mesaj_grubu_aciklama")});
    // gsm counts rows in the footer and in each group. Its sample width above leaves room for the
    // "Kayıt Sayısı = 00000" group text. sms_sayisi is summed in the footer.
    grid.addFooterSummary(QStringLiteral("gsm"), GridSummary::Count, QStringLiteral("0"));
    grid.addGroupSummary(QStringLiteral("gsm"), GridSummary::Count, QStringLiteral("Kayıt Sayısı = 0"));
    grid.addFooterSummary(QStringLiteral("sms_sayisi"), GridSummary::Sum, QStringLiteral("Toplam = 0"));
}

void TfrDetayRapor::btnGuncelleClick()
{
    const std::optional<ReportPeriod> period = bmDetayRaporBar->period(FContext.dialogs);
    // Without a period, nothing is read and the grid keeps its current rows.
    if (!period)
        return;
    struct Read
    {
        QueryResult rows;
        qint64 total = 0; // counted only when the list is cut
    };
    // Read is shared between the two closures: the first fills it on the run's connection and the
    // second opens it. The shared pointer keeps it alive for as long as either closure holds it.
    const auto read = std::make_shared<Read>();
    FRun->start(
        [period = *period, read](Connection &connection, JobControl &control) {
            const QVariantMap params = ReportSql::periodParams(period);
            read->rows = readQuery(connection, ReportSql::detail(connection.dialect(), period, MaxRows),
                                   params, &control);
            // The query is limited to MaxRows. Only a full result is taken as possibly cut, and
            // only then is the period's whole count queried, with the same parameters.
            if (read->rows.cells.rowCount() >= MaxRows)
                read->total = connection.scalar(ReportSql::messageCount(period), params).toLongLong();
        },
        [this, read] {
            qryDetayRapor->open(std::move(read->rows));
            // A result of exactly MaxRows rows also counts as cut, and the notice then shows the
            // queried total.
            const bool cut = qryDetayRapor->rowCount() >= MaxRows;
            if (cut) {
                const QLocale locale;
                lblSatirSiniri->setText(
                    QStringLiteral("Bu dönemde %1 mesaj var; en yeni %2 mesaj listeleniyor. "
                                   "Sayıların tamamı Özet Rapor'dadır.")
                        .arg(locale.toString(read->total), locale.toString(MaxRows)));
            }
            // The notice is hidden again after a run that fits, so a notice from an earlier period
            // does not remain.
            lblSatirSiniri->setVisible(cut);
        });
}

bool TfrDetayRapor::isRunning() const
{
    return FRun->isRunning();
}

void TfrDetayRapor::btnExcelClick()
{
    ReportToolBar::exportGrid(FContext.dialogs, *tvDetayRapor);
}
