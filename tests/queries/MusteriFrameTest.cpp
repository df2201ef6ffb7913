/*
 * Tests TfrMusteri, the customer query tab, on a TestDatabase that holds the system's tables plus
 * a four-row tbMusteri. Each test stores query entries in tbKSNSorguListesi through addQuery, as
 * XML written by document(). It then opens a frame on that connection, selects entries by caption
 * and clicks the frame's buttons. Messages go through FakeDialogs, which records each one as
 * "kind: text" in its shown list, takes question answers from its answers list and lets
 * driveDialog fill and close modal forms. Runs and exports happen in the background, so the tests
 * wait on isQueryRunning or isExporting before reading results.
 */
#include "queries/MusteriFrame.h"

#include "compose/TopluSMSGonderForm.h"
#include "db/Schema.h"
#include "platform/data/Connection.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Statement.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataTreeList.h"
#include "platform/ui/ProgressStrip.h"
#include "queries/ParametreFrame.h"
#include "queries/SorguKaydetForm.h"
#include "support/FakeDialogs.h"
#include "support/HostileDocuments.h"
#include "support/StyledShots.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One parameter of a query document. adi is written both as its name and as its description;
// veriTipi is the type text and value is the default value.
struct Param
{
    QString adi;
    QString veriTipi;
    QString value;
};

// A query document as the files the operator adds hold it.
QString document(const QString &name, const QString &sql, const QList<Param> &params = {})
{
    // Lines end in CR LF and the description element is empty. The name, SQL and values are
    // HTML-escaped, but parameter names and types go in raw, so tests pass plain names for them.
    QString text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OzelSorgu>\r\n  <SorguAdi>"_s +
                   name.toHtmlEscaped() + u"</SorguAdi>\r\n  <SorguAciklama/>\r\n  <Sorgu>"_s +
                   sql.toHtmlEscaped() + u"</Sorgu>\r\n"_s;
    for (const Param &p : params)
        text += u"  <Parametre><Adi>"_s + p.adi + u"</Adi><Aciklama>"_s + p.adi + u"</Aciklama><VeriTipi>"_s +
                p.veriTipi + u"</VeriTipi><Value>"_s + p.value.toHtmlEscaped() +
                u"</Value></Parametre>\r\n"_s;
    return text + u"</OzelSorgu>\r\n"_s;
}

// The start of a failed run's message, which goes on with the database error.
// FailingRunIsReportedAndKeepsTheLastQueryId also checks its fixed closing line.
const QString RunFailurePrefix = u"information: Sorgu çalıştırılırken bilinmeyen bir hata oluştu: \r\n\r\n"_s;
const QString NothingToSend = u"information: SMS gönderilecek kayıt bulunamadı!"_s;

// An ERP database with the system's tables and four customers; the frame on it as conSMS.
class MusteriFrameTest : public ::testing::Test
{
protected:
    // TablolariOlustur makes the system's tables. The customers cover an apostrophe in a name
    // (O'Brien) for quoting, and depot 34 twice for a two-row filter. They also cover dates spread
    // over 2020 and 2021 for date ranges, and a zero amount.
    MusteriFrameTest()
    {
        Connection &con = db.connection();
        TablolariOlustur(con);
        con.execute(u"CREATE TABLE tbMusteri (sAdi varchar(50), sCep varchar(20), sDepo char(4), "
                    "dteTarih datetime, lTutar money)"_s);
        Statement customer(con, u"INSERT INTO tbMusteri VALUES (:ad, :cep, :depo, :tarih, :tutar)"_s);
        const QList<QVariantList> rows = {
            {u"Ayşe"_s, u"05321112233"_s, u"34"_s, QDateTime(QDate(2020, 1, 15), QTime(10, 0)), 10.5},
            {u"Mehmet"_s, u"05441112244"_s, u"35"_s, QDateTime(QDate(2020, 6, 1), QTime(9, 0)), 20.0},
            {u"Zeynep"_s, u"05551112255"_s, u"34"_s, QDateTime(QDate(2021, 3, 5), QTime(8, 0)), 30.0},
            {u"O'Brien"_s, u"05061112266"_s, u"06"_s, QDateTime(QDate(2021, 12, 31), QTime(7, 0)), 0.0},
        };
        for (const QVariantList &r : rows)
            customer.execute({{u"ad"_s, r[0]},
                              {u"cep"_s, r[1]},
                              {u"depo"_s, r[2]},
                              {u"tarih"_s, r[3]},
                              {u"tutar"_s, r[4]}});
    }

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        dialogs.reset();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // A null layout is bound as a typed null QByteArray, so son_gorunum stays NULL rather than an
    // empty blob. A default parent binds as NULL as well. The id returned is max(id), which
    // assumes the new row got the highest id.
    int addQuery(const QString &name, const QString &xml, const QVariant &parent = {},
                 const QByteArray &layout = {})
    {
        Statement insert(db.connection(), u"INSERT INTO tbKSNSorguListesi (adi, xml, parent_id, son_gorunum) "
                                          "VALUES (:adi, :xml, :parent, :layout)"_s);
        insert.execute(
            {{u"adi"_s, name},
             {u"xml"_s, xml},
             {u"parent"_s, parent},
             {u"layout"_s, layout.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : layout}});
        return db.connection().scalar(u"SELECT max(id) FROM tbKSNSorguListesi"_s).toInt();
    }

    // A frame with its first query shown.
    std::unique_ptr<TfrMusteri> openFrame()
    {
        // The size gives the layout room. processEvents lets the frame load its tree and select
        // the first entry before the test reads it.
        auto frame = std::make_unique<TfrMusteri>(context);
        frame->resize(1000, 700);
        QCoreApplication::processEvents();
        return frame;
    }

    // Needs exactly one item with this caption anywhere in the tree, then selects it.
    static void focus(TfrMusteri &frame, const QString &caption)
    {
        const QList<QTreeWidgetItem *> items =
            frame.tvSorguListesi->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        frame.tvSorguListesi->setCurrentItem(items.first());
    }

    // "&Sorgula", and the wait for the run in the background to end.
    static void runQuery(TfrMusteri &frame)
    {
        frame.btnSorgula->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.isQueryRunning(); }, 10'000));
    }

    // Finds the parameter row "Param" plus the index under gbParametre. It records no failure and
    // returns nullptr when the row is absent.
    static TfrParametre *param(TfrMusteri &frame, int index)
    {
        return frame.gbParametre->findChild<TfrParametre *>(u"Param"_s + QString::number(index));
    }

    // Gives the selected columns of one entry, in the order asked for. The list is empty when no
    // row has that id, so indexing it would go out of range.
    QVariantList storedRow(int id, const QString &columns)
    {
        QSqlQuery query = db.connection().query(
            u"SELECT "_s + columns + u" FROM tbKSNSorguListesi WHERE id = :id"_s, {{u"id"_s, id}});
        QVariantList values;
        if (query.next())
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i);
        return values;
    }

    int queryCount() { return db.connection().scalar(u"SELECT count(*) FROM tbKSNSorguListesi"_s).toInt(); }

    // Accepts the save dialog with a name, no automatic run.
    void answerSaveDialog(const QString &name, QStringList *phoneColumns = nullptr)
    {
        // The lambda copies the name and the pointer. When a list is given, it collects column 0
        // of every row the save form offers in mdtSablon before clicking btnTamam.
        dialogs.driveDialog = [name, phoneColumns](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmSorguKaydet &>(dialog);
            form.edtSablonAdi->setText(name);
            if (phoneColumns)
                for (int row = 0; row < form.mdtSablon->rowCount(); ++row)
                    *phoneColumns << form.mdtSablon->value(row, 0).toString();
            form.btnTamam->click();
            return dialog.result();
        };
    }

    // db and dialogs are declared before context because context is built from both. The same
    // connection is passed twice.
    TestDatabase db;
    FakeDialogs &dialogs = FakeDialogs::installed();
    FrameContext context{db.connection(), db.connection(), dialogs};
};

// With no entries, running shows nothing and leaves the query closed. Sending and deleting each
// show one message, in the order clicked.
TEST_F(MusteriFrameTest, EmptyListRunsNothingSendsNothingDeletesNothing)
{
    auto frame = openFrame();
    runQuery(*frame);
    EXPECT_FALSE(frame->qrySorgu->isActive());
    EXPECT_TRUE(dialogs.shown.isEmpty());

    frame->btnMusteriSMS->click();
    frame->btnSil->click();
    EXPECT_EQ(dialogs.shown,
              QStringList({NothingToSend, u"information: Lütfen bir sorgu seçiniz ve tekrar deneyiniz!"_s}));
}

// The order ignores case, so "ayrık" comes before "Bayram" and "Döngü 1" before "döngü 2". Parents
// -1 and 999 (no such entry) place entries at the top. "Döngü 1" is stored with parent 6 before id
// 6 exists; the next insert must get id 6 and names it back, closing the loop.
TEST_F(MusteriFrameTest, TreeShowsChildrenBelowParentsSortedAndOrphansAtTheTop)
{
    const int a = addQuery(u"zeki müşteriler"_s, document(u"A"_s, u"SELECT 1"_s));
    addQuery(u"Alt sorgu"_s, document(u"B"_s, u"SELECT 1"_s), a);
    addQuery(u"Bayram"_s, document(u"C"_s, u"SELECT 1"_s), -1);
    addQuery(u"ayrık"_s, document(u"D"_s, u"SELECT 1"_s), 999);
    // Two entries naming each other as parent would hide each other; both show at the top.
    const int loop = addQuery(u"Döngü 1"_s, document(u"E"_s, u"SELECT 1"_s), 6);
    ASSERT_EQ(addQuery(u"döngü 2"_s, document(u"F"_s, u"SELECT 1"_s), loop), 6);
    auto frame = openFrame();

    const DataTreeList &tree = *frame->tvSorguListesi;
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << tree.topLevelItem(i)->text(0);
    EXPECT_EQ(top, QStringList({u"ayrık"_s, u"Bayram"_s, u"Döngü 1"_s, u"döngü 2"_s, u"zeki müşteriler"_s}));
    // Only "zeki müşteriler", sorted last at index 4, has a child.
    ASSERT_EQ(tree.topLevelItem(4)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(4)->child(0)->text(0), u"Alt sorgu"_s);
    // The frame starts on the entry at the top.
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    EXPECT_EQ(frame->qrySorguListesi->value(u"adi"_s), u"ayrık"_s);
}

TEST_F(MusteriFrameTest, RunBuildsColumnsCountsAndHidesPlaceholderColumns)
{
    // The SQL writes :MAGAZA while the parameter is named Magaza, so the match ignores case. The
    // value 34 selects Ayşe and Zeynep, giving two rows. The amount column is named in double
    // braces.
    addQuery(u"Tutarlı"_s, document(u"Tutarlı"_s,
                                    u"SELECT sAdi AS Adi, sCep AS Cep, lTutar AS \"{{Tutar}}\" "
                                    u"FROM tbMusteri WHERE sDepo = :MAGAZA"_s,
                                    {{u"Magaza"_s, u"string"_s, u"34"_s}}));
    auto frame = openFrame();
    runQuery(*frame);

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(frame->qrySorgu->rowCount(), 2);
    // SonSorguId becomes the id of the entry that just ran.
    EXPECT_EQ(frame->SonSorguId(), frame->qrySorguListesi->value(u"id"_s).toInt());
    EXPECT_TRUE(frame->tvSorgu->isColumnVisible(u"Adi"_s));
    // The braced column is hidden and cannot be customised. The footer under Adi shows the row
    // count, 2.
    EXPECT_FALSE(frame->tvSorgu->isColumnVisible(u"{{Tutar}}"_s));
    for (const GridColumn &column : frame->tvSorgu->columns()) {
        if (column.field == u"{{Tutar}}") {
            EXPECT_TRUE(column.options.testFlag(GridColumn::NotCustomisable));
        }
    }
    EXPECT_EQ(frame->tvSorgu->footerText(u"Adi"_s), u"2"_s);

    // The bulk send form gets the hidden column with the rows.
    QStringList handedFields;
    // The bulk send form is looked at and then rejected. Its recipient grid's data set must hold
    // all three fields, the hidden one included, and keep that column hidden.
    dialogs.driveDialog = [&](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmTopluSMSGonder &>(dialog);
        const auto *grid = form.findChild<DataGrid *>(u"tvAlici"_s);
        for (const DataField &field : grid->dataSet()->fields())
            handedFields << field.name;
        EXPECT_FALSE(grid->isColumnVisible(u"{{Tutar}}"_s));
        return int(QDialog::Rejected);
    };
    frame->btnMusteriSMS->click();
    EXPECT_EQ(handedFields, QStringList({u"Adi"_s, u"Cep"_s, u"{{Tutar}}"_s}));
}

TEST_F(MusteriFrameTest, InvalidParameterStopsTheRunWithItsNumber)
{
    addQuery(u"Tarihli"_s,
             document(u"Tarihli"_s,
                      u"SELECT sAdi FROM tbMusteri WHERE sAdi <> :Ad AND dteTarih >= :Baslangic"_s,
                      {{u"Ad"_s, u"string"_s, {}}, {u"Baslangic"_s, u"date"_s, {}}}));
    auto frame = openFrame();
    runQuery(*frame);
    // The empty text value is accepted and the empty date is not; numbering starts at 1, so the
    // date is reported as 2. SonSorguId stays -1 because nothing ran.
    EXPECT_EQ(dialogs.shown, QStringList({u"information: 2 numaralı parametre geçerli değil. Lütfen kontrol "
                                          u"ediniz ve tekrar deneyiniz!"_s}));
    EXPECT_FALSE(frame->qrySorgu->isActive());
    EXPECT_EQ(frame->SonSorguId(), -1);
}

// A value no query text may carry is refused by the parameter's name before anything runs; tab and line
// breaks are text like any other.
TEST_F(MusteriFrameTest, ControlCharactersInAValueStopTheRunWithTheParametersName)
{
    addQuery(u"Adlı"_s, document(u"Adlı"_s, u"SELECT sAdi FROM tbMusteri WHERE sAdi <> :Ad"_s,
                                 {{u"Ad"_s, u"string"_s, {}}}));
    auto frame = openFrame();
    auto *edit = param(*frame, 0)->findChild<QLineEdit *>(u"edtTextEdit"_s);
    ASSERT_NE(edit, nullptr);
    // NUL, ESC, DEL and U+0085 are each refused by the parameter's name, and the query stays
    // closed. The value with tab, CR and LF matches no name, so all four rows pass the <> filter.
    for (const QString &value : {u"Ay\u0000şe"_s, u"\u001B"_s, u"x\u007F"_s, u"x\u0085"_s}) {
        dialogs.reset();
        edit->setText(value);
        runQuery(*frame);
        EXPECT_EQ(dialogs.shown, QStringList({u"information: \"Ad\" parametresinin değerinde kullanılamayan "
                                              u"bir denetim karakteri var. Lütfen kontrol ediniz ve tekrar "
                                              u"deneyiniz!"_s}));
        EXPECT_FALSE(frame->qrySorgu->isActive());
    }
    dialogs.reset();
    edit->setText(u"Ayşe\t\r\n"_s);
    runQuery(*frame);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(frame->qrySorgu->rowCount(), 4);
}

// SQLite ends a block comment at the first "*/": the name after it is code and takes the value.
TEST_F(MusteriFrameTest, PlaceholdersAfterANestedLookingCommentAreFilledAsSqliteReadsIt)
{
    addQuery(u"Yorumlu"_s,
             document(u"Yorumlu"_s, u"SELECT sAdi FROM tbMusteri /* eski /* */ WHERE sAdi = :Ad -- :Ad */"_s,
                      {{u"Ad"_s, u"string"_s, u"Ayşe"_s}}));
    auto frame = openFrame();
    runQuery(*frame);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(frame->qrySorgu->rowCount(), 1);
}

TEST_F(MusteriFrameTest, ParameterLabelsAreShownWholeAndEditorsLineUp)
{
    const QString longName = u"YalnizcaCepTelefonuOlanMusteriler"_s;
    // The boolean parameter's long name needs a wide label. Its label must be at least as wide as
    // its size hint, so it is not clipped. Both labels share one width, so the editors start at
    // the same place.
    addQuery(u"Uzun"_s,
             document(u"Uzun"_s, u"SELECT sAdi FROM tbMusteri WHERE sAdi <> :Ad AND :"_s + longName,
                      {{u"Ad"_s, u"string"_s, {}}, {longName, u"boolean"_s, u"True"_s}}));
    auto frame = openFrame();
    const QLabel *shortLabel = param(*frame, 0)->lblAciklama;
    const QLabel *longLabel = param(*frame, 1)->lblAciklama;
    EXPECT_GE(longLabel->width(), longLabel->sizeHint().width());
    EXPECT_EQ(shortLabel->width(), longLabel->width());
}

TEST_F(MusteriFrameTest, PlaceholdersAreReplacedWholeAndValuesAreNeverRescanned)
{
    // Ad's value is the text ":Tarih2". It is put in as a quoted literal and not scanned again.
    // :Tarih is not replaced inside :Tarih2, and the dd.MM.yyyy dates become ISO text with
    // milliseconds. Only the 2020 rows remain: Ayşe, then Mehmet.
    addQuery(u"Aralık"_s, document(u"Aralık"_s,
                                   u"SELECT sAdi FROM tbMusteri WHERE sAdi <> :Ad AND dteTarih >= :Tarih "
                                   u"AND dteTarih < :Tarih2 ORDER BY sAdi"_s,
                                   {{u"Ad"_s, u"string"_s, u":Tarih2"_s},
                                    {u"Tarih"_s, u"date"_s, u"01.01.2020"_s},
                                    {u"Tarih2"_s, u"date"_s, u"01.01.2021"_s}}));
    auto frame = openFrame();
    // SQLite compares the stored ISO text, so the dates come in that form.
    EXPECT_EQ(frame->SorguSQLGetir(),
              u"SELECT sAdi FROM tbMusteri WHERE sAdi <> ':Tarih2' AND dteTarih >= '2020-01-01 00:00:00.000' "
              u"AND dteTarih < '2021-01-01 00:00:00.000' ORDER BY sAdi"_s);
    runQuery(*frame);
    ASSERT_EQ(frame->qrySorgu->rowCount(), 2);
    EXPECT_EQ(frame->qrySorgu->value(0, 0), u"Ayşe"_s);
}

TEST_F(MusteriFrameTest, FailingRunIsReportedAndKeepsTheLastQueryId)
{
    // A table that does not exist makes the run fail with exactly one message. It names the table
    // and leaves SonSorguId at -1.
    addQuery(u"Bozuk"_s, document(u"Bozuk"_s, u"SELECT yok FROM tbYok"_s));
    auto frame = openFrame();
    runQuery(*frame);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(RunFailurePrefix)) << dialogs.shown[0].toStdString();
    EXPECT_TRUE(dialogs.shown[0].endsWith(u"\r\n\r\nLütfen Arvi ile iletişime geçiniz!"_s));
    EXPECT_TRUE(dialogs.shown[0].contains(u"tbYok"_s));
    EXPECT_EQ(frame->SonSorguId(), -1);
}

// The last result stays while other queries are looked at; its caption names the query and the time it ran.
TEST_F(MusteriFrameTest, ResultCaptionNamesTheQueryAndTheTimeOfTheRun)
{
    addQuery(u"Müşteriler"_s, document(u"Müşteriler"_s, u"SELECT sAdi FROM tbMusteri"_s));
    addQuery(u"Bozuk"_s, document(u"Bozuk"_s, u"SELECT yok FROM tbYok"_s));
    auto frame = openFrame();
    EXPECT_EQ(frame->gbSorguSonucu->title(), u"Sorgu Sonucu"_s);

    focus(*frame, u"Müşteriler"_s);
    // Reading the clock before and after the run allows the shown minute to be either one, in case
    // the run crosses a minute boundary.
    const QTime before = QTime::currentTime();
    runQuery(*frame);
    const QTime after = QTime::currentTime();
    const QString title = frame->gbSorguSonucu->title();
    const QString prefix = u"Sorgu Sonucu - Müşteriler, "_s;
    ASSERT_TRUE(title.startsWith(prefix)) << title.toStdString();
    const QTime shown = QTime::fromString(title.mid(prefix.size()), u"HH:mm"_s);
    ASSERT_TRUE(shown.isValid()) << title.toStdString();
    EXPECT_TRUE(shown == QTime(before.hour(), before.minute()) ||
                shown == QTime(after.hour(), after.minute()))
        << title.toStdString();

    focus(*frame, u"Bozuk"_s);
    // Selecting another entry does not change the result caption.
    EXPECT_EQ(frame->gbSorguSonucu->title(), title);
    // A run that fails says so and leaves the last result, still named.
    runQuery(*frame);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(RunFailurePrefix)) << dialogs.shown[0].toStdString();
    EXPECT_EQ(frame->gbSorguSonucu->title(), title);
    // The failed run leaves the earlier four rows in both the query and the grid.
    EXPECT_EQ(frame->qrySorgu->rowCount(), 4);
    EXPECT_EQ(frame->tvSorgu->recordCount(), 4);
}

TEST_F(MusteriFrameTest, SaveBeforeAnyRunIsTopLevelWithoutColumns)
{
    addQuery(u"A"_s, document(u"A"_s, u"SELECT sAdi FROM tbMusteri"_s));
    auto frame = openFrame();
    QStringList columns;
    // The padded name must be stored trimmed. With no run yet, the save form offers no columns.
    // The new entry is top-level (parent_id -1) and not automatic.
    answerSaveDialog(u"  Yeni  "_s, &columns);
    frame->btnKaydet->click();

    EXPECT_TRUE(columns.isEmpty());
    ASSERT_EQ(queryCount(), 2);
    const int id = db.connection().scalar(u"SELECT max(id) FROM tbKSNSorguListesi"_s).toInt();
    const QVariantList row = storedRow(id, u"adi, parent_id, otomatik_calistir"_s);
    EXPECT_EQ(row[0], u"Yeni"_s);
    EXPECT_EQ(row[1].toInt(), -1);
    EXPECT_FALSE(row[2].toBool());
}

TEST_F(MusteriFrameTest, SaveTakesFocusedDocumentWithEditorValuesAndTheRunsLayoutAndParent)
{
    const int a = addQuery(u"A"_s, document(u"A"_s, u"SELECT sAdi AS Adi, sCep AS Cep FROM tbMusteri"_s));
    addQuery(u"B"_s, document(u"B"_s, u"SELECT sAdi FROM tbMusteri WHERE sAdi = :Ad"_s,
                              {{u"Ad"_s, u"string"_s, u"Ayşe"_s}}));
    auto frame = openFrame();
    focus(*frame, u"A"_s);
    runQuery(*frame);
    // A width of 211 set after A's run makes A's layout tell apart from a default one.
    frame->tvSorgu->setColumnWidth(u"Cep"_s, 211);
    const QByteArray layoutOfA = frame->tvSorgu->saveLayout();

    focus(*frame, u"B"_s);
    auto *edit = param(*frame, 0)->findChild<QLineEdit *>(u"edtTextEdit"_s);
    ASSERT_NE(edit, nullptr);
    // The value with an apostrophe must be saved as the SQL literal 'O''Brien', inside B's own
    // document.
    edit->setText(u"O'Brien"_s);
    answerSaveDialog(u"B'den"_s);
    frame->btnKaydet->click();

    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    const int id = db.connection().scalar(u"SELECT max(id) FROM tbKSNSorguListesi"_s).toInt();
    const QVariantList row = storedRow(id, u"adi, xml, parent_id, son_gorunum"_s);
    EXPECT_EQ(row[0], u"B'den"_s);
    EXPECT_TRUE(row[1].toString().contains(u"<Value>'O''Brien'</Value>"_s))
        << row[1].toString().toStdString();
    EXPECT_TRUE(row[1].toString().contains(u"<SorguAdi>B</SorguAdi>"_s));
    // The parent and layout come from the last run, which was A's, not from B, which is focused.
    EXPECT_EQ(row[2].toInt(), a);
    EXPECT_EQ(row[3].toByteArray(), layoutOfA);

    // The focus went back to B without rebuilding its editors.
    EXPECT_EQ(frame->qrySorguListesi->value(u"adi"_s), u"B"_s);
    EXPECT_EQ(param(*frame, 0)->findChild<QLineEdit *>(u"edtTextEdit"_s), edit);
    EXPECT_EQ(edit->text(), u"O'Brien"_s);

    // The saved entry is a child of A and brings A's layout back on its first run.
    focus(*frame, u"B'den"_s);
    ASSERT_EQ(frame->qrySorguListesi->value(u"id"_s).toInt(), id);
    // The saved entry runs with O'Brien and finds one row.
    runQuery(*frame);
    EXPECT_EQ(frame->qrySorgu->rowCount(), 1);
}

TEST_F(MusteriFrameTest, AddedFileIsStoredAsItsTextAndRunsWithoutLayout)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"sorgu.xml"_s);
    const QString text = document(u"  İstanbul müşterileri  "_s, u"SELECT sAdi FROM tbMusteri"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    QFile broken(folder.filePath(u"bozuk.xml"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Baska><SorguAdi>x</SorguAdi></Baska>");
    broken.close();

    auto frame = openFrame();
    // fileNames is consumed one click at a time: the first click adds the good file and the second
    // adds the one with the wrong root element.
    dialogs.fileNames = {path, broken.fileName()};
    frame->btnEkle->click();
    ASSERT_EQ(queryCount(), 1);
    const QVariantList row = storedRow(1, u"adi, xml, parent_id, son_gorunum"_s);
    // The name is stored trimmed and the file's text verbatim, with NULL parent and layout.
    EXPECT_EQ(row[0], u"İstanbul müşterileri"_s);
    EXPECT_EQ(row[1], text);
    EXPECT_TRUE(row[2].isNull());
    EXPECT_TRUE(row[3].isNull());

    frame->btnEkle->click();
    // The bad file gives one message, stores nothing and leaves the list's data set in Browse
    // state.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(
        dialogs.shown[0].startsWith(u"information: XML yüklerken bilinmeyen bir hata oluştu: \r\n\r\n"_s));
    EXPECT_EQ(queryCount(), 1);
    EXPECT_EQ(frame->qrySorguListesi->state(), DataSet::State::Browse);

    focus(*frame, u"İstanbul müşterileri"_s);
    // An entry with no stored layout still runs, showing its sAdi column, and adds no message.
    runQuery(*frame);
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(frame->qrySorgu->rowCount(), 4);
    EXPECT_TRUE(frame->tvSorgu->isColumnVisible(u"sAdi"_s));
}

TEST_F(MusteriFrameTest, HostileFilesAreRefusedAndNothingIsStored)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"sorgu.xml"_s);
    auto frame = openFrame();
    // Each hostile document must be refused with one message that names the file. Nothing may be
    // stored, and the list's data set must end in Browse state.
    for (const HostileDocument &document : hostileDocuments(u"OzelSorgu"_s)) {
        SCOPED_TRACE(document.name);
        ASSERT_TRUE(writeHostileFile(path, document));
        dialogs.shown.clear();
        dialogs.fileNames = {path};
        frame->btnEkle->click();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].contains(u"sorgu.xml"_s)) << dialogs.shown[0].toStdString();
        EXPECT_EQ(queryCount(), 0);
        EXPECT_EQ(frame->qrySorguListesi->state(), DataSet::State::Browse);
    }
}

TEST_F(MusteriFrameTest, DeletingAParentLeavesItsChildrenAtTheTop)
{
    const int parent = addQuery(u"Ana"_s, document(u"Ana"_s, u"SELECT 1"_s));
    addQuery(u"Çocuk"_s, document(u"Çocuk"_s, u"SELECT 1"_s), parent);
    auto frame = openFrame();
    focus(*frame, u"Ana"_s);

    // The first delete question is answered no and the second yes. The child of the deleted entry
    // moves to the top of the tree.
    dialogs.answers = {false, true};
    frame->btnSil->click();
    EXPECT_EQ(queryCount(), 2);
    frame->btnSil->click();
    EXPECT_EQ(queryCount(), 1);
    EXPECT_EQ(dialogs.shown,
              QStringList(2, u"question: Seçili sorguyu silmek istediğinizden emin misiniz?"_s));
    ASSERT_EQ(frame->tvSorguListesi->topLevelItemCount(), 1);
    EXPECT_EQ(frame->tvSorguListesi->topLevelItem(0)->text(0), u"Çocuk"_s);
}

TEST_F(MusteriFrameTest, ExcelExportAddsTheExtensionAndFilteredOutResultSendsNothing)
{
    addQuery(u"Hepsi"_s, document(u"Hepsi"_s, u"SELECT sAdi, lTutar FROM tbMusteri"_s));
    auto frame = openFrame();
    runQuery(*frame);

    QTemporaryDir folder;
    // The name is given without an extension. The export runs in the background and writes
    // "musteriler.xls".
    dialogs.fileNames = {folder.filePath(u"musteriler"_s)};
    frame->btnExcel->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isExporting(); }, 10'000));
    EXPECT_TRUE(QFile::exists(folder.filePath(u"musteriler.xls"_s)));

    // The filter hides every row while qrySorgu still holds them all, so sending finds nothing to
    // send.
    frame->tvSorgu->setFilter([](int) { return false; });
    frame->btnMusteriSMS->click();
    EXPECT_EQ(dialogs.shown, QStringList({NothingToSend}));
}

// A query that would run for hours.
const QString Endless = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                        "SELECT count(*) AS Adet FROM n"_s;

// While a run goes on the strip shows it, the tab stays usable on the last result and a second run cannot
// start; "İptal" interrupts the statement and the last result stays. With ARVISMS_SCREENSHOT set to a file
// name, the running query is saved there.
TEST_F(MusteriFrameTest, ARunningQueryCanBeCancelledAndLeavesTheLastResult)
{
    // Gives the screenshot, if one is asked for, the program's style.
    const ProgramStyle style;
    const int musteriler =
        addQuery(u"Müşteriler"_s, document(u"Müşteriler"_s, u"SELECT sAdi, sCep FROM tbMusteri"_s));
    addQuery(u"Sonsuz"_s, document(u"Sonsuz"_s, Endless));
    auto frame = openFrame();
    frame->show();
    focus(*frame, u"Müşteriler"_s);
    runQuery(*frame);
    const QString title = frame->gbSorguSonucu->title();
    ASSERT_EQ(frame->qrySorgu->rowCount(), 4);
    EXPECT_FALSE(frame->pnlQueryProgress->isVisible());

    focus(*frame, u"Sonsuz"_s);
    frame->btnSorgula->click();
    // The run counts as running at once; the progress strip may appear a little later.
    ASSERT_TRUE(frame->isQueryRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->pnlQueryProgress->isVisible(); }, 10'000));
    EXPECT_FALSE(frame->btnSorgula->isEnabled());
    // Calling the slot directly gets past the disabled button. It must change neither the running
    // state nor the four rows shown.
    frame->btnSorgulaClick(); // a second run cannot start
    EXPECT_TRUE(frame->isQueryRunning());
    EXPECT_EQ(frame->qrySorgu->rowCount(), 4);
    EXPECT_EQ(frame->tvSorgu->recordCount(), 4);
    // The rest of the tab works on the last result meanwhile.
    dialogs.driveDialog = [](QDialog &) { return int(QDialog::Rejected); };
    frame->btnMusteriSMS->click();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    saveShotsIfAsked({frame->grab().toImage()});

    // Cancelling shows one message, hides the strip and enables the button again. The last result,
    // its caption and its SonSorguId, the Müşteriler entry, all stay.
    frame->pnlQueryProgress->btnIptal->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isQueryRunning(); }, 10'000));
    EXPECT_EQ(dialogs.shown, QStringList{u"information: Sorgu iptal edildi; önceki sonuç duruyor."_s});
    EXPECT_FALSE(frame->pnlQueryProgress->isVisible());
    EXPECT_TRUE(frame->btnSorgula->isEnabled());
    EXPECT_EQ(frame->qrySorgu->rowCount(), 4);
    EXPECT_EQ(frame->tvSorgu->recordCount(), 4);
    EXPECT_EQ(frame->gbSorguSonucu->title(), title);
    EXPECT_EQ(frame->SonSorguId(), musteriler);

    // The frame's connection serves the next run.
    dialogs.reset();
    focus(*frame, u"Müşteriler"_s);
    runQuery(*frame);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(frame->qrySorgu->rowCount(), 4);
}

TEST_F(MusteriFrameTest, ClosingTheTabDuringARunEndsItAndItsConnection)
{
    addQuery(u"Sonsuz"_s, document(u"Sonsuz"_s, Endless));
    // The connection names before the frame exists. The running query adds one of its own, and
    // destroying the frame mid-run must remove it before the reset returns.
    const QStringList connections = QSqlDatabase::connectionNames();
    auto frame = openFrame();
    frame->btnSorgula->click();
    ASSERT_TRUE(frame->isQueryRunning());
    // The run has its own connection by now.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QSqlDatabase::connectionNames().size() > connections.size(); }, 10'000));
    frame.reset();
    EXPECT_EQ(QSqlDatabase::connectionNames(), connections);
    // Lets any late signal from the ended run arrive, to show that it brings no message.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

} // namespace

TEST_F(MusteriFrameTest, TheChosenQuerySaysWhenItRunsAutomaticallyNext)
{
    addQuery(u"Elle"_s, document(u"A"_s, u"SELECT 1"_s));
    const int automatic = addQuery(u"Haftalık"_s, document(u"B"_s, u"SELECT 1"_s));
    // The last run is today at 00:01. The next one is due seven days after that date, at the
    // stored 18:17, whose 1899-12-30 date only carries the clock time.
    const QDateTime lastRun(QDate::currentDate(), QTime(0, 1));
    db.connection().execute(
        u"UPDATE tbKSNSorguListesi SET otomatik_calistir = 1, period = 7, period_birim = 1, "
        "saat = :saat, son_gonderme_tarihi = :son WHERE id = :id"_s,
        {{u"saat"_s, QDateTime(QDate(1899, 12, 30), QTime(18, 17))},
         {u"son"_s, lastRun},
         {u"id"_s, automatic}});
    auto frame = openFrame();
    // The frame starts on "Elle", first in sorted order, which is not automatic, so the label is
    // empty.
    EXPECT_EQ(frame->lblSonrakiCalisma->text(), QString());
    focus(*frame, u"Haftalık"_s);
    EXPECT_EQ(frame->lblSonrakiCalisma->text(),
              u"Sonraki çalışma: "_s +
                  QDateTime(lastRun.date().addDays(7), QTime(18, 17)).toString(u"dd.MM.yyyy HH:mm"_s));
    // Moving back to an entry that is not automatic clears the label again.
    focus(*frame, u"Elle"_s);
    EXPECT_EQ(frame->lblSonrakiCalisma->text(), QString());
}
