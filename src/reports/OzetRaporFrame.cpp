/*
 * Builds the summary report: a toolbar, a progress strip and, in splitters, the count grid beside
 * the daily chart, above the delivery-rate grid and the refusal-reason grid. Each refresh asks the
 * toolbar for a period and gives one background run to ReportRun. The worker reads the per-day
 * counts and the reason rows, and the callback on the window thread turns the counts into three
 * views and stores the period. A double click on a count row opens TfrmRaporMesajlari for that
 * row's group and outcome in the stored period.
 */
#include "OzetRaporFrame.h"

#include "DailyChart.h"
#include "DailyCounts.h"
#include "RaporMesajlariForm.h"
#include "ReportRun.h"
#include "ReportSql.h"
#include "ReportToolBar.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ProgressStrip.h"

#include <QGroupBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How many reasons of refusal are shown.
constexpr int ReasonRows = 10;

// Wraps content in a captioned group box with 4-pixel margins, so each splitter pane has a title.
QGroupBox *framed(const QString &caption, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return box;
}

} // namespace

TfrOzetRapor::TfrOzetRapor(const FrameContext &context, QWidget *parent)
    : QWidget(parent),
      bmOzetRaporBar(named(new ReportToolBar(PeriodKind::AllTime, this), QStringLiteral("bmOzetRaporBar"))),
      cxGroupBox1(named(new QGroupBox(QStringLiteral("Özet Rapor"), this), QStringLiteral("cxGroupBox1"))),
      qryOzetRapor(named(new QueryDataSet(context.conSMS, this), QStringLiteral("qryOzetRapor"))),
      tvOzetRapor(new DataGrid(context.dialogs, QStringLiteral("tvOzetRapor"), cxGroupBox1)),
      chtGunluk(named(new DailyChart(this), QStringLiteral("chtGunluk"))),
      qryIletimOrani(named(new QueryDataSet(context.conSMS, this), QStringLiteral("qryIletimOrani"))),
      tvIletimOrani(new DataGrid(context.dialogs, QStringLiteral("tvIletimOrani"), this)),
      qryHataNedenleri(named(new QueryDataSet(context.conSMS, this), QStringLiteral("qryHataNedenleri"))),
      tvHataNedenleri(new DataGrid(context.dialogs, QStringLiteral("tvHataNedenleri"), this)),
      FContext(context), FRun(new ReportRun(context.conSMS.params(), context.dialogs, this))
{
    setObjectName(QStringLiteral("frOzetRapor"));
    setUpGrids();

    auto *groupLayout = new QVBoxLayout(cxGroupBox1);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    groupLayout->addWidget(tvOzetRapor);

    // The upper row gives the chart three fifths of any extra width (stretch 2:3), starting at 420
    // and 620 pixels. The lower row splits its two grids with default stretch. The vertical
    // splitter gives the upper row three fifths of any extra height.
    auto *top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(cxGroupBox1);
    top->addWidget(framed(QStringLiteral("Günlük Mesajlar"), chtGunluk, top));
    top->setStretchFactor(0, 2);
    top->setStretchFactor(1, 3);
    top->setSizes({420, 620});
    auto *bottom = new QSplitter(Qt::Horizontal, this);
    bottom->addWidget(framed(QStringLiteral("Mesaj Grubuna Göre İletim Oranı"), tvIletimOrani, bottom));
    bottom->addWidget(framed(QStringLiteral("En Sık Hata Nedenleri"), tvHataNedenleri, bottom));
    auto *parts = new QSplitter(Qt::Vertical, this);
    parts->addWidget(top);
    parts->addWidget(bottom);
    parts->setStretchFactor(0, 3);
    parts->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bmOzetRaporBar);
    layout->addWidget(FRun->strip());
    // Stretch 1 gives all spare height to the splitters, while the toolbar and strip keep their
    // own height.
    layout->addWidget(parts, 1);

    // The refresh button and a newly chosen period both restart the report, and each handler goes
    // through guarded with the frame's dialogs.
    connect(bmOzetRaporBar->btnGuncelle, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrOzetRapor::btnGuncelleClick));
    connect(bmOzetRaporBar->btnExcel, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrOzetRapor::btnExcelClick));
    connect(bmOzetRaporBar, &ReportToolBar::periodChosen, this,
            guarded(FContext.dialogs, this, &TfrOzetRapor::btnGuncelleClick));
    connect(tvOzetRapor, &DataGrid::rowDoubleClicked, this,
            guarded(FContext.dialogs, this, &TfrOzetRapor::listMessages));

    // The saved layout is restored before the first run starts, and that run fills the grids when
    // it ends.
    tvOzetRapor->restoreLayoutFromSettings();
    btnGuncelleClick();
}

TfrOzetRapor::~TfrOzetRapor()
{
    tvOzetRapor->storeLayoutInSettings();
}

void TfrOzetRapor::setUpGrids()
{
    DataGrid &grid = *tvOzetRapor;
    grid.setReadOnly(true);
    // The codes mesaj_grubu and sonuc stay hidden and are flagged NotCustomisable; listMessages
    // reads them back from the double-clicked row.
    grid.addColumns({
        {QStringLiteral("sonuc_aciklama"), QStringLiteral("Sonuç"), {}},
        {QStringLiteral("mesaj_grubu_aciklama"), QStringLiteral("Mesaj Grubu"), GridColumn::Hidden},
        {QStringLiteral("sonuc_sayisi"), QStringLiteral("Sonuç Toplamı"), {}},
        {QStringLiteral("mesaj_grubu"), {}, GridColumn::Hidden | GridColumn::NotCustomisable},
        {QStringLiteral("sonuc"), {}, GridColumn::Hidden | GridColumn::NotCustomisable},
    });
    grid.setColumnWidth(QStringLiteral("sonuc_aciklama"), 200);
    grid.setColumnWidth(QStringLiteral("sonuc_sayisi"), 130);
    // Rows are sorted by outcome label and then by group label, and are grouped under the group
    // label, so each group lists its outcomes.
    grid.setSortOrder({{QStringLiteral("sonuc_aciklama")}, {QStringLiteral("mesaj_grubu_aciklama")}});
    grid.setGroupedBy({QStringLiteral("mesaj_grubu_aciklama")});
    // Adds the same count and sum twice, once to the footer and once to each group, through
    // pointers to the two DataGrid members.
    for (auto add : {&DataGrid::addFooterSummary, &DataGrid::addGroupSummary}) {
        (grid.*add)(QStringLiteral("sonuc_aciklama"), GridSummary::Count, QStringLiteral("Kayıt Sayısı = 0"));
        (grid.*add)(QStringLiteral("sonuc_sayisi"), GridSummary::Sum, QStringLiteral("Toplam = 0"));
    }
    grid.setDataSet(qryOzetRapor);

    tvIletimOrani->setReadOnly(true);
    tvIletimOrani->setOperatorGrouping(false);
    tvIletimOrani->addColumns({
        {QStringLiteral("mesaj_grubu_aciklama"), QStringLiteral("Mesaj Grubu"), {}},
        {QStringLiteral("gonderilen"), QStringLiteral("Gönderilen"), {}},
        {QStringLiteral("iletilen"), QStringLiteral("İletilen"), {}},
        {QStringLiteral("iletim_orani"), QStringLiteral("İletim Oranı (%)"), {}},
    });
    for (const QString &field :
         {QStringLiteral("gonderilen"), QStringLiteral("iletilen"), QStringLiteral("iletim_orani")})
        tvIletimOrani->setColumnWidth(field, 110);
    tvIletimOrani->setColumnWidth(QStringLiteral("mesaj_grubu_aciklama"), 180);
    tvIletimOrani->setSortOrder({{QStringLiteral("mesaj_grubu_aciklama")}});
    tvIletimOrani->setDataSet(qryIletimOrani);

    tvHataNedenleri->setReadOnly(true);
    tvHataNedenleri->setOperatorGrouping(false);
    tvHataNedenleri->addColumns({
        {QStringLiteral("hata_nedeni"), QStringLiteral("Hata Nedeni"), {}},
        {QStringLiteral("sayi"), QStringLiteral("Mesaj Sayısı"), {}},
    });
    tvHataNedenleri->setColumnWidth(QStringLiteral("hata_nedeni"), 280);
    tvHataNedenleri->setDataSet(qryHataNedenleri);
}

void TfrOzetRapor::btnGuncelleClick()
{
    // An empty optional from the toolbar leaves the report and FPeriod unchanged, and no run
    // starts.
    const std::optional<ReportPeriod> period = bmOzetRaporBar->period(FContext.dialogs);
    if (!period)
        return;
    struct Read
    {
        QList<MessageCount> counts;
        QueryResult reasons;
    };
    // This is shared by both lambdas. The worker fills it on the job's thread, and the show
    // callback reads it on the window thread only if the run ends without cancel or error. A run
    // that is replaced before it ends never reaches its show.
    const auto read = std::make_shared<Read>();
    FRun->start(
        [period = *period, read](Connection &connection, JobControl &control) {
            // One scan counts everything but the reasons of refusal, which are few.
            read->counts = readMessageCounts(connection, period);
            // Only the reasons query gets the job control; the counts are read without it.
            read->reasons =
                readQuery(connection, ReportSql::failureReasons(connection.dialect(), period, ReasonRows),
                          ReportSql::periodParams(period), &control);
        },
        [this, period = *period, read] {
            // FPeriod changes only here, so listMessages uses the period of the data on screen,
            // even after the toolbar's choice changes or a later run fails.
            FPeriod = period;
            qryOzetRapor->open(summaryRows(read->counts));
            qryIletimOrani->open(deliveryRateRows(read->counts));
            qryHataNedenleri->open(std::move(read->reasons));
            // Expands every group after each load, so all outcomes are visible.
            tvOzetRapor->expandAll();
            // The chart's days come from the counts, the shown period and today's date.
            chtGunluk->setDays(dailyCounts(read->counts, FPeriod, QDate::currentDate()));
        });
}

bool TfrOzetRapor::isRunning() const
{
    return FRun->isRunning();
}

void TfrOzetRapor::btnExcelClick()
{
    ReportToolBar::exportGrid(FContext.dialogs, *tvOzetRapor);
}

void TfrOzetRapor::listMessages(int row)
{
    // A negative row index is ignored.
    if (row < 0)
        return;
    // The code fields are looked up by name, so summaryRows must keep providing them.
    const int group =
        qryOzetRapor->value(row, qryOzetRapor->requireFieldIndex(QStringLiteral("mesaj_grubu"))).toInt();
    const int outcome =
        qryOzetRapor->value(row, qryOzetRapor->requireFieldIndex(QStringLiteral("sonuc"))).toInt();
    TfrmRaporMesajlari dialog(FContext.conSMS, FContext.dialogs, FPeriod, group, outcome, this);
    FContext.dialogs.exec(dialog);
}
