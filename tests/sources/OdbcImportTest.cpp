/*
 * Tests for the ODBC import command, run end to end against a SQLite file registered as an ODBC
 * data source and a simulated SMS gateway. SetUp builds the schema, starts the gateway and points
 * the context at it, defines the columns of mdtHariciSMS, and fills the source with a table whose
 * name has spaces plus a view on it. driveImport installs one FakeDialogs callback that, by dialog
 * type, works through each dialog the pipeline opens in turn: the source pick, the column mapping,
 * the message details and the sending list. queued() then reads back what reached tbKSNListe. The
 * other tests cover the data source list, how the table list is filled, the checks on OK, and an
 * import that fails partway.
 */
#include "GatewaySim.h"
#include "compose/SMSGondermeBilgileriForm.h"
#include "db/Schema.h"
#include "platform/Error.h"
#include "platform/data/MemTable.h"
#include "shell/FrameContext.h"
#include "sources/HariciSMSForm.h"
#include "sources/ImportPipeline.h"
#include "sources/ODBCSecForm.h"
#include "sources/SutunEsleForm.h"
#include "support/FakeDialogs.h"
#include "support/OdbcSetup.h"
#include "support/StyledShots.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Lets googletest print QString values in failure messages as quoted text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The whole message recorded when OK is pressed with an unknown data source; the driver manager's
// own error text follows the program's prefix.
const QString NoSuchSource = u"information: Veri tabanı bağlantısı yapılamadı: [unixODBC][Driver "
                             u"Manager]Data source name not found and "
                             u"no default driver specified"_s;

// Messages recorded by the installed fake dialogs since their last reset.
QStringList shown()
{
    return FakeDialogs::installed().shown;
}

// Item texts in order, so a whole combo can be compared in one EXPECT_EQ.
QStringList items(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

class OdbcImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting first keeps answers and messages of an earlier test from leaking into this
        // one.
        FakeDialogs::installed().reset();
        TablolariOlustur(db.connection());
        // The simulator must be listening before its base URL is copied into the context.
        ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
        context.gateway.address = sim.baseUrl().toString();
        mdtHariciSMS.setFields({DataField(u"id"_s, QMetaType::Int), DataField(u"Adi"_s, QMetaType::QString),
                                DataField(u"Soyadi"_s, QMetaType::QString),
                                DataField(u"GSM"_s, QMetaType::QString)});
        // Registered under System scope only, which is why the first test's System case lists
        // Dükkan Verisi.
        odbc.addSqlite(OdbcScope::System, u"Dükkan Verisi"_s, source.folder() + u"/kaynak.db"_s);
        // Çağrı has no GSM and is the row dropped after the question; 905321234567 is larger than
        // a 32-bit int, so it reads back as a 64-bit value; the view holds only Ayşe's row.
        for (const QString &sql :
             {u"CREATE TABLE [Müşteri Listesi] (Adı TEXT, Soyadı TEXT, Doğum DATE, GSM INTEGER)"_s,
              u"INSERT INTO [Müşteri Listesi] VALUES ('Ayşe', 'Işık', '1990-04-23', 905321234567), "
              u"('Çağrı', NULL, NULL, NULL), ('Ümit', 'Öz', NULL, 5441234567)"_s,
              u"CREATE VIEW Kadınlar AS SELECT * FROM [Müşteri Listesi] WHERE Adı = 'Ayşe'"_s})
            source.connection().execute(sql);
    }

    // One line per queued message as group|gsm|message|status, in insertion order, so a test can
    // check the whole queue at once.
    QStringList queued()
    {
        QStringList result;
        QSqlQuery q = db.connection().query(
            u"SELECT mesaj_grubu || '|' || gsm || '|' || mesaj || '|' || durum FROM tbKSNListe ORDER BY id"_s);
        while (q.next())
            result << q.value(0).toString();
        return result;
    }

    // Runs the command: the source dialog picks `table` of the data source, the mapping pairs the columns
    // by their names and the list sends `text`.
    void driveImport(const QString &table, const QString &text, QList<QImage> *shots = nullptr)
    {
        // Runs in place of each modal dialog and returns its result code.
        FakeDialogs::installed().driveDialog = [=](QDialog &dialog) {
            dialog.show();
            if (auto *odbcSource = qobject_cast<TfrmODBCSec *>(&dialog)) {
                // The table combo fills only when it takes focus, so the window must be active
                // before the focus change, and findText must come after it or it would find
                // nothing.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                odbcSource->cbbODBC->setEditText(u"Dükkan Verisi"_s);
                odbcSource->edtKullaniciAdi->setText(u"magaza"_s);
                odbcSource->edtParola->setText(u"gizli"_s);
                odbcSource->cbbTabloListesi->setFocus(Qt::TabFocusReason);
                odbcSource->cbbTabloListesi->setCurrentIndex(odbcSource->cbbTabloListesi->findText(table));
                if (shots)
                    shots->append(dialog.grab().toImage());
                odbcSource->btnTamam->click();
            } else if (auto *mapping = qobject_cast<TfrmSutunEsle *>(&dialog)) {
                // Pairs the columns by name before accepting the mapping.
                mapping->btnGuess->click();
                mapping->btnTamam->click();
            } else if (auto *list = qobject_cast<TfrmHariciSMS *>(&dialog)) {
                list->btnMusteriSMS->click();
                // Sending is asynchronous; this waits up to 60 s for it to finish, then closes the
                // list as rejected.
                EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isSending(); }, 60'000));
                return int(QDialog::Rejected);
            } else if (auto *details = qobject_cast<TfrmSMSGondermeBilgileri *>(&dialog)) {
                details->mmoMusteriMesaj->setPlainText(text);
                details->btnTamam->click();
            }
            return dialog.result();
        };
        // The last argument returns the sending settings used when the list sends.
        ImportPipeline::importFromOdbc(context, nullptr, mdtImport, mdtHariciSMS, [] {
            TSMSAyarlari settings;
            settings.KullaniciAdi = u"arvi"_s;
            settings.Parola = u"gizli"_s;
            settings.KanalKodu = u"KAMPANYA"_s;
            settings.SMSTipi = 1;
            return settings;
        });
    }

    // Members are built in declaration order, so db already exists when context's initializer
    // calls db.connection().
    OdbcSetup odbc;
    TestDatabase db;
    TestDatabase source{u"kaynak.db"_s};
    FrameContext context{db.connection(), db.connection(), FakeDialogs::installed()};
    GatewaySim sim;
    MemTable mdtImport;
    MemTable mdtHariciSMS;
};

// Dükkan Verisi appears twice with both scopes because it is defined once per scope; names sort
// without regard to case, so arşiv comes before Dükkan and Merkez before şube; only the two
// FreeTDS sources match TDS.
TEST_F(OdbcImportTest, DataSourcesOfBothScopesSortedWithoutRegardToCase)
{
    odbc.addSqlite(OdbcScope::User, u"şube"_s, u"/yok.db"_s);
    odbc.addDataSource(OdbcScope::User, u"Merkez"_s, u"FreeTDS"_s);
    odbc.addSqlite(OdbcScope::User, u"Dükkan Verisi"_s, u"/yok.db"_s);
    odbc.addDataSource(OdbcScope::System, u"arşiv"_s, u"FreeTDS"_s);
    const struct
    {
        OdbcScopes scopes;
        QString filter;
        QStringList names;
    } cases[] = {
        {OdbcScope::User | OdbcScope::System,
         {},
         {u"arşiv"_s, u"Dükkan Verisi"_s, u"Dükkan Verisi"_s, u"Merkez"_s, u"şube"_s}},
        {OdbcScope::User, {}, {u"Dükkan Verisi"_s, u"Merkez"_s, u"şube"_s}},
        {OdbcScope::System, {}, {u"arşiv"_s, u"Dükkan Verisi"_s}},
        {OdbcScope::User | OdbcScope::System, u"TDS"_s, {u"arşiv"_s, u"Merkez"_s}},
        {OdbcScope::User | OdbcScope::System, u"tds"_s, {}}, // the filter heeds letter case
        {{}, {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmODBCSec::ListDataSources(c.scopes, c.filter), c.names) << c.filter.toStdString();

    // The constructor fills the combo from both scopes and leaves no source chosen.
    const TfrmODBCSec dialog(FakeDialogs::installed());
    EXPECT_EQ(items(dialog.cbbODBC), TfrmODBCSec::ListDataSources(OdbcScope::User | OdbcScope::System, {}));
    EXPECT_EQ(dialog.cbbODBC->currentText(), u""_s);
}

TEST_F(OdbcImportTest, TheTableListFollowsTheDataSourceWithoutMessages)
{
    TfrmODBCSec dialog(FakeDialogs::installed());
    EXPECT_EQ(dialog.windowTitle(), u"ODBC Veri Kaynağından Mesaj Gönder"_s);
    EXPECT_EQ(dialog.edtParola->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.cbbTabloListesi->maxVisibleItems(), 16);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A wrong name leaves the box empty; the right one, typed, fills it when the box is entered again.
    dialog.cbbODBC->setEditText(u"Dükkan"_s);
    // Leaving the source box for the table box is what reads the tables; the partial name finds
    // none.
    dialog.cbbTabloListesi->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialog.cbbTabloListesi->count(), 0);
    dialog.cbbODBC->setFocus(Qt::TabFocusReason);
    dialog.cbbODBC->setEditText(u"Dükkan Verisi"_s);
    dialog.cbbTabloListesi->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(items(dialog.cbbTabloListesi), (QStringList{u"Müşteri Listesi"_s, u"Kadınlar"_s}));
    // The wait cursor set during the read must be removed again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A table chosen stays chosen when the list is read again; another data source empties the list.
    dialog.cbbTabloListesi->setCurrentIndex(1);
    // Reading the list again keeps index 1 chosen.
    dialog.cbbTabloListesiEnter();
    EXPECT_EQ(dialog.selectedTable()->name, u"Kadınlar"_s);
    // Editing the source name clears the list and the chosen table at once.
    dialog.cbbODBC->setEditText(u"Yok"_s);
    EXPECT_EQ(dialog.cbbTabloListesi->count(), 0);
    EXPECT_FALSE(dialog.selectedTable());
    // Opening the list with an unknown source stays empty without any message, as the last check
    // confirms.
    dialog.cbbTabloListesiPropertiesPopup();
    EXPECT_EQ(dialog.cbbTabloListesi->count(), 0);
    dialog.cbbODBC->setEditText(u"Dükkan Verisi"_s);
    dialog.cbbTabloListesiPropertiesPopup();
    EXPECT_EQ(dialog.cbbTabloListesi->count(), 2);
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
}

// An unknown source shows the driver's error and keeps the dialog open; a known one without a
// table asks for a table; after a table is chosen, OK accepts and leaves conODBC connected.
TEST_F(OdbcImportTest, OkConnectsAndNeedsATable)
{
    TfrmODBCSec dialog(FakeDialogs::installed());
    dialog.show();
    dialog.cbbODBC->setEditText(u"Yok"_s);
    dialog.btnTamam->click();
    EXPECT_EQ(shown(), QStringList{NoSuchSource});
    EXPECT_TRUE(dialog.isVisible());

    // Cleared so the next check sees only the new message.
    FakeDialogs::installed().reset();
    dialog.cbbODBC->setEditText(u"Dükkan Verisi"_s);
    dialog.btnTamam->click();
    EXPECT_EQ(shown(), QStringList{u"information: Lütfen bir tablo seçiniz ve tekrar deneyiniz!"_s});
    EXPECT_TRUE(dialog.isVisible());

    // The list must be read before an index can be chosen.
    dialog.cbbTabloListesiEnter();
    dialog.cbbTabloListesi->setCurrentIndex(0);
    dialog.btnTamam->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.conODBC.isConnected());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(OdbcImportTest, ATableWithSpacesIsSentUnderTheExternalGroup)
{
    const ProgramStyle style;
    QList<QImage> shots;
    // The row without a number is left out after the question.
    FakeDialogs::installed().answers = {true};
    driveImport(u"Müşteri Listesi"_s, u"Sayın {{MusteriAdi}} {{MusteriSoyadi}}, indirim başladı."_s, &shots);
    saveShotsIfAsked(shots);

    ASSERT_EQ(mdtImport.rowCount(), 3) << shown().join(u'\n').toStdString();
    // The imported table keeps all three rows, with the number as read and the date as a QDate.
    EXPECT_EQ(mdtImport.value(0, 3), QVariant(905321234567LL));
    EXPECT_EQ(mdtImport.value(0, 2), QVariant(QDate(1990, 4, 23)));
    EXPECT_TRUE(mdtImport.value(1, 1).isNull());
    // Numbers reach the queue as ten digits: 905321234567 loses its leading 90 while 5441234567
    // stays as it is; group and status are both 1.
    EXPECT_EQ(queued(), (QStringList{u"1|5321234567|Sayın Ayşe Işık, indirim başladı.|1"_s,
                                     u"1|5441234567|Sayın Ümit Öz, indirim başladı.|1"_s}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(OdbcImportTest, AViewIsReadLikeATable)
{
    driveImport(u"Kadınlar"_s, u"Merhaba {{MusteriAdi}}"_s);
    // Only the view's single row is sent.
    EXPECT_EQ(queued(), QStringList{u"1|5321234567|Merhaba Ayşe|1"_s});
}

TEST_F(OdbcImportTest, ATableThatCannotBeReadEndsTheCommandAndChangesNothing)
{
    mdtHariciSMS.setRows({{1, u"Eski"_s, u"Liste"_s, u"05321112233"_s}});
    // dynamic_cast to a reference throws if any other dialog opens, so the command must stop after
    // the source dialog.
    FakeDialogs::installed().driveDialog = [this](QDialog &dialog) {
        auto &odbcSource = dynamic_cast<TfrmODBCSec &>(dialog);
        odbcSource.cbbODBC->setEditText(u"Dükkan Verisi"_s);
        odbcSource.cbbTabloListesiEnter();
        odbcSource.cbbTabloListesi->setCurrentIndex(0);
        // The table is dropped after the list was read but before OK, so the read inside the
        // pipeline fails.
        source.connection().execute(u"DROP TABLE [Müşteri Listesi]"_s);
        odbcSource.btnTamam->click();
        return dialog.result();
    };
    try {
        ImportPipeline::importFromOdbc(context, nullptr, mdtImport, mdtHariciSMS,
                                       [] { return TSMSAyarlari(); });
        // Reached only if no exception left the pipeline.
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(u"Tablo okunamadı (Müşteri Listesi): "_s))
            << e.message().toStdString();
    }
    // After the failure the import table is not active, the earlier list row survives, and the
    // cursor is restored.
    EXPECT_FALSE(mdtImport.isActive());
    EXPECT_EQ(mdtHariciSMS.rowCount(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
