/*
 * Drives the summary and detail report frames over fixture or demo data in a fresh test database.
 * It covers the summary grid with its footer total and daily chart, the period toolbar with its
 * refused reversed range, and grid layouts kept in settings. It also covers Excel export read back
 * by a python script, the message list opened by double-clicking a count, and the detail's row
 * limit note. Every test resets FakeDialogs, removes the three stored grid layouts and creates the
 * tables first. open builds a frame on the shared context, sizes and shows it, and waits until its
 * read ends; settle waits again after each change of period or Güncelle.
 */
#include "DemoHistory.h"
#include "ReportFixture.h"
#include "db/Schema.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Statement.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "reports/DailyChart.h"
#include "reports/DetayRaporFrame.h"
#include "reports/OzetRaporFrame.h"
#include "reports/RaporMesajlariForm.h"
#include "reports/ReportToolBar.h"
#include "support/FakeDialogs.h"
#include "support/StyledShots.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// These overloads print QString and SummaryCell as text in failed expectations.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

static void PrintTo(const SummaryCell &cell, std::ostream *out)
{
    *out << cell.group.toStdString() << " / " << cell.outcome.toStdString() << " = " << cell.count;
}

namespace {

FakeDialogs &dialogs()
{
    return FakeDialogs::installed();
}

class ReportFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs().reset();
        // Stored layouts would change which columns the grids show, so each test starts without
        // them.
        clearLayouts();
        TablolariOlustur(connection());
    }

    void TearDown() override
    {
        clearLayouts();
        dialogs().reset();
    }

    static void clearLayouts()
    {
        for (const QString &view : {u"tvOzetRapor"_s, u"tvDetayRapor"_s, u"tvMesajListesi"_s})
            Application::settings().remove(u"Layouts/"_s + view);
    }

    Connection &connection() { return FDatabase.connection(); }

    template <class TFrame> std::unique_ptr<TFrame> open()
    {
        auto frame = std::make_unique<TFrame>(FContext);
        // A fixed 1280×720 size gives every frame the same room for the toolbar width checks.
        frame->resize(1280, 720);
        frame->show();
        settle(*frame);
        return frame;
    }

    // Waits until the report has been read and shown.
    template <class TFrame> static void settle(TFrame &frame)
    {
        // Allows up to a minute for the read; a timeout fails the test, but the frame is still
        // returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.isRunning(); }, 60'000));
    }

    static QList<SummaryCell> cells(TfrOzetRapor &frame)
    {
        QList<SummaryCell> result;
        DataGrid &grid = *frame.tvOzetRapor;
        // Display texts are compared, so each count is read back from its text.
        for (const int row : grid.dataRows(true))
            result << SummaryCell{grid.displayText(row, u"mesaj_grubu_aciklama"_s),
                                  grid.displayText(row, u"sonuc_aciklama"_s),
                                  grid.displayText(row, u"sonuc_sayisi"_s).toInt()};
        return result;
    }

    static void choose(ReportToolBar &bar, PeriodKind kind)
    {
        // Picks the combo item whose data is the period kind's number.
        bar.cbbDonem->setCurrentIndex(bar.cbbDonem->findData(int(kind)));
    }

    TestDatabase FDatabase;
    // Declared after FDatabase, so the database exists before its connection goes in; both
    // connections are the same one.
    FrameContext FContext{FDatabase.connection(), FDatabase.connection(), dialogs()};
};

} // namespace

TEST_F(ReportFramesTest, SummaryGridShowsEachCountOnceUnderItsGroup)
{
    insertSampleMessages(connection());
    auto frame = open<TfrOzetRapor>();
    QList<SummaryCell> shown = cells(*frame);
    QList<SummaryCell> expected = sampleSummary();
    const auto order = [](const SummaryCell &a, const SummaryCell &b) {
        return std::tie(a.group, a.outcome) < std::tie(b.group, b.outcome);
    };
    // Both sides are sorted by group and outcome so the grid's order does not matter.
    std::sort(shown.begin(), shown.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(frame->tvOzetRapor->footerText(u"sonuc_sayisi"_s), u"Toplam = 20"_s);
    // The grid groups on the group column and hides it, so each count shows once under its group.
    EXPECT_EQ(frame->tvOzetRapor->groupedBy(), QStringList{u"mesaj_grubu_aciklama"_s});
    EXPECT_FALSE(frame->tvOzetRapor->isColumnVisible(u"mesaj_grubu_aciklama"_s));

    int charted = 0;
    for (const DayCounts &day : frame->chtGunluk->days())
        for (const int count : day.counts)
            charted += count;
    // The chart counts the same twenty messages across its days.
    EXPECT_EQ(charted, 20);
    EXPECT_GT(frame->qryIletimOrani->rowCount(), 0);
    EXPECT_EQ(frame->qryHataNedenleri->rowCount(), 1);
}

TEST_F(ReportFramesTest, PeriodPickerLimitsTheReportsAndRefusesAReversedRange)
{
    insertSampleMessages(connection());
    // A 21st message, a hundred days old, which the default summary period still counts.
    insertMessage(connection(), {2, 1, u"7"_s, QDateTime::currentDateTime().addDays(-100)});
    auto summary = open<TfrOzetRapor>();
    EXPECT_EQ(summary->tvOzetRapor->footerText(u"sonuc_sayisi"_s), u"Toplam = 21"_s);
    choose(*summary->bmOzetRaporBar, PeriodKind::Last7Days);
    settle(*summary);
    // Last 7 days drops it, leaving the twenty from yesterday.
    EXPECT_EQ(summary->tvOzetRapor->footerText(u"sonuc_sayisi"_s), u"Toplam = 20"_s);
    EXPECT_EQ(summary->chtGunluk->days().size(), 7);

    auto detail = open<TfrDetayRapor>();
    // The detail's default period leaves the old message out, unlike the summary's.
    EXPECT_EQ(detail->qryDetayRapor->rowCount(), 20);
    ReportToolBar &bar = *detail->bmDetayRaporBar;
    choose(bar, PeriodKind::Custom);
    settle(*detail);
    EXPECT_EQ(detail->qryDetayRapor->rowCount(), 20) << "a range runs with Güncelle";
    const QDate old = QDate::currentDate().addDays(-100);
    // A one-day range on the old message's date finds just that message.
    bar.setDateRange(old, old);
    bar.btnGuncelle->click();
    settle(*detail);
    EXPECT_EQ(detail->qryDetayRapor->rowCount(), 1);

    bar.setDateRange(old, old.addDays(-1));
    bar.btnGuncelle->click();
    // A range ending before it starts is refused with a message, and the previous rows stay.
    EXPECT_EQ(dialogs().shown,
              QStringList{u"information: Lütfen raporun ilk ve son gününü, son gün ilk günden önce "
                          "olmayacak şekilde giriniz ve tekrar deneyiniz!"_s});
    EXPECT_EQ(detail->qryDetayRapor->rowCount(), 1);
}

TEST_F(ReportFramesTest, LayoutStaysAfterGuncelleAndAfterReopening)
{
    insertSampleMessages(connection());
    QByteArray layout;
    {
        auto frame = open<TfrDetayRapor>();
        DataGrid &grid = *frame->tvDetayRapor;
        // Width, grouping and a hidden column make the layout differ from the default.
        grid.setColumnWidth(u"gsm"_s, 211);
        grid.setGroupedBy({u"mesaj_grubu_aciklama"_s});
        grid.setColumnVisible(u"originator"_s, false);
        layout = grid.saveLayout();
        frame->bmDetayRaporBar->btnGuncelle->click();
        settle(*frame);
        EXPECT_EQ(grid.saveLayout(), layout);
    }
    // Another grid stores its own layout in between.
    {
        // Layouts are kept per grid name, as the Layouts/ keys in clearLayouts show, so
        // tvMesajListesi must not overwrite tvDetayRapor's.
        DataGrid other(dialogs(), u"tvMesajListesi"_s);
        other.addColumn(u"gsm"_s);
        other.setColumnWidth(u"gsm"_s, 99);
        other.storeLayoutInSettings();
    }
    auto frame = open<TfrDetayRapor>();
    EXPECT_EQ(frame->tvDetayRapor->saveLayout(), layout);
    EXPECT_EQ(frame->tvDetayRapor->columnWidth(u"gsm"_s), 211);
    EXPECT_EQ(frame->tvDetayRapor->groupedBy(), QStringList{u"mesaj_grubu_aciklama"_s});
}

TEST_F(ReportFramesTest, ExportKeepsTheGroupingColumns)
{
    QProcess probe;
    // The .xls is read with python's xlrd; without it the test is skipped.
    probe.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import xlrd"_s});
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0)
        GTEST_SKIP() << "/usr/bin/python3 has no xlrd";
    insertSampleMessages(connection());
    QTemporaryDir folder;
    const struct
    {
        const char *name;
        std::function<QToolButton *()> button;
        QStringList leading;
        int groupColumn;
    } cases[] = {
        {"detail",
         [&, frame = std::shared_ptr<TfrDetayRapor>(open<TfrDetayRapor>())] {
             return frame->bmDetayRaporBar->btnExcel;
         },
         {u"SMS Sonucu"_s, u"Mesaj Grubu"_s, u"GSM"_s},
         1},
        {"summary",
         [&, frame = std::shared_ptr<TfrOzetRapor>(open<TfrOzetRapor>())] {
             return frame->bmOzetRaporBar->btnExcel;
         },
         {u"Mesaj Grubu"_s, u"Sonuç"_s, u"Sonuç Toplamı"_s},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file name has no extension; the check reads it with .xls added.
        const QString file = folder.filePath(QString::fromLatin1(c.name));
        // FakeDialogs answers the save dialog with this path.
        dialogs().fileNames = {file};
        c.button()->click();

        QProcess python;
        python.start(u"/usr/bin/python3"_s,
                     {QStringLiteral(ARVISMS_TEST_DATA "/xls/dump_xls.py"), file + u".xls"});
        python.waitForFinished(-1);
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // dump_xls.py prints JSON; the rows of the first sheet are taken, and the first of those
        // holds the column headers.
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput())
                                    .object()[u"sheets"_s]
                                    .toArray()
                                    .at(0)[u"rows"_s]
                                    .toArray();
        ASSERT_GT(rows.size(), 1);
        QStringList header;
        for (const QJsonValue cell : rows.at(0).toArray())
            header << cell.toArray().at(1).toString();
        // The group column index matches where Mesaj Grubu stands among the leading headers:
        // second in the detail, first in the summary.
        EXPECT_EQ(header.mid(0, c.leading.size()), c.leading);
        // Every data row names its group; an unknown status has no label.
        for (qsizetype r = 1; r < rows.size(); ++r)
            EXPECT_FALSE(rows.at(r).toArray().at(c.groupColumn).isNull()) << "row " << r;
    }
}

TEST_F(ReportFramesTest, DoubleClickOnACountListsItsMessages)
{
    insertSampleMessages(connection());
    auto frame = open<TfrOzetRapor>();
    int listed = -1;
    QString caption;
    // Records what the message list shows, then cancels it.
    dialogs().driveDialog = [&](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmRaporMesajlari &>(dialog);
        listed = form.qryMesajlar->rowCount();
        caption = form.windowTitle();
        return int(QDialog::Rejected);
    };
    DataGrid &grid = *frame->tvOzetRapor;
    // Emits the double click for the Dış Veri / Sistem Hatası row, a count of 2 in sampleSummary.
    for (const int row : grid.dataRows(true)) {
        if (grid.displayText(row, u"mesaj_grubu_aciklama"_s) == u"Dış Veri"_s &&
            grid.displayText(row, u"sonuc_aciklama"_s) == u"Sistem Hatası"_s)
            Q_EMIT grid.rowDoubleClicked(row);
    }
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(caption, u"Dış Veri - Sistem Hatası"_s);
}

TEST_F(ReportFramesTest, DetailSaysWhenItListsOnlyTheNewestMessages)
{
    {
        // One transaction for MaxRows+5 inserts, a second apart going back from now.
        Transaction transaction(connection());
        Statement insert(connection(), u"INSERT INTO tbKSNListe (mesaj_grubu, gsm, durum, kayit_tarihi) "
                                       "VALUES (2, '905320000000', 1, :kayit_tarihi)"_s);
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < TfrDetayRapor::MaxRows + 5; ++i)
            insert.execute({{u"kayit_tarihi"_s, now.addSecs(-i)}});
        transaction.commit();
    }
    auto frame = open<TfrDetayRapor>();
    // Only MaxRows rows are listed, and the note shows the full count formatted by the default
    // locale.
    EXPECT_EQ(frame->qryDetayRapor->rowCount(), TfrDetayRapor::MaxRows);
    EXPECT_TRUE(frame->lblSatirSiniri->isVisible());
    const QLocale locale;
    EXPECT_TRUE(frame->lblSatirSiniri->text().contains(locale.toString(TfrDetayRapor::MaxRows + 5)))
        << frame->lblSatirSiniri->text().toStdString();

    choose(*frame->bmDetayRaporBar, PeriodKind::Custom);
    settle(*frame);
    const QDate old = QDate::currentDate().addDays(-100);
    // A day with no messages hides the note.
    frame->bmDetayRaporBar->setDateRange(old, old);
    frame->bmDetayRaporBar->btnGuncelle->click();
    settle(*frame);
    EXPECT_FALSE(frame->lblSatirSiniri->isVisible());
}

// Both reports over the demo's history in the program's style. With ARVISMS_SCREENSHOT set to a file name,
// both are saved there as one picture.
TEST_F(ReportFramesTest, BothReportsShowWhole)
{
    const ProgramStyle style;
    addMessageHistory(connection(), 4000, 90, QDateTime::currentDateTime());
    auto summary = open<TfrOzetRapor>();
    choose(*summary->bmOzetRaporBar, PeriodKind::Last60Days);
    settle(*summary);
    auto detail = open<TfrDetayRapor>();
    choose(*detail->bmDetayRaporBar, PeriodKind::Last7Days);
    settle(*detail);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(summary.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detail.get()));
    QCoreApplication::processEvents();
    // Each toolbar's Excel, Güncelle and period widgets must get at least the width they ask for.
    for (const ReportToolBar *bar : {summary->bmOzetRaporBar, detail->bmDetayRaporBar}) {
        for (const QWidget *widget :
             {static_cast<QWidget *>(bar->btnExcel), static_cast<QWidget *>(bar->btnGuncelle),
              static_cast<QWidget *>(bar->cbbDonem)})
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << widget->objectName().toStdString();
    }
    saveShotsIfAsked({summary->grab().toImage(), detail->grab().toImage()});
}
