/*
 * Drives the main window TfrmKSNERPSMSMain without a user, through FakeDialogs. A test sets
 * driveDialog to play each modal dialog, and reads dialogs().shown for each message box as "kind:
 * text". started() builds the window and delivers its posted WM_BASLAT start-up, which reads
 * Settings.xml, opens the program database and offers the connection dialog when it cannot.
 * Installation gives a temporary folder with settings and a program database whose registry lists
 * erp.db and a file that is missing. Tests then activate registry rows with setAktifVeriTabaniId,
 * open frames as tabs with FrameAc and press ribbon buttons found by object name.
 */
#include "app/ERPSMSMain.h"

#include "app/ConnectionDialog.h"
#include "db/Schema.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/ui/Icons.h"
#include "settings/AyarlarXML.h"
#include "support/FakeDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// Lets gtest print QString values in failure messages as quoted text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The smallest frame: counts how often it was made, so a test tells a fresh one from the old.
class TfrDeneme : public QWidget
{
    Q_OBJECT
public:
    // The counter tells a frame that was reused from one made afresh; SetUp sets it back to 0.
    TfrDeneme(const FrameContext &, QWidget *parent) : QWidget(parent) { ++constructed; }
    static inline int constructed = 0;
};

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A missing file reads as an empty array, so comparing with QByteArray() asserts that no .bak
    // was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A short write fails the test rather than leaving a truncated file.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct SettingsValues
{
    // The defaults match Installation: SQLite, with program.db in the settings folder.
    QString provider = u"SQLite"_s;
    QString server;
    QString user;
    QString password;
    QString database = u"program.db"_s;
};

// Settings.xml in the given encoding, declared as such.
void writeSettings(const QString &path, const SettingsValues &values, const char *encoding = "UTF-8")
{
    // The encoding's name goes into the XML declaration, so the file says what it is encoded in.
    const QString text = u"<?xml version=\"1.0\" encoding=\""_s + QString::fromLatin1(encoding) +
                         u"\"?>\n<Ayarlar>\n  <VeriTabani>\n    <Provider>"_s + values.provider +
                         u"</Provider>\n    <Sunucu>"_s + values.server + u"</Sunucu>\n    <KullaniciAdi>"_s +
                         values.user + u"</KullaniciAdi>\n    <Parola>"_s + values.password +
                         u"</Parola>\n    <VeriTabaniAdi>"_s + values.database +
                         u"</VeriTabaniAdi>\n  </VeriTabani>\n</Ayarlar>\n"_s;
    QStringEncoder encoder(encoding);
    // An encoding Qt does not know, or a character the encoding cannot hold, fails the test here
    // rather than writing a wrong file.
    ASSERT_TRUE(encoder.isValid()) << encoding;
    const QByteArray bytes = encoder.encode(text);
    ASSERT_FALSE(encoder.hasError());
    writeBytes(path, bytes);
}

// An SQLite database file made by the program's own scripts, with `statements` run on it.
void makeDatabase(const QString &folder, const QString &fileName, bool erpTables,
                  const QStringList &statements = {})
{
    QDir().mkpath(folder);
    // An empty file is created first and opened as a new SQLite database.
    writeBytes(QDir(folder).filePath(fileName), {});
    // Each call takes a fresh UUID as its connection name, so it never shares a name with another
    // connection in the process.
    Connection connection(QUuid::createUuid().toString());
    ConnectionParams params;
    params.provider = Provider::Sqlite;
    params.homeFolder = folder;
    params.database = fileName;
    connection.open(params);
    // An ERP database gets the program's full table set; a program database gets only the
    // registry.
    if (erpTables)
        TablolariOlustur(connection);
    else
        VeriTabaniTablosuOlustur(connection);
    for (const QString &statement : statements)
        connection.execute(statement);
}

// A folder like the demo's: Settings.xml on program.db, whose registry holds the ERP database erp.db (id
// 1) and a row whose database does not exist (id 2).
class Installation
{
public:
    Installation()
    {
        writeSettings(settingsPath(), {});
        // Row 1 has an empty server, so erp.db sits in the installation folder. Row 2 names
        // 'arsiv', and UnreachableRegistryRowGivesOneMessageAndNoActiveDatabase expects it to be
        // looked for as arsiv/kayip.db, which is never made.
        makeDatabase(folder(), u"program.db"_s, false,
                     {u"INSERT INTO tbKSNVeriTabani (sunucu, kullanici_adi, parola, veritabani, aktif) "
                      "VALUES ('', 'sa', 'gizli', 'erp.db', 1)"_s,
                      u"INSERT INTO tbKSNVeriTabani (sunucu, kullanici_adi, parola, veritabani, aktif) "
                      "VALUES ('arsiv', 'sa', 'gizli', 'kayip.db', 1)"_s});
        makeDatabase(folder(), u"erp.db"_s, true);
    }

    QString folder() const { return FFolder.path(); }
    QString settingsPath() const { return FFolder.filePath(u"Settings.xml"_s); }
    QString path(const QString &name) const { return FFolder.filePath(name); }

private:
    QTemporaryDir FFolder;
};

FakeDialogs &dialogs()
{
    // The single FakeDialogs the tests share; the fixture resets it before and after each test.
    return FakeDialogs::installed();
}

// The window after its start-up has run from the posted message.
std::unique_ptr<TfrmKSNERPSMSMain> started(const QString &settingsPath)
{
    auto window = std::make_unique<TfrmKSNERPSMSMain>(dialogs(), settingsPath);
    window->show();
    // The window is shown first. Only the WM_BASLAT events posted to it are then delivered, so the
    // start-up runs at once and other posted events stay queued.
    QCoreApplication::sendPostedEvents(window.get(), TfrmKSNERPSMSMain::WM_BASLAT);
    return window;
}

template <class T> T *child(QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    // A missing child is recorded as a failure, but null is still returned; callers that chain on
    // the result assume it is there.
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

QTabWidget *pages(TfrmKSNERPSMSMain &window)
{
    return child<QTabWidget>(&window, u"pcMain"_s);
}

void press(TfrmKSNERPSMSMain &window, const QString &button)
{
    QToolButton *found = child<QToolButton>(&window, button);
    ASSERT_NE(found, nullptr);
    // click() does nothing on a disabled button, so a disabled one fails the test instead of
    // passing silently.
    ASSERT_TRUE(found->isEnabled()) << button.toStdString();
    found->click();
}

// The ribbon commands: object name, caption, and whether it needs an active ERP database.
struct Command
{
    QString name, caption;
    bool needsDatabase;
};

// 18 commands; only the three marked false stay enabled with no active ERP database.
const Command kCommands[] = {
    {u"btnExcel"_s, u"Excel'den Mesaj Gönder"_s, true},
    {u"btnODBC"_s, u"ODBC Bağlantısından Mesaj Gönder"_s, true},
    {u"btnMusterilereMesajGonder"_s, u"Müşterilere Mesaj Gönder"_s, true},
    {u"btnSablonListesi"_s, u"Şablon Listesi..."_s, false},
    {u"btnSMSListeleri"_s, u"SMS Listeleri"_s, true},
    {u"btnOzetRapor"_s, u"Özet Rapor"_s, true},
    {u"btnDetayRapor"_s, u"Detaylı Rapor"_s, true},
    {u"btnVeriTabaniSec"_s, u"Veri Tabanı Seç..."_s, false},
    {u"btnYetkiliKullanici"_s, u"Yetkili Kullanıcı Tanımları"_s, true},
    {u"btnPerakendeSatis"_s, u"Perakende Satış"_s, true},
    {u"btnOzelGunler"_s, u"Özel Günler"_s, true},
    {u"btnTaksitHatirlatma"_s, u"Taksit Hatırlatma"_s, true},
    {u"btnAlisVeris"_s, u"Alış Veriş Sonrası"_s, true},
    {u"btnGecikmisOdeme"_s, u"Gecikmiş Ödeme Uyarısı"_s, true},
    {u"btnOnOdemeliSiparis"_s, u"Ön Ödemeli Sipariş Onay"_s, true},
    {u"btnVeriTabani"_s, u"Veri Tabanı Ayarları"_s, false},
    {u"btnSMSAyari"_s, u"SMS Ayarları"_s, true},
    {u"btnRetListesi"_s, u"Ret Listesi"_s, true},
};

void expectCommandsEnabled(TfrmKSNERPSMSMain &window, bool databaseActive)
{
    for (const Command &command : kCommands) {
        SCOPED_TRACE(command.name.toStdString());
        const QToolButton *button = child<QToolButton>(&window, command.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), command.caption);
        // A button is expected enabled exactly when a database is active or the command does not
        // need one.
        EXPECT_EQ(button->isEnabled(), databaseActive || !command.needsDatabase);
    }
}

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs().reset();
        TfrDeneme::constructed = 0;
    }
    void TearDown() override { dialogs().reset(); }
};

} // namespace

TEST_F(MainWindowTest, WithoutSettingsFileTellsSoAndEndsWhenTheConnectionDialogIsCancelled)
{
    QTemporaryDir folder;
    const QString settings = folder.filePath(u"Settings.xml"_s);
    // Rejected cancels the connection dialog. With no file the provider must still be open to
    // choice.
    dialogs().driveDialog = [](QDialog &dialog) {
        EXPECT_TRUE(child<QComboBox>(&dialog, u"cbbProvider"_s)->isEnabled());
        return int(QDialog::Rejected);
    };
    TfrmKSNERPSMSMain window(dialogs(), settings);
    window.show();
    EXPECT_TRUE(dialogs().shown.isEmpty()) << "the start-up waits for the event loop";

    QCoreApplication::sendPostedEvents(&window, TfrmKSNERPSMSMain::WM_BASLAT);
    // The message names the file by its native path and says the file will be created from the
    // connection.
    EXPECT_EQ(dialogs().shown,
              QStringList{u"information: Veri tabanı bağlantı dosyası bulunamadı!\n\n"_s +
                          QDir::toNativeSeparators(settings) +
                          u"\n\nBağlandığınız veri tabanının bilgileriyle bu dosya oluşturulacak."_s});
    // Cancelling leaves the window hidden, the program database closed and no file written.
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.conProgram->isOpen());
    EXPECT_FALSE(QFileInfo::exists(settings));
}

TEST_F(MainWindowTest, WithoutSettingsFileWhatConnectsThroughTheDialogMakesTheFile)
{
    Installation installation;
    // The settings go in a new subfolder, so the file is new, while the database stays in the
    // installation folder, which is passed as the server.
    const QString settings = installation.path(u"Yeni/Settings.xml"_s);
    ASSERT_TRUE(QDir(installation.folder()).mkdir(u"Yeni"_s));
    dialogs().driveDialog = [&installation](QDialog &dialog) {
        child<QComboBox>(&dialog, u"cbbProvider"_s)->setCurrentText(u"SQLite"_s);
        child<QComboBox>(&dialog, u"cbbSunucu"_s)->setCurrentText(installation.folder());
        child<QComboBox>(&dialog, u"cbbDatabase"_s)->setCurrentText(u"program.db"_s);
        child<QPushButton>(&dialog, u"btnBaglan"_s)->click();
        // The click's outcome is left as the dialog's result, and that result is returned.
        return dialog.result();
    };
    auto window = started(settings);
    ASSERT_EQ(dialogs().shown.size(), 1);
    ASSERT_TRUE(window->conProgram->isOpen());
    // No .bak is made, as there was no old file to keep.
    EXPECT_FALSE(QFileInfo::exists(settings + u".bak"_s));
    const TXMLAyarlarType ayarlar = AyarlarYukle(settings);
    EXPECT_EQ(ayarlar.VeriTabani().Provider(), u"SQLite"_s);
    EXPECT_EQ(ayarlar.VeriTabani().Sunucu(), installation.folder());
    EXPECT_EQ(ayarlar.VeriTabani().VeriTabaniAdi(), u"program.db"_s);

    // Started again, the new file simply works.
    dialogs().reset();
    auto again = started(settings);
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().shown.join(u'\n').toStdString();
    EXPECT_TRUE(again->conProgram->isOpen());
}

// Settings that cannot be used are told, then the connection dialog offers a way on, the provider open to
// choice; what connects is written back in the file's encoding, a file that is no settings kept beside it.
TEST_F(MainWindowTest, UnusableSettingsOfferTheConnectionDialogAndAreRewrittenWhenItConnects)
{
    // The three cases: Malformed breaks off inside an element, OtherRoot has another root element,
    // and UnknownProvider parses but names a provider the program does not know. Only the first
    // two are expected to be kept as a .bak. Each rewrite must still hold `kept`, e.g. the
    // SMSServis address of the third case.
    const struct
    {
        const char *name;
        QByteArray content;
        QString error;   // what the error box says, in part
        bool backedUp;   // the old file kept as Settings.xml.bak
        QByteArray kept; // a part of the old file the new one still holds
    } cases[] = {
        {"Malformed", "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n<Ayarlar><VeriTabani>\xDE",
         u"Settings.xml dosyası okunamadı: "_s, true, "encoding=\"ISO-8859-9\""},
        {"OtherRoot", "<Settings/>", u"Settings.xml dosyası okunamadı: kök öğe"_s, true, {}},
        {"UnknownProvider",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ayarlar><VeriTabani><Provider>Oracle</Provider>"
         "<VeriTabaniAdi>yok.db</VeriTabaniAdi></VeriTabani><SMSServis><Adres>http://127.0.0.1:9</Adres>"
         "</SMSServis></Ayarlar>",
         u"error: Bilinmeyen veri tabanı sağlayıcısı: Oracle. Bilinen sağlayıcılar: \"SQL Server\", \"SQLite\"."_s,
         false, "<Adres>http://127.0.0.1:9</Adres>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().reset();
        // A fresh installation for each case keeps one case's .bak or rewrite from reaching the
        // next.
        Installation installation;
        const QString settings = installation.settingsPath();
        writeBytes(settings, c.content);

        dialogs().driveDialog = [&installation](QDialog &dialog) {
            auto *provider = child<QComboBox>(&dialog, u"cbbProvider"_s);
            EXPECT_TRUE(provider->isEnabled());
            provider->setCurrentText(u"SQLite"_s);
            // With SQLite chosen, the password field is expected disabled.
            EXPECT_FALSE(child<QLineEdit>(&dialog, u"edtParola"_s)->isEnabled());
            child<QComboBox>(&dialog, u"cbbSunucu"_s)->setCurrentText(installation.folder());
            child<QComboBox>(&dialog, u"cbbDatabase"_s)->setCurrentText(u"program.db"_s);
            child<QPushButton>(&dialog, u"btnBaglan"_s)->click();
            return dialog.result();
        };
        auto window = started(settings);

        // Only the error box is shown; the successful connection adds no message.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_TRUE(dialogs().shown.first().startsWith(u"error: "_s));
        EXPECT_TRUE(dialogs().shown.first().contains(c.error)) << dialogs().shown.first().toStdString();
        ASSERT_TRUE(window->conProgram->isOpen());
        EXPECT_TRUE(child<QToolButton>(window.get(), u"btnVeriTabaniSec"_s)->isEnabled());
        EXPECT_EQ(readBytes(installation.path(u"Settings.xml.bak"_s)), c.backedUp ? c.content : QByteArray());

        const QByteArray rewritten = readBytes(settings);
        EXPECT_TRUE(rewritten.contains(c.kept)) << rewritten.toStdString();
        const TXMLAyarlarType ayarlar = AyarlarYukle(settings);
        EXPECT_EQ(ayarlar.VeriTabani().Provider(), u"SQLite"_s);
        EXPECT_EQ(ayarlar.VeriTabani().Sunucu(), installation.folder());
        EXPECT_EQ(ayarlar.VeriTabani().VeriTabaniAdi(), u"program.db"_s);

        // Started again, the rewritten file simply works.
        dialogs().reset();
        auto again = started(settings);
        EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().shown.join(u'\n').toStdString();
        EXPECT_TRUE(again->conProgram->isOpen());
    }
}

TEST_F(MainWindowTest, DecliningTheConnectionDialogForUnusableSettingsEndsAndLeavesTheFile)
{
    QTemporaryDir folder;
    const QString settings = folder.filePath(u"Settings.xml"_s);
    // Truncated XML that cannot be read as settings.
    writeBytes(settings, "<Ayarlar><VeriTabani>");
    bool offered = false;
    dialogs().driveDialog = [&offered](QDialog &dialog) {
        offered = dialog.objectName() == u"condlgProgram"_s;
        return int(QDialog::Rejected);
    };
    auto window = started(settings);
    EXPECT_TRUE(offered);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_TRUE(dialogs().shown.first().startsWith(u"error: "_s)) << dialogs().shown.first().toStdString();
    EXPECT_FALSE(window->isVisible());
    // Declining writes nothing: the file keeps its bytes and no .bak appears.
    EXPECT_EQ(readBytes(settings), QByteArray("<Ayarlar><VeriTabani>"));
    EXPECT_FALSE(QFileInfo::exists(settings + u".bak"_s));
}

TEST_F(MainWindowTest, CancellingTheConnectionDialogEndsAndLeavesTheFile)
{
    QTemporaryDir folder;
    const QString settings = folder.filePath(u"Settings.xml"_s);
    // yok.db does not exist, so the start-up cannot connect and offers the dialog, filled from the
    // file.
    writeSettings(settings, {u"SQLite"_s, {}, u"sa"_s, u"gizli"_s, u"yok.db"_s});
    const QByteArray before = readBytes(settings);

    bool shown = false;
    dialogs().driveDialog = [&shown](QDialog &dialog) {
        shown = true;
        EXPECT_EQ(dialog.objectName(), u"condlgProgram"_s);
        EXPECT_EQ(dialog.windowTitle(), u"Bağlantı"_s);
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            labels << label->text();
        for (const QString &expected :
             {u"Provider"_s, u"Sunucu"_s, u"Kullanıcı Adı"_s, u"Parola"_s, u"Database"_s, u"Port"_s})
            EXPECT_TRUE(labels.contains(expected)) << expected.toStdString();
        EXPECT_EQ(child<QPushButton>(&dialog, u"btnBaglan"_s)->text(), u"Bağlan"_s);
        EXPECT_EQ(child<QPushButton>(&dialog, u"btnVazgec"_s)->text(), u"Vazgeç"_s);
        EXPECT_EQ(child<QComboBox>(&dialog, u"cbbDatabase"_s)->currentText(), u"yok.db"_s);
        const QLineEdit *password = child<QLineEdit>(&dialog, u"edtParola"_s);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        // The stored password is not carried over: the field starts empty.
        EXPECT_TRUE(password->text().isEmpty());
        child<QPushButton>(&dialog, u"btnVazgec"_s)->click();
        return dialog.result();
    };
    auto window = started(settings);

    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->conProgram->isOpen());
    // Cancelling leaves the file byte for byte as it was.
    EXPECT_EQ(readBytes(settings), before);
}

TEST_F(MainWindowTest, AProgramDatabaseThatIsNotSqliteIsRefusedAtStartUpByName)
{
    QTemporaryDir folder;
    const QString settings = folder.filePath(u"Settings.xml"_s);
    writeSettings(settings, {u"SQLite"_s, {}, {}, {}, u"metin.db"_s});
    // A text file with a .db name, which the start-up must refuse by name and not take as a
    // database.
    writeBytes(folder.filePath(u"metin.db"_s), "Bu bir veri tabanı değil.\n");

    QString error;
    dialogs().driveDialog = [&error](QDialog &dialog) {
        const QLabel *label = child<QLabel>(&dialog, u"lblHata"_s);
        // A hidden error label counts as no error.
        error = label->isHidden() ? QString() : label->text();
        return int(QDialog::Rejected);
    };
    auto window = started(settings);

    EXPECT_TRUE(error.contains(u"metin.db dosyası bir SQLite veri tabanı değil"_s)) << error.toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->conProgram->isOpen());
}

// The operator first names a database that is not there, then one that is, in a folder of its own. The
// file is rewritten in its own encoding with what connected, its provider text as it was; a value that
// encoding cannot hold leaves the file alone, says why, and the start-up goes on.
TEST_F(MainWindowTest, ConnectingThroughTheDialogRewritesTheSettingsInTheirEncoding)
{
    // Each case writes the settings in `encoding` and connects to a program.db in `folder`. The
    // third case's folder holds a character the encoding cannot, so its encodedFolder is empty and
    // saving must fail.
    const struct
    {
        const char *encoding;
        QString folder;
        QByteArray encodedFolder; // as the rewritten file must hold it; empty when it cannot be saved
    } cases[] = {
        {"ISO-8859-9", u"Şube Işık"_s,
         QByteArray("\xDE"
                    "ube I\xFE\xFDk")},
        {"UTF-8", u"Şube Işık"_s, u"Şube Işık"_s.toUtf8()},
        {"ISO-8859-9", u"Ωmega"_s, {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(std::string(test.encoding) + " " + test.folder.toStdString());
        dialogs().reset();
        QTemporaryDir folder;
        const QString settings = folder.filePath(u"Settings.xml"_s);
        // The lowercase provider and a user name with non-ASCII letters check that the rewrite
        // keeps the values it did not change, as written and in the file's encoding.
        writeSettings(settings, {u"sqlite"_s, {}, u"Gülşen"_s, u"gizli"_s, u"yok.db"_s}, test.encoding);
        const QByteArray before = readBytes(settings);
        ASSERT_TRUE(QDir().mkpath(folder.filePath(test.folder)));
        writeBytes(QDir(folder.filePath(test.folder)).filePath(u"program.db"_s), {});

        QString firstError;
        // The first attempt names a database that is not there and must leave the dialog open with
        // an error; the second, on program.db, connects.
        dialogs().driveDialog = [&](QDialog &dialog) {
            child<QComboBox>(&dialog, u"cbbSunucu"_s)->setCurrentText(test.folder);
            child<QComboBox>(&dialog, u"cbbDatabase"_s)->setCurrentText(u"yine-yok.db"_s);
            child<QPushButton>(&dialog, u"btnBaglan"_s)->click();
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            firstError = child<QLabel>(&dialog, u"lblHata"_s)->text();
            child<QComboBox>(&dialog, u"cbbDatabase"_s)->setCurrentText(u"program.db"_s);
            child<QPushButton>(&dialog, u"btnBaglan"_s)->click();
            return dialog.result();
        };
        auto window = started(settings);

        EXPECT_TRUE(firstError.contains(u"yine-yok.db"_s)) << firstError.toStdString();
        ASSERT_TRUE(window->conProgram->isOpen());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(child<QToolButton>(window.get(), u"btnVeriTabaniSec"_s)->isEnabled());
        // The after-connect handler made the registry in the database it connected to.
        EXPECT_TRUE(window->conProgram->database().tables().contains(u"tbKSNVeriTabani"_s));

        const QByteArray after = readBytes(settings);
        // When the folder cannot be stored, the file must stay unchanged while the start-up still
        // goes on.
        if (test.encodedFolder.isEmpty()) {
            ASSERT_EQ(dialogs().shown.size(), 1);
            EXPECT_TRUE(
                dialogs().shown.first().startsWith(u"information: Veri tabanı ayarları kaydedilemedi: "_s));
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().shown.join(u'\n').toStdString();
        // The declaration is the bytes up to and including the first "?>".
        const QByteArray declaration = after.left(after.indexOf("?>") + 2);
        // The dots in the pattern match either quote style around 1.0, and the encoding may be
        // quoted with either quote.
        EXPECT_TRUE(QRegularExpression(u"^<\\?xml version=.1\\.0. encoding=[\"']"_s +
                                       QRegularExpression::escape(QString::fromLatin1(test.encoding)) +
                                       u"[\"']\\?>$"_s)
                        .match(QString::fromLatin1(declaration))
                        .hasMatch())
            << declaration.toStdString();
        EXPECT_TRUE(after.contains(QByteArray("<Sunucu>" + test.encodedFolder + "</Sunucu>")));
        EXPECT_TRUE(after.contains("<VeriTabaniAdi>program.db</VeriTabaniAdi>"));
        EXPECT_TRUE(after.contains("<Provider>sqlite</Provider>"));
        // The non-ASCII fields are checked after decoding with the file's own encoding.
        QStringDecoder decoder(test.encoding);
        const QString text = decoder.decode(after);
        EXPECT_TRUE(text.contains(u"<KullaniciAdi>Gülşen</KullaniciAdi>"_s));
        EXPECT_TRUE(text.contains(u"<Parola>gizli</Parola>"_s));
    }
}

// SQL Server takes its port after a comma in the server name; the dialog shows the two apart and joins
// them again for the connection.
TEST_F(MainWindowTest, ConnectionDialogKeepsTheSqlServerPortApart)
{
    const struct
    {
        QString start, shownServer, shownPort, typedPort, connectsTo;
    } cases[] = {
        {u"SUNUCU\\SQLEXPRESS,1433"_s, u"SUNUCU\\SQLEXPRESS"_s, u"1433"_s, u"1433"_s,
         u"SUNUCU\\SQLEXPRESS,1433"_s},
        {u"10.0.0.5 , 1500"_s, u"10.0.0.5"_s, u"1500"_s, u"1600"_s, u"10.0.0.5,1600"_s},
        {u"SUNUCU"_s, u"SUNUCU"_s, {}, {}, u"SUNUCU"_s},
        {u"SUNUCU"_s, u"SUNUCU"_s, {}, u"1433"_s, u"SUNUCU,1433"_s},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.start.toStdString());
        Connection connection(QUuid::createUuid().toString());
        ConnectionParams start;
        start.server = test.start;
        start.user = u"sa"_s;
        start.password = u"eski"_s;
        start.database = u"ArviSMS"_s;
        // start.provider is left as ConnectionParams sets it, and the dialog is expected to report
        // SQL Server.
        TConnectDialog dialog(connection, start);
        EXPECT_EQ(child<QComboBox>(&dialog, u"cbbSunucu"_s)->currentText(), test.shownServer);
        auto *port = child<QLineEdit>(&dialog, u"edtPort"_s);
        EXPECT_EQ(port->text(), test.shownPort);
        port->setText(test.typedPort);
        // Spaces around the password test that it is not trimmed.
        child<QLineEdit>(&dialog, u"edtParola"_s)->setText(u" yeni "_s);

        const ConnectionParams entered = dialog.enteredParams();
        EXPECT_EQ(entered.provider, Provider::SqlServer);
        EXPECT_EQ(entered.server, test.connectsTo);
        EXPECT_EQ(entered.user, u"sa"_s);
        EXPECT_EQ(entered.password, u" yeni "_s) << "a password is taken as typed";
        EXPECT_EQ(entered.database, u"ArviSMS"_s);
    }
}

TEST_F(MainWindowTest, StartsWithNoTabAndOnlyTheProgramCommandsEnabled)
{
    Installation installation;
    auto window = started(installation.settingsPath());

    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().shown.join(u'\n').toStdString();
    EXPECT_EQ(window->windowTitle(), u"Arvi SMS-ERP V2.0"_s);
    EXPECT_TRUE(window->conProgram->isOpen());
    EXPECT_FALSE(window->conSMS->isOpen());
    // -1 means no ERP database is active.
    EXPECT_EQ(window->AktifVeriTabaniId(), -1);
    EXPECT_EQ(pages(*window)->count(), 0);
    expectCommandsEnabled(*window, false);

    // Activating row 1 opens conSMS and enables every command.
    window->setAktifVeriTabaniId(1);
    EXPECT_TRUE(window->conSMS->isOpen());
    expectCommandsEnabled(*window, true);
}

TEST_F(MainWindowTest, SelectCommandActivatesTheChosenDatabase)
{
    Installation installation;
    auto window = started(installation.settingsPath());

    // Rejecting the select dialog leaves no database active.
    dialogs().driveDialog = [](QDialog &) { return int(QDialog::Rejected); };
    press(*window, u"btnVeriTabaniSec"_s);
    EXPECT_EQ(window->AktifVeriTabaniId(), -1);

    dialogs().driveDialog = [](QDialog &dialog) {
        // Tamam with the dialog's own first choice activates row 1.
        child<QPushButton>(&dialog, u"btnTamam"_s)->click();
        return dialog.result();
    };
    auto *status = child<QLabel>(window.get(), u"lblAktifVeriTabani"_s);
    EXPECT_EQ(status->text(), u"Veri tabanı seçilmedi"_s);
    press(*window, u"btnVeriTabaniSec"_s);
    EXPECT_EQ(window->AktifVeriTabaniId(), 1);
    EXPECT_TRUE(window->conSMS->isOpen());
    EXPECT_TRUE(child<QToolButton>(window.get(), u"btnSMSAyari"_s)->isEnabled());
    // The caption and the status bar say which database is active, and where it is.
    EXPECT_EQ(window->windowTitle(), u"Arvi SMS-ERP V2.0 - erp.db"_s);
    EXPECT_EQ(status->text(), u"SQLite: "_s + QDir::toNativeSeparators(installation.path(u"erp.db"_s)));

    // Row 2 cannot be reached, so the caption and the status bar go back to saying no database is
    // selected.
    window->setAktifVeriTabaniId(2);
    EXPECT_EQ(window->windowTitle(), u"Arvi SMS-ERP V2.0"_s);
    EXPECT_EQ(status->text(), u"Veri tabanı seçilmedi"_s);
}

TEST_F(MainWindowTest, FrameButtonsOpenOneTabEachWithItsCaption)
{
    Installation installation;
    auto window = started(installation.settingsPath());
    window->setAktifVeriTabaniId(1);

    const struct
    {
        QString button, tab;
    } cases[] = {
        {u"btnGecikmisOdeme"_s, u"Gecikmiş Ödemeler"_s},
        {u"btnDetayRapor"_s, u"Detay Rapor"_s},
        {u"btnMusterilereMesajGonder"_s, u"Müşterilere SMS Gönder"_s},
        {u"btnPerakendeSatis"_s, u"Perakende Satış Ciro"_s},
        {u"btnAlisVeris"_s, u"Alışveriş Sonrası"_s},
        {u"btnVeriTabani"_s, u"Veri Tabanı Listesi"_s},
        {u"btnRetListesi"_s, u"Ret Listesi"_s},
    };
    QTabWidget *tabs = pages(*window);
    for (const auto &test : cases) {
        SCOPED_TRACE(test.button.toStdString());
        // Each press adds one tab and brings it to the front.
        const int count = tabs->count();
        press(*window, test.button);
        ASSERT_EQ(tabs->count(), count + 1);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), test.tab);
    }
    // A second press on the first brings its tab back to the front and opens nothing new.
    press(*window, cases[0].button);
    // The count stays at 7 after the repeat press.
    EXPECT_EQ(tabs->count(), int(std::size(cases)));
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(MainWindowTest, SecondOpeningOfAFrameClassReactivatesItsTab)
{
    Installation installation;
    auto window = started(installation.settingsPath());
    QTabWidget *tabs = pages(*window);

    // FrameAc with a type registers the frame under its class name, TfrDeneme.
    const PFrameInfo first = window->FrameAc<TfrDeneme>(u"Deneme"_s);
    window->FrameAc(u"TfrBaska"_s, u"Başka"_s,
                    [](const FrameContext &, QWidget *sheet) { return new QWidget(sheet); });
    ASSERT_EQ(tabs->currentIndex(), 1);

    // The same class with another caption gives back the existing entry; the tab keeps its first
    // caption.
    const PFrameInfo again = window->FrameAc<TfrDeneme>(u"Başka Başlık"_s);
    EXPECT_EQ(again, first);
    EXPECT_EQ(TfrDeneme::constructed, 1);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), u"Deneme"_s);
    EXPECT_EQ(first->ClassName, u"TfrDeneme"_s);
    // The frame is a child of its tab sheet, so freeing the sheet frees the frame.
    EXPECT_EQ(first->Frame->parentWidget(), first->TabSheet.get());

    // The class is found whatever the letter case of its name.
    window->FrameAc(u"TFRDENEME"_s, u"x"_s, [](const FrameContext &, QWidget *) -> QWidget * {
        ADD_FAILURE() << "a second frame was made";
        return nullptr;
    });
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(window->FrameList().size(), 2u);
}

TEST_F(MainWindowTest, ClosingATabFreesItsFrameAndTheNextOpeningMakesAFreshOne)
{
    Installation installation;
    auto window = started(installation.settingsPath());
    QTabWidget *tabs = pages(*window);

    window->FrameAc(u"TfrBaska"_s, u"Başka"_s,
                    [](const FrameContext &, QWidget *sheet) { return new QWidget(sheet); });
    // A QPointer becomes null when the frame is deleted, which is how the test sees it freed.
    QPointer<QWidget> frame = window->FrameAc<TfrDeneme>(u"Deneme"_s)->Frame;
    // With Başka current and Deneme at index 1, the close button belongs to a tab that is not
    // active.
    tabs->setCurrentIndex(0);
    // The close button of the Deneme tab, not of the active one.
    auto *close = qobject_cast<QAbstractButton *>(tabs->tabBar()->tabButton(1, QTabBar::RightSide));
    ASSERT_NE(close, nullptr);
    close->click();

    EXPECT_TRUE(frame.isNull());
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), u"Başka"_s);
    ASSERT_EQ(window->FrameList().size(), 1u);
    EXPECT_EQ(window->FrameList().front()->ClassName, u"TfrBaska"_s);

    frame = window->FrameAc<TfrDeneme>(u"Deneme"_s)->Frame;
    // The counter shows a second construction, not a reuse.
    EXPECT_EQ(TfrDeneme::constructed, 2);
    EXPECT_EQ(tabs->count(), 2);

    // Closing the window frees what is still open.
    window->close();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(window->FrameList().empty());
}

TEST_F(MainWindowTest, ExternalSourceCommandsOpenTheirSourceDialogs)
{
    Installation installation;
    auto window = started(installation.settingsPath());
    window->setAktifVeriTabaniId(1);
    // Each source command must open its own dialog, found by object name. Rejecting it opens no
    // tab.
    for (const auto &[button, dialogName] :
         {std::pair(u"btnExcel"_s, u"frmExcelSayfaSec"_s), std::pair(u"btnODBC"_s, u"frmODBCSec"_s)}) {
        QStringList opened;
        dialogs().driveDialog = [&opened](QDialog &dialog) {
            opened << dialog.objectName();
            return int(QDialog::Rejected);
        };
        press(*window, button);
        EXPECT_EQ(opened, QStringList{dialogName}) << button.toStdString();
    }
    EXPECT_EQ(pages(*window)->count(), 0);
}

TEST_F(MainWindowTest, FrameThatFailsToConstructLeavesNoTab)
{
    Installation installation;
    auto window = started(installation.settingsPath());

    // The exception from the factory passes out of FrameAc, and neither a tab nor a list entry is
    // left behind.
    EXPECT_THROW(window->FrameAc(u"TfrBozuk"_s, u"Bozuk"_s,
                                 [](const FrameContext &, QWidget *) -> QWidget * {
                                     throw DatabaseError(u"tablo yok"_s);
                                 }),
                 DatabaseError);
    EXPECT_EQ(pages(*window)->count(), 0);
    EXPECT_TRUE(window->FrameList().empty());
}

TEST_F(MainWindowTest, SelectingADatabaseEvenTheSameOneClosesAllTabs)
{
    Installation installation;
    auto window = started(installation.settingsPath());
    window->setAktifVeriTabaniId(1);

    // Reselecting id 1 and clearing with -1 both close every tab. Each pass restores id 1 at its
    // end, so the next pass starts with an active database.
    for (int id : {1, 1, -1}) {
        SCOPED_TRACE(id);
        QPointer<QWidget> first = window->FrameAc<TfrDeneme>(u"Deneme"_s)->Frame;
        press(*window, u"btnSMSAyari"_s);
        ASSERT_EQ(pages(*window)->count(), 2);

        window->setAktifVeriTabaniId(id);
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(pages(*window)->count(), 0);
        EXPECT_TRUE(window->FrameList().empty());
        // The SMS settings command needs a database, so it is enabled only for a positive id.
        EXPECT_EQ(child<QToolButton>(window.get(), u"btnSMSAyari"_s)->isEnabled(), id > 0);
        window->setAktifVeriTabaniId(1);
    }
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(MainWindowTest, AFrameWithUnsavedChangesAsksBeforeItsTabOrTheDatabaseGoes)
{
    Installation installation;
    auto window = started(installation.settingsPath());
    window->setAktifVeriTabaniId(1);
    press(*window, u"btnTaksitHatirlatma"_s);
    press(*window, u"btnSMSListeleri"_s);
    QTabWidget *tabs = pages(*window);
    // Ticking chkTaksit gives the instalment frame an unsaved change.
    child<QCheckBox>(window.get(), u"chkTaksit"_s)->setChecked(true);
    const QString question = u"question: Kaydedilmemiş değişiklikler var. Kaydedilsin mi?"_s;
    using Answer = Dialogs::Answer;

    // Vazgeç keeps everything as it was: the tab, the database, the window.
    dialogs().answersOrCancel = {Answer::Cancel, Answer::Cancel, Answer::Cancel};
    qobject_cast<QAbstractButton *>(tabs->tabBar()->tabButton(0, QTabBar::RightSide))->click();
    // The other tab is current, so the question has to bring the instalment frame forward.
    tabs->setCurrentIndex(1);
    window->setAktifVeriTabaniId(2);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(window->AktifVeriTabaniId(), 1);
    EXPECT_TRUE(window->conSMS->isOpen());
    EXPECT_EQ(dialogs().shown, QStringList(3, question));
    // The frame that asks was brought to the front.
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"Taksit Hatırlatma"_s);

    // Evet with a row that fails its checks: told why, and the tab stays.
    dialogs().reset();
    // Yes tries to save, and the row with no hour fails its check.
    dialogs().answersOrCancel = {Answer::Yes};
    qobject_cast<QAbstractButton *>(tabs->tabBar()->tabButton(0, QTabBar::RightSide))->click();
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(
        dialogs().shown,
        (QStringList{question,
                     u"information: Lütfen mesajın gönderileceği saati giriniz ve tekrar deneyiniz!"_s}));

    // Hayır drops the changes and lets the database change.
    dialogs().reset();
    // No drops the change. Reselecting the same id closes all tabs, and the empty table shows that
    // nothing was saved.
    dialogs().answersOrCancel = {Answer::No};
    window->setAktifVeriTabaniId(1);
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_EQ(window->AktifVeriTabaniId(), 1);
    EXPECT_EQ(window->conSMS->scalar(u"SELECT COUNT(*) FROM tbKSNTaksit"_s).toInt(), 0);
}

TEST_F(MainWindowTest, UnreachableRegistryRowGivesOneMessageAndNoActiveDatabase)
{
    Installation installation;
    auto window = started(installation.settingsPath());
    window->setAktifVeriTabaniId(1);
    // A frame is open so the test can see the failed switch close it.
    QPointer<QWidget> frame = window->FrameAc<TfrDeneme>(u"Deneme"_s)->Frame;

    // Row 2 points at arsiv/kayip.db, which does not exist.
    window->setAktifVeriTabaniId(2);

    ASSERT_EQ(dialogs().shown.size(), 1);
    // An SQLite database is named by the file the program looked for.
    const QString prefix = u"information: "_s +
                           QDir::toNativeSeparators(installation.path(u"arsiv/kayip.db"_s)) +
                           u" bağlantısı yapılamadı: "_s;
    EXPECT_TRUE(dialogs().shown.first().startsWith(prefix)) << dialogs().shown.first().toStdString();
    EXPECT_GT(dialogs().shown.first().size(), prefix.size()) << "the error's own text follows";
    EXPECT_EQ(window->AktifVeriTabaniId(), -1);
    EXPECT_FALSE(window->conSMS->isOpen());
    EXPECT_TRUE(frame.isNull());
    expectCommandsEnabled(*window, false);
}

// Every command has a drawing of its own where the desktop has no icon theme: none is the generic tile.
TEST(MainWindowRibbon, NoCommandShowsTheGenericIcon)
{
    // WM_BASLAT is not delivered here, so only the ribbon as built is checked.
    TfrmKSNERPSMSMain window(dialogs(), u"Settings.xml"_s);
    // A name that matches no icon gives the image shown when nothing matches, which each command's
    // icon must differ from.
    const QImage generic = Icons::icon(u"arvisms-no-such-icon"_s).pixmap(32).toImage();
    for (const Command &command : kCommands) {
        const QToolButton *button = child<QToolButton>(&window, command.name);
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->icon().pixmap(32).toImage(), generic) << command.name.toStdString();
    }
}

#include "ERPSMSMainTest.moc"
