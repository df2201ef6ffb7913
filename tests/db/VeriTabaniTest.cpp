/*
 * Tests the registry of databases kept in tbKSNVeriTabani of a program database, through its list
 * frame, its edit dialog and its select dialog. The fake dialogs drive each modal dialog through
 * the `driveDialog` callback and record every message shown, so a test sets that callback before
 * clicking the button that opens the dialog. Saving an entry connects to the named database and
 * creates the system's tables there. The select dialog offers only active entries. A second
 * fixture points the FreeTDS and unixODBC configuration at temporary files to check which server
 * names `configuredSqlServers` gathers. A last test runs the SQL Server texts of AdminSql through
 * a T-SQL parser.
 */
#include "db/AdminSql.h"
#include "db/Schema.h"
#include "db/VeriTabaniForm.h"
#include "db/VeriTabaniListesiFrame.h"
#include "db/VeriTabaniSecForm.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/ServerList.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DataGrid.h"
#include "shell/FrameContext.h"
#include "support/FakeDialogs.h"
#include "support/TSqlParser.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Only this prefix is compared. The test also expects more text after it, so the error detail
// itself is not pinned.
const QString ConnectionMessage = u"information: Veri tabanı bağlantısı yapılamadı:\n\n"_s;

// One registry row as "sunucu|kullanici_adi|parola|veritabani|aktif".
QStringList registry(Connection &program)
{
    // NULL text columns become '' and a NULL aktif becomes 'NULL', so an unset flag is told apart
    // from 0 and 1. An entry with only veritabani 'erp.db' and aktif 1 reads "|||erp.db|1".
    return firstColumn(program, u"SELECT ifnull(sunucu, '') || '|' || ifnull(kullanici_adi, '') || '|' || "
                                u"ifnull(parola, '') || '|' || ifnull(veritabani, '') || '|' || "
                                u"ifnull(aktif, 'NULL') FROM tbKSNVeriTabani ORDER BY id"_s);
}

// A program database with the registry, and beside it (the folder an empty server names) an ERP
// database file without the system's tables.
class RegistryTest : public ::testing::Test
{
protected:
    // The context gets the program connection first and a connection that is never opened second.
    // The registry table is created in program.db, and an empty erp.db file is written next to it.
    RegistryTest()
        : program(u"program.db"_s),
          notConnected(u"conSMS-registry-test"_s), context{program.connection(), notConnected, dialogs}
    {
        VeriTabaniTablosuOlustur(program.connection());
        QFile erp(QDir(program.folder()).filePath(u"erp.db"_s));
        erp.open(QIODevice::WriteOnly);
    }

    // `dialogs` refers to the one installed instance, which outlives each test, so it is reset
    // both before and after every test.
    void SetUp() override { dialogs.reset(); }
    void TearDown() override
    {
        dialogs.reset();
        // Removes grid layouts kept under "Layouts" in the application settings, so that a layout
        // restored in one test does not reach the next.
        Application::settings().remove(u"Layouts"_s);
    }

    // Opened on first use and kept until the fixture ends. It takes the program database's
    // parameters with only the database name replaced, so it reaches erp.db in the same folder.
    Connection &erp()
    {
        if (!FErp) {
            FErp = std::make_unique<Connection>(u"erp-reader"_s);
            ConnectionParams params = program.params();
            params.database = u"erp.db"_s;
            FErp->open(params);
        }
        return *FErp;
    }

    // Answers the next edit dialog: `fill` enters values, then "&Tamam" is pressed once.
    void answerEditDialog(std::function<void(TfrmVeriTabani &)> fill)
    {
        // The lambda returns whatever result the click left on the form. A save that keeps the
        // dialog open leaves it Rejected.
        dialogs.driveDialog = [fill](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmVeriTabani &>(dialog);
            fill(form);
            form.btnKaydet->click();
            return form.result();
        };
    }

    // Registers erp.db through the list frame's "&Ekle...", as an operator who leaves "Aktif" alone.
    void addErpEntry(TfrVeriTabaniListesi &frame, const QString &password = {})
    {
        answerEditDialog([password](TfrmVeriTabani &form) {
            form.edtParola->setText(password);
            form.cbbVeriTabani->setEditText(u"erp.db"_s);
        });
        frame.btnEkle->click();
    }

    // The select dialog, answered with "&Tamam" on whatever it focuses.
    std::optional<int> selectWithTamam()
    {
        // `Sec` returns the chosen entry's id, or nullopt when nothing could be chosen.
        dialogs.driveDialog = [](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmVeriTabaniSec &>(dialog);
            form.btnTamam->click();
            return form.result();
        };
        return TfrmVeriTabaniSec::Sec(context, nullptr);
    }

    // Declared before `context` so that it is bound before the context that is built from it.
    FakeDialogs &dialogs = FakeDialogs::installed();
    TestDatabase program;
    Connection notConnected;
    FrameContext context;

private:
    // Null until `erp()` first runs.
    std::unique_ptr<Connection> FErp;
};

// A new entry whose check box is left alone is stored with aktif 1 and shows no message. It
// appears in the grid with a count of 1 in the footer and is the one the select dialog returns.
TEST_F(RegistryTest, NewEntryWithAktifUntouchedIsStoredActiveAndOffered)
{
    TfrVeriTabaniListesi frame(context);
    addErpEntry(frame);

    EXPECT_EQ(registry(program.connection()), QStringList{u"|||erp.db|1"_s});
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    ASSERT_EQ(frame.qryVeriTabani->rowCount(), 1);
    EXPECT_EQ(frame.tvVeriTabani->displayText(0, u"veritabani"_s), u"erp.db"_s);
    EXPECT_EQ(frame.tvVeriTabani->footerText(u"sunucu"_s), u"Kayıt Sayısı = 1"_s);

    // The id is assigned by the database, so it is read back rather than assumed.
    const int id = program.connection().scalar(u"SELECT id FROM tbKSNVeriTabani"_s).toInt();
    EXPECT_EQ(selectWithTamam(), std::optional<int>(id));
}

// Two clicks leave the box unchecked. That state is stored as 0, unlike the untouched box of the
// test above, which is stored as 1. The entry is listed but not offered for selection.
TEST_F(RegistryTest, EntryUncheckedAfterCheckingIsListedButNotOffered)
{
    TfrVeriTabaniListesi frame(context);
    answerEditDialog([](TfrmVeriTabani &form) {
        form.cbbVeriTabani->setEditText(u"erp.db"_s);
        form.cxDBCheckBox1->click();
        form.cxDBCheckBox1->click();
    });
    frame.btnEkle->click();

    EXPECT_EQ(registry(program.connection()), QStringList{u"|||erp.db|0"_s});
    EXPECT_EQ(frame.qryVeriTabani->rowCount(), 1);
    // With no active entry, "&Tamam" selects nothing and shows the ask-to-select message.
    EXPECT_EQ(selectWithTamam(), std::nullopt);
    EXPECT_EQ(dialogs.shown, QStringList{u"information: Lütfen bir kayıt seçiniz ve tekrar deneyiniz!"_s});
}

// Saving creates every tbKSN table in erp.db. Opening the entry again and saving it unchanged
// alters neither erp.db's contents nor the registry.
TEST_F(RegistryTest, SavingCreatesEveryTableAndSavingAgainChangesNothing)
{
    TfrVeriTabaniListesi frame(context);
    addErpEntry(frame);

    const QStringList tables = firstColumn(
        erp(), u"SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'tbKSN%' ORDER BY name"_s);
    // The whole list is printed on failure, so a missing or extra table can be named.
    EXPECT_EQ(tables.size(), 18) << tables.join(u' ').toStdString();
    EXPECT_TRUE(tables.contains(u"tbKSNOnOdemeliSiparisGonderilen"_s));
    EXPECT_TRUE(tables.contains(u"tbKSNAlisverisGonderilen"_s));
    EXPECT_TRUE(tables.contains(u"tbKSNRetListesi"_s));

    const QStringList erpBefore = databaseSnapshot(erp());
    const QStringList registryBefore = registry(program.connection());
    // Opened again by a double click on its row and stored unchanged.
    answerEditDialog([](TfrmVeriTabani &) {});
    // A double click on row 0 opens the edit dialog for that entry, just as "&Düzenle" does.
    Q_EMIT frame.tvVeriTabani->rowDoubleClicked(0);
    EXPECT_EQ(databaseSnapshot(erp()), erpBefore);
    EXPECT_EQ(registry(program.connection()), registryBefore);
}

TEST_F(RegistryTest, UnreachableDatabaseShowsTheConnectionMessageStoresNothingAndStaysOpen)
{
    TfrVeriTabaniListesi frame(context);
    QStringList shownAfterFirstTry;
    QStringList registryAfterFirstTry;
    // Written inline because one dialog is saved twice. The shown messages and the registry are
    // captured between the two saves.
    dialogs.driveDialog = [&](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmVeriTabani &>(dialog);
        form.cbbVeriTabani->setEditText(u"yok.db"_s);
        form.btnKaydet->click();
        shownAfterFirstTry = dialogs.shown;
        registryAfterFirstTry = registry(program.connection());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(form.cbbVeriTabani->currentText(), u"yok.db"_s);
        // Corrected, the same dialog stores the entry.
        form.cbbVeriTabani->setEditText(u"erp.db"_s);
        form.btnKaydet->click();
        return form.result();
    };
    frame.btnEkle->click();

    ASSERT_EQ(shownAfterFirstTry.size(), 1);
    EXPECT_TRUE(shownAfterFirstTry.first().startsWith(ConnectionMessage))
        << shownAfterFirstTry.first().toStdString();
    EXPECT_GT(shownAfterFirstTry.first().size(), ConnectionMessage.size());
    EXPECT_TRUE(registryAfterFirstTry.isEmpty());
    // The failed connection attempt must not leave a yok.db file behind.
    EXPECT_FALSE(QFile::exists(QDir(program.folder()).filePath(u"yok.db"_s)));
    EXPECT_EQ(registry(program.connection()), QStringList{u"|||erp.db|1"_s});
    EXPECT_EQ(frame.qryVeriTabani->rowCount(), 1);
}

// "&Vazgeç" stores no entry, and erp.db stays without any table. Tables are therefore made only by
// a successful save.
TEST_F(RegistryTest, VazgecStoresNothing)
{
    TfrVeriTabaniListesi frame(context);
    dialogs.driveDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmVeriTabani &>(dialog);
        form.cbbVeriTabani->setEditText(u"erp.db"_s);
        form.btnVazgec->click();
        return form.result();
    };
    frame.btnEkle->click();
    EXPECT_TRUE(registry(program.connection()).isEmpty());
    // sqlite_master lists every object, so an empty result means nothing at all was created.
    EXPECT_TRUE(firstColumn(erp(), u"SELECT name FROM sqlite_master"_s).isEmpty());
}

// The dialog opens with the stored values, password included, and the change updates that same
// row; the registry still holds a single row.
TEST_F(RegistryTest, EditingAnEntryShowsItsValuesAndUpdatesItInPlace)
{
    program.connection().execute(
        u"INSERT INTO tbKSNVeriTabani (sunucu, kullanici_adi, parola, veritabani, aktif) "
        u"VALUES ('', 'sa', 'gizli', 'erp.db', 1)"_s);
    TfrVeriTabaniListesi frame(context);
    QStringList shownValues;
    answerEditDialog([&shownValues](TfrmVeriTabani &form) {
        shownValues = {form.cbbSunucu->currentText(), form.edtUserName->text(), form.edtParola->text(),
                       form.cbbVeriTabani->currentText(), QString::number(form.cxDBCheckBox1->isChecked())};
        form.edtUserName->setText(u"arvi"_s);
    });
    frame.btnDuzenle->click();

    EXPECT_EQ(shownValues, (QStringList{u""_s, u"sa"_s, u"gizli"_s, u"erp.db"_s, u"1"_s}));
    EXPECT_EQ(registry(program.connection()), QStringList{u"|arvi|gizli|erp.db|1"_s});
    EXPECT_EQ(frame.tvVeriTabani->displayText(0, u"kullanici_adi"_s), u"arvi"_s);
}

// With no rows, "&Düzenle", "&Sil" and the select dialog each show only their ask-to-select
// message, in the order of the calls.
TEST_F(RegistryTest, EmptyRegistryAsksForASelection)
{
    TfrVeriTabaniListesi frame(context);
    frame.btnDuzenle->click();
    frame.btnSil->click();
    EXPECT_EQ(selectWithTamam(), std::nullopt);
    EXPECT_EQ(dialogs.shown,
              (QStringList{
                  u"information: Lütfen düzenlemek istediğiniz veri tabanını seçiniz ve tekrar deneyiniz!"_s,
                  u"information: Lütfen silmek istediğiniz veri tabanını seçiniz ve tekrar deneyiniz!"_s,
                  u"information: Lütfen bir kayıt seçiniz ve tekrar deneyiniz!"_s}));
}

// "&Sil" asks first. "No" keeps the entry and "Yes" removes only the registry row; the ERP
// database and an open connection to it are left as they were.
TEST_F(RegistryTest, SilAsksAndRemovesOnlyTheEntry)
{
    TfrVeriTabaniListesi frame(context);
    addErpEntry(frame);
    // The entry is the active ERP database: its connection outlives the entry.
    Connection active(u"active-erp"_s);
    ConnectionParams params = program.params();
    params.database = u"erp.db"_s;
    active.open(params);

    struct Case
    {
        bool answer;
        int rowsLeft;
    };
    // Both cases run in turn on the same frame: the refusal leaves 1 row, then the confirmation
    // leaves 0. `answers` supplies the reply to the question.
    for (const Case &c : {Case{false, 1}, Case{true, 0}}) {
        dialogs.reset();
        dialogs.answers = {c.answer};
        frame.btnSil->click();
        EXPECT_EQ(dialogs.shown,
                  QStringList{u"question: Seçili veri tabanını silmek istediğinizden emin misiniz?"_s});
        EXPECT_EQ(registry(program.connection()).size(), c.rowsLeft);
        EXPECT_EQ(frame.qryVeriTabani->rowCount(), c.rowsLeft);
    }
    EXPECT_TRUE(active.isOpen());
    // The query would fail if the table were gone, so this shows the entry's tables survive the
    // deletion, still empty.
    EXPECT_EQ(active.scalar(u"SELECT COUNT(*) FROM tbKSNSMSAyarlari"_s).toInt(), 0);
}

// The dialog masks the password but holds it. The list grid, even under a layout that names a
// parola column, never shows it. Neither the list query nor the select query fetches the column.
TEST_F(RegistryTest, PasswordIsMaskedInTheDialogAndNeverInTheList)
{
    TfrVeriTabaniListesi frame(context);
    addErpEntry(frame, u"gizli-parola"_s);
    ASSERT_EQ(registry(program.connection()), QStringList{u"||gizli-parola|erp.db|1"_s});

    TfrmVeriTabani form(context, program.connection().scalar(u"SELECT id FROM tbKSNVeriTabani"_s).toInt());
    EXPECT_EQ(form.edtParola->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.edtParola->text(), u"gizli-parola"_s);

    // Not even a stored layout that shows a password column brings it into the list.
    DataGrid layoutSource(FakeDialogs::installed(), u"tvVeriTabani"_s);
    for (const QString &field : {u"sunucu"_s, u"parola"_s, u"veritabani"_s})
        layoutSource.addColumn(field);
    frame.tvVeriTabani->restoreLayout(layoutSource.saveLayout());
    for (const GridColumn &column : frame.tvVeriTabani->columns()) {
        if (!column.options.testFlag(GridColumn::Hidden)) {
            EXPECT_NE(frame.tvVeriTabani->displayText(0, column.field), u"gizli-parola"_s)
                << column.field.toStdString();
        }
    }
    // An index of -1 means the query does not select the column at all.
    EXPECT_EQ(frame.qryVeriTabani->fieldIndex(u"parola"_s), -1);

    TfrmVeriTabaniSec select(context);
    EXPECT_EQ(select.qryVeriTabani->fieldIndex(u"parola"_s), -1);
}

TEST_F(RegistryTest, DatabaseDropDownListsWhatTheEntriesReachAndNothingOtherwise)
{
    erp().execute(u"CREATE TABLE t (a int)"_s); // a database file, no longer an empty one
    TfrmVeriTabani form(context, -1);
    form.cbbVeriTabani->setEditText(u"erp.db"_s);
    // Called directly in place of opening the drop-down. It fills the list from the folder the
    // server names, here the program's folder, in name order.
    form.cbbVeriTabaniPropertiesInitPopup();
    QStringList items;
    for (int i = 0; i < form.cbbVeriTabani->count(); ++i)
        items << form.cbbVeriTabani->itemText(i);
    EXPECT_EQ(items, (QStringList{u"erp.db"_s, u"program.db"_s}));
    EXPECT_EQ(form.cbbVeriTabani->currentText(), u"erp.db"_s);

    // A folder that does not exist yields an empty list, keeps the typed text and shows no
    // message.
    form.cbbSunucu->setEditText(u"olmayan-klasor"_s);
    form.cbbVeriTabaniPropertiesInitPopup();
    EXPECT_EQ(form.cbbVeriTabani->count(), 0);
    EXPECT_EQ(form.cbbVeriTabani->currentText(), u"erp.db"_s);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The operator's text is what gets stored, not the list's first item.
    EXPECT_EQ(form.qryVeriTabani->value(u"veritabani"_s).toString(), u"erp.db"_s);
}

// Filling the server drop-down puts the current text at index 0 and leaves the stored field
// unchanged.
TEST_F(RegistryTest, ServerDropDownKeepsTheCurrentValue)
{
    TfrmVeriTabani form(context, -1);
    form.cbbSunucu->setEditText(u"veriler"_s);
    form.cbbSunucuPropertiesInitPopup();
    EXPECT_EQ(form.cbbSunucu->findText(u"veriler"_s), 0);
    EXPECT_EQ(form.qryVeriTabani->value(u"sunucu"_s).toString(), u"veriler"_s);
}

// Points FreeTDS's and unixODBC's configuration at files of the test, and back at the end.
class ConfiguredServersTest : public ::testing::Test
{
protected:
    // Records each variable's value and whether it was set at all, so that TearDown can unset the
    // variables that were unset instead of leaving them empty. HOME places the user's
    // .freetds.conf in the folder, FREETDSCONF names the FreeTDS file, ODBCINI the user data
    // sources, and ODBCSYSINI the folder holding odbc.ini and odbcinst.ini.
    void SetUp() override
    {
        for (const char *name : {"HOME", "FREETDSCONF", "ODBCINI", "ODBCSYSINI"})
            FSaved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", QFile::encodeName(folder.path()));
        qputenv("FREETDSCONF", QFile::encodeName(folder.filePath(u"freetds.conf"_s)));
        qputenv("ODBCINI", QFile::encodeName(folder.filePath(u"user-odbc.ini"_s)));
        qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
    }

    void TearDown() override
    {
        for (const Saved &saved : std::as_const(FSaved)) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

    // A failing ASSERT_TRUE returns only from this helper, not from the test that called it.
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Removed together with its files when the fixture is destroyed.
    QTemporaryDir folder;

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool set;
    };
    QList<Saved> FSaved;
};

// Sections come first from the user's file, then from freetds.conf, where the comment line, global
// and the egServer sections are skipped and " Merkez " is trimmed. FreeTDS data sources then add
// their Server value. Birlesik's Servername "magaza" repeats MAGAZA, so it is not added again.
// Sheets uses another driver and Bos names no server, so neither is listed.
TEST_F(ConfiguredServersTest, FreeTdsSectionsAndSqlServerDataSourcesEachOnce)
{
    write(u".freetds.conf"_s, "[Depo]\n\thost = depo.local\n");
    write(u"freetds.conf"_s, "; comment [Yorum]\n[global]\n\ttds version = auto\n[egServer73]\n\thost = x\n"
                             "[MAGAZA]\n\thost = magaza.local\n  [ Merkez ]  \n\thost = merkez.local\n");
    write(u"odbcinst.ini"_s, "[FreeTDS]\nDriver=libtdsodbc.so\n[SQLite3]\nDriver=libsqlite3odbc.so\n");
    write(u"odbc.ini"_s, "[Birlesik]\nDriver=FreeTDS\nServername=magaza\n");
    write(u"user-odbc.ini"_s, "[Erp]\nDriver=FreeTDS\nServer=erp-host\\SQLEXPRESS\n"
                              "[Sheets]\nDriver=SQLite3\nDatabase=/tmp/x.db\n"
                              "[Bos]\nDriver=FreeTDS\n");

    EXPECT_EQ(configuredSqlServers(),
              (QStringList{u"Depo"_s, u"MAGAZA"_s, u"Merkez"_s, u"erp-host\\SQLEXPRESS"_s}));
}

// A file with only global and egServer sections gives no server.
TEST_F(ConfiguredServersTest, NothingConfiguredGivesAnEmptyList)
{
    write(u"freetds.conf"_s, "[global]\n\ttds version = auto\n[egServer50]\n[egServer73]\n");
    EXPECT_TRUE(configuredSqlServers().isEmpty());
}

TEST(AdminSql, SqlServerTextsParseAsTSql)
{
    const std::optional<QString> problems = tsqlParseProblems({
        AdminSql::registryList(),
        AdminSql::activeRegistryList(),
        AdminSql::registryEntry(),
        AdminSql::gatewayAccount(),
        AdminSql::users(),
        AdminSql::user(),
        AdminSql::storesOfUser(Provider::SqlServer),
        AdminSql::erpStores(),
        AdminSql::storeRowsOfUser(),
        AdminSql::deleteStoreRowsOfUser(),
        AdminSql::insertStoreRowOfUser(),
    });
    // nullopt means the parser could not run; otherwise an empty text means every statement
    // parsed.
    if (!problems)
        GTEST_SKIP() << "sqlfluff is not installed";
    EXPECT_TRUE(problems->isEmpty()) << problems->toStdString();
}

} // namespace
