/*
 * Main window of the panel: it connects the program database from the settings file, then lets the
 * operator pick one registered database and opens its tools as tabbed frames. The constructor
 * builds the ribbon disabled and posts WM_BASLAT, so loading settings, connecting conProgram
 * (falling back to TConnectDialog and writing back what connected) and enabling the ribbon run
 * once the event loop delivers it. setAktifVeriTabaniId reads the chosen registry row through
 * qryVeriTabani on conProgram and opens conSMS with it; the ribbon buttons collected in
 * dxbrgroupVeriTabaniSec are enabled only while that succeeds. FFrameList owns one TFrameInfo per
 * open tab, and each path that closes tabs asks the frame first.
 */
#include "ERPSMSMain.h"

#include "ConnectionDialog.h"
#include "compose/MesajListesiFrame.h"
#include "compose/RetListesiFrame.h"
#include "compose/SablonListesiForm.h"
#include "db/SMSAyarlariFrame.h"
#include "db/Schema.h"
#include "db/VeriTabaniListesiFrame.h"
#include "db/VeriTabaniSecForm.h"
#include "db/YetkiliKullaniciFrame.h"
#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/ProgramData.h"
#include "platform/data/Connection.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Translator.h"
#include "platform/ui/WaitCursor.h"
#include "queries/MusteriFrame.h"
#include "reports/DetayRaporFrame.h"
#include "reports/OzetRaporFrame.h"
#include "rules/AlisVerisFrame.h"
#include "rules/GecikmisOdemeFrame.h"
#include "rules/OnOdemeliSiparisFrame.h"
#include "rules/OzelGunlerFrame.h"
#include "rules/PerakendeFrame.h"
#include "rules/TaksitFrame.h"
#include "settings/AyarlarXML.h"
#include "shell/HeaderFrame.h"
#include "sources/ImportPipeline.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Window title; showActiveDatabase appends the active database's name to it.
const QString Caption = u"Arvi SMS-ERP V2.0"_s;

// Each window's connections get names of their own in Qt's list of database connections.
QString connectionName(const QString &component)
{
    // The counter is static, shared by every window and never reset, so no two connection names
    // repeat within the process.
    static std::atomic<int> windows{0};
    return component + u'#' + QString::number(++windows);
}

Connection *newConnection(const QString &component, QObject *parent)
{
    // The numbered name goes to Qt's connection list, while the object name keeps the plain
    // component.
    auto *connection = new Connection(connectionName(component), parent);
    connection->setObjectName(component);
    return connection;
}

} // namespace

// FContext and dsHariciSMS dereference members set earlier in this list, so conProgram, conSMS and
// mdtHariciSMS must be declared before them. Both connections are children of the window, so the
// lambdas below that capture this never outlive it.
TfrmKSNERPSMSMain::TfrmKSNERPSMSMain(Dialogs &dialogs, const QString &settingsPath, QWidget *parent)
    : QMainWindow(parent), conProgram(newConnection(u"conProgram"_s, this)),
      conSMS(newConnection(u"conSMS"_s, this)), mdtImport(named(new MemTable(this), u"mdtImport"_s)),
      mdtHariciSMS(named(new MemTable(this), u"mdtHariciSMS"_s)), dsHariciSMS(mdtHariciSMS),
      FDialogs(dialogs), FSettingsPath(settingsPath), FContext{*conProgram, *conSMS, dialogs},
      qryVeriTabani(named(new QueryDataSet(*conProgram, this), u"qryVeriTabani"_s)),
      cxLocalizer(new LocalIniTranslator(this))
{
    setObjectName(u"frmKSNERPSMSMain"_s);
    setWindowTitle(Caption);
    cxLocalizer->setObjectName(u"cxLocalizer"_s);

    conProgram->setAfterConnect([this] { conProgramAfterConnect(); });
    conSMS->setAfterConnect([this] { conSMSAfterConnect(); });
    // The :id parameter is bound in setAktifVeriTabaniId before each open.
    qryVeriTabani->setSql(u"SELECT * FROM tbKSNVeriTabani WHERE tbKSNVeriTabani.id = :id"_s);
    // No size limit: an imported value is never cut.
    mdtHariciSMS->setFields({DataField(u"id"_s, QMetaType::Int), DataField(u"Adi"_s, QMetaType::QString),
                             DataField(u"Soyadi"_s, QMetaType::QString),
                             DataField(u"GSM"_s, QMetaType::QString)});

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rbnMain = new Ribbon(central);
    rbnMain->setObjectName(u"rbnMain"_s);
    layout->addWidget(rbnMain);

    pcMain = new QTabWidget(central);
    pcMain->setObjectName(u"pcMain"_s);
    // A tab's close button goes through pcMainCanClose, where the frame may refuse.
    pcMain->setTabsClosable(true);
    pcMain->setDocumentMode(true);
    pcMain->setUsesScrollButtons(true);
    connect(pcMain, &QTabWidget::tabCloseRequested, this, &TfrmKSNERPSMSMain::pcMainCanClose);
    // The list of open pages, always at hand however many tabs there are.
    btnSayfaListesi = new QToolButton(pcMain);
    btnSayfaListesi->setObjectName(u"btnSayfaListesi"_s);
    btnSayfaListesi->setArrowType(Qt::DownArrow);
    btnSayfaListesi->setToolTip(u"Sayfa Listesi"_s);
    btnSayfaListesi->setAutoRaise(true);
    btnSayfaListesi->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0px; }"_s);
    btnSayfaListesi->setPopupMode(QToolButton::InstantPopup);
    // The menu's entries are rebuilt in fillPageMenu each time it is about to show.
    btnSayfaListesi->setMenu(new QMenu(btnSayfaListesi));
    connect(btnSayfaListesi->menu(), &QMenu::aboutToShow, this, &TfrmKSNERPSMSMain::fillPageMenu);
    pcMain->setCornerWidget(btnSayfaListesi, Qt::TopRightCorner);
    // Hidden until the first page opens; pagesChanged keeps its visibility in step with the tab
    // count.
    pcMain->hide();
    layout->addWidget(pcMain, 1);
    // Takes the room below the ribbon while no page is open.
    layout->addStretch();
    setCentralWidget(central);

    lblAktifVeriTabani = new QLabel(this);
    lblAktifVeriTabani->setObjectName(u"lblAktifVeriTabani"_s);
    statusBar()->addWidget(lblAktifVeriTabani, 1);

    dxbrgroupVeriTabaniSec = new CommandGroup(this);
    dxbrgroupVeriTabaniSec->setObjectName(u"dxbrgroupVeriTabaniSec"_s);
    // Starts disabled: its buttons need conSMS open, which happens only once a registered database
    // is chosen.
    dxbrgroupVeriTabaniSec->setEnabled(false);
    buildRibbon();
    // Nothing can be started before the program database is connected.
    rbnMain->setEnabled(false);
    resize(1100, 720);

    // Posted rather than called, so startup runs only when the event loop delivers it, after the
    // constructor has returned.
    QCoreApplication::postEvent(this, new QEvent(WM_BASLAT));
}

TfrmKSNERPSMSMain::~TfrmKSNERPSMSMain() = default;

QString TfrmKSNERPSMSMain::defaultSettingsPath()
{
    // The default settings file sits beside the executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"Settings.xml"_s);
}

void TfrmKSNERPSMSMain::buildRibbon()
{
    // One row per ribbon button: `button` is the member the created button is stored in,
    // newSection starts a new section before it, and needsDatabase puts it in the group that is
    // enabled only with an active database.
    struct Command
    {
        QString tab, group;
        QToolButton *TfrmKSNERPSMSMain::*button;
        QString name, caption, icon, hint;
        void (TfrmKSNERPSMSMain::*handler)();
        bool newSection;
        bool needsDatabase;
    };
    const QString general = u"Genel İşlemler"_s;
    const QString integration = u"Entegrasyon ve Ayarlar"_s;
    const QString send = u"Genel Mesaj Gönder"_s;
    const QString reports = u"Raporlar"_s;
    const QString database = u"Veri Tabanı"_s;
    const QString winner = u"Winner Entegrasyon"_s;
    const QString settings = u"Ayarlar"_s;
    using M = TfrmKSNERPSMSMain;
    // clang-format off
    const Command commands[] = {
        {general, send, &M::btnExcel, u"btnExcel"_s, u"Excel'den Mesaj Gönder"_s, u"x-office-spreadsheet"_s, {},
         &M::btnExcelClick, false, true},
        {general, send, &M::btnODBC, u"btnODBC"_s, u"ODBC Bağlantısından Mesaj Gönder"_s, u"network-server"_s, {},
         &M::btnODBCClick, false, true},
        {general, send, &M::btnMusterilereMesajGonder, u"btnMusterilereMesajGonder"_s,
         u"Müşterilere Mesaj Gönder"_s, u"mail-send"_s, {}, &M::btnMusterilereMesajGonderClick, false, true},
        {general, send, &M::btnSablonListesi, u"btnSablonListesi"_s, u"Şablon Listesi..."_s,
         u"text-x-generic-template"_s, u"Şablon Listesi"_s, &M::btnSablonListesiClick, true, false},
        {general, reports, &M::btnSMSListeleri, u"btnSMSListeleri"_s, u"SMS Listeleri"_s, u"mail-send-receive"_s,
         {}, &M::btnSMSListeleriClick, false, true},
        {general, reports, &M::btnOzetRapor, u"btnOzetRapor"_s, u"Özet Rapor"_s, u"x-office-document"_s, {},
         &M::btnOzetRaporClick, false, true},
        {general, reports, &M::btnDetayRapor, u"btnDetayRapor"_s, u"Detaylı Rapor"_s, u"document-properties"_s,
         {}, &M::btnDetayRaporClick, false, true},
        {general, database, &M::btnVeriTabaniSec, u"btnVeriTabaniSec"_s, u"Veri Tabanı Seç..."_s,
         u"drive-harddisk"_s, u"Veri Tabanı Seç"_s, &M::btnVeriTabaniSecClick, false, false},
        {integration, winner, &M::btnYetkiliKullanici, u"btnYetkiliKullanici"_s, u"Yetkili Kullanıcı Tanımları"_s,
         u"system-users"_s, {}, &M::btnYetkiliKullaniciClick, false, true},
        {integration, winner, &M::btnPerakendeSatis, u"btnPerakendeSatis"_s, u"Perakende Satış"_s,
         u"accessories-calculator"_s, {}, &M::btnPerakendeSatisClick, false, true},
        {integration, winner, &M::btnOzelGunler, u"btnOzelGunler"_s, u"Özel Günler"_s, u"x-office-calendar"_s, {},
         &M::btnOzelGunlerClick, true, true},
        {integration, winner, &M::btnTaksitHatirlatma, u"btnTaksitHatirlatma"_s, u"Taksit Hatırlatma"_s,
         u"appointment-soon"_s, {}, &M::btnTaksitHatirlatmaClick, false, true},
        {integration, winner, &M::btnAlisVeris, u"btnAlisVeris"_s, u"Alış Veriş Sonrası"_s, u"emblem-favorite"_s,
         {}, &M::btnAlisVerisClick, false, true},
        {integration, winner, &M::btnGecikmisOdeme, u"btnGecikmisOdeme"_s, u"Gecikmiş Ödeme Uyarısı"_s,
         u"dialog-warning"_s, {}, &M::btnGecikmisOdemeClick, false, true},
        {integration, winner, &M::btnOnOdemeliSiparis, u"btnOnOdemeliSiparis"_s, u"Ön Ödemeli Sipariş Onay"_s,
         u"emblem-default"_s, {}, &M::btnOnOdemeliSiparisClick, false, true},
        {integration, settings, &M::btnVeriTabani, u"btnVeriTabani"_s, u"Veri Tabanı Ayarları"_s,
         u"preferences-system"_s, {}, &M::btnVeriTabaniClick, false, false},
        {integration, settings, &M::btnSMSAyari, u"btnSMSAyari"_s, u"SMS Ayarları"_s, u"emblem-system"_s, {},
         &M::btnSMSAyariClick, false, true},
        {integration, settings, &M::btnRetListesi, u"btnRetListesi"_s, u"Ret Listesi"_s, u"action-unavailable"_s, {},
         &M::btnRetListesiClick, false, true},
    };
    // clang-format on

    QWidget *tab = nullptr;
    RibbonGroup *group = nullptr;
    QString tabCaption, groupCaption;
    for (const Command &command : commands) {
        // Rows must stay grouped by tab and then by group: a caption that comes back after a
        // different one starts a new tab or group instead of joining the earlier one.
        if (command.tab != tabCaption) {
            tabCaption = command.tab;
            tab = rbnMain->addTab(tabCaption);
            // Clearing the group caption forces a new group on the new tab even when its group
            // caption equals the last one.
            groupCaption.clear();
        }
        if (command.group != groupCaption) {
            groupCaption = command.group;
            group = rbnMain->addGroup(tab, groupCaption);
        }
        if (command.newSection)
            group->addSection();
        QToolButton *button = group->addButton(command.name, command.caption, command.icon, command.hint);
        // Stores the button through the member pointer, for example into btnExcel for the first
        // row.
        this->*command.button = button;
        // Each handler runs wrapped by guarded together with FDialogs.
        connect(button, &QToolButton::clicked, this, guarded(FDialogs, this, command.handler));
        if (command.needsDatabase)
            dxbrgroupVeriTabaniSec->add(button);
    }
    // The first tab, Genel İşlemler, is shown first.
    rbnMain->setCurrentIndex(0);
}

bool TfrmKSNERPSMSMain::event(QEvent *event)
{
    // WM_BASLAT arrives from the constructor's post; it is consumed here and not passed on.
    if (event->type() == WM_BASLAT) {
        WMBaslat();
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmKSNERPSMSMain::closeEvent(QCloseEvent *event)
{
    // Any open frame may refuse to close; the window then stays open, and so does every frame that
    // was not yet closed.
    if (!FrameleriKapat()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmKSNERPSMSMain::WMBaslat()
{
    // A missing file, like settings that cannot be used as they stand, is reported, and the connection
    // dialog is the way on; what connects is written into a new file.
    const bool missing = !QFileInfo(FSettingsPath).isFile();
    if (missing)
        FDialogs.information(u"Veri tabanı bağlantı dosyası bulunamadı!"_s,
                             QDir::toNativeSeparators(FSettingsPath) +
                                 u"\n\nBağlandığınız veri tabanının bilgileriyle bu dosya oluşturulacak."_s);

    // Stays empty when the file is missing or fails to load, which later tells
    // saveConnectedSettings to start a new document.
    std::optional<TXMLAyarlarType> ayarlar;
    ConnectionParams params;
    // The home folder is the settings file's folder and travels through the dialog into the saved
    // connection.
    params.homeFolder = QFileInfo(FSettingsPath).absolutePath();
    bool usable = !missing;
    if (usable) {
        try {
            // If loading succeeds but a later read throws, ayarlar stays set, so
            // saveConnectedSettings edits that document instead of backing the file up.
            ayarlar = AyarlarYukle(FSettingsPath);
            const TXMLVeriTabaniType veriTabani = ayarlar->VeriTabani();
            params.server = veriTabani.Sunucu();
            params.user = veriTabani.KullaniciAdi();
            params.password = veriTabani.Parola();
            params.database = veriTabani.VeriTabaniAdi();
            FContext.gateway =
                GatewayEndpointFromSettings(ayarlar->SMSServisAdres(), ayarlar->SMSServisPaketBoyutu(),
                                            ayarlar->SMSServisAzamiIstekBoyutu());
            params.provider = providerFromName(veriTabani.Provider());
        } catch (const Error &error) {
            FDialogs.error(error.message());
            usable = false;
        }
    }

    bool connected = false;
    QString failure;
    if (usable) {
        try {
            conProgram->open(params);
            connected = true;
        } catch (const DatabaseError &error) {
            failure = error.message();
        }
    }
    if (!connected) {
        // The provider can be chosen only when the settings could not be used; cancelling, or an
        // accepted dialog with conProgram closed, closes the window.
        if (!connectThroughDialog(params, !usable, failure)) {
            close();
            return;
        }
        // With usable true the file's provider is kept; otherwise the one chosen in the dialog is
        // written.
        saveConnectedSettings(ayarlar, usable);
    }
    // Every registered database is later opened with this provider, since the fields read from a
    // registry row include none.
    FProvider = conProgram->params().provider;

    loadTranslation();
    rbnMain->setEnabled(true);
    // With no frames open yet, -1 only marks no database as active and leaves the conSMS buttons
    // disabled.
    setAktifVeriTabaniId(-1);
}

// ayarlar is taken by value, so creating a document here leaves the caller's optional untouched.
void TfrmKSNERPSMSMain::saveConnectedSettings(std::optional<TXMLAyarlarType> ayarlar, bool providerKnown)
{
    try {
        // A file that is no settings document is kept beside the new one.
        if (!ayarlar && QFileInfo::exists(FSettingsPath)) {
            const QString backup = FSettingsPath + u".bak"_s;
            // An earlier backup is removed first because QFile::copy does not overwrite an
            // existing file.
            QFile::remove(backup);
            if (!QFile::copy(FSettingsPath, backup))
                throw FileError(u"%1 dosyasına yedeklenemedi"_s.arg(QDir::toNativeSeparators(backup)));
        }
        if (!ayarlar)
            ayarlar = newSettingsFor(FSettingsPath);
        // What connected goes back into the file; the provider stays as the file has it when it names one.
        const ConnectionParams &connected = conProgram->params();
        TXMLVeriTabaniType veriTabani = ayarlar->VeriTabani();
        // The provider name is written only when the file had no usable one; it is "SQLite" or
        // "SQL Server".
        if (!providerKnown)
            veriTabani.setProvider(connected.provider == Provider::Sqlite ? u"SQLite"_s : u"SQL Server"_s);
        veriTabani.setSunucu(connected.server);
        veriTabani.setKullaniciAdi(connected.user);
        veriTabani.setParola(connected.password);
        veriTabani.setVeriTabaniAdi(connected.database);
        ayarlar->saveToFile(FSettingsPath);
    } catch (const Error &error) {
        // A failed save is only reported: the connection stays open and startup goes on.
        FDialogs.information(u"Veri tabanı ayarları kaydedilemedi: "_s + error.message());
    }
}

bool TfrmKSNERPSMSMain::connectThroughDialog(const ConnectionParams &tried, bool chooseProvider,
                                             const QString &failure)
{
    TConnectDialog condlgProgram(*conProgram, tried, this);
    if (!failure.isEmpty())
        condlgProgram.showError(failure);
    if (chooseProvider)
        condlgProgram.allowProviderChoice();
    // An accepted dialog alone is not taken as success; conProgram must also be open.
    return FDialogs.exec(condlgProgram) == QDialog::Accepted && conProgram->isOpen();
}

void TfrmKSNERPSMSMain::loadTranslation()
{
    // A missing or unreadable file leaves the toolkit's texts as they are, without a word.
    QCoreApplication::removeTranslator(cxLocalizer);
    if (cxLocalizer->loadIni(programDataFile(u"Local.ini"_s)))
        QCoreApplication::installTranslator(cxLocalizer);
}

void TfrmKSNERPSMSMain::conProgramAfterConnect()
{
    conProgram->useDayMonthYear();
    // Creates the registry table; when it exists, the failing statement is skipped without a message.
    VeriTabaniTablosuOlustur(*conProgram);
}

void TfrmKSNERPSMSMain::conSMSAfterConnect()
{
    conSMS->useDayMonthYear();
    // A database registered by an earlier version gets what sending needs now (the claim of a send on its
    // rows); statements that find their object in place are skipped.
    TablolariOlustur(*conSMS);
}

void TfrmKSNERPSMSMain::showActiveDatabase(const ConnectionParams *active)
{
    if (!active) {
        setWindowTitle(Caption);
        lblAktifVeriTabani->setText(u"Veri tabanı seçilmedi"_s);
        return;
    }
    setWindowTitle(Caption + u" - " + active->database);
    if (active->provider == Provider::Sqlite)
        lblAktifVeriTabani->setText(u"SQLite: "_s + QDir::toNativeSeparators(active->sqliteFilePath()));
    else
        lblAktifVeriTabani->setText(u"SQL Server: "_s + active->server + u" / " + active->database);
}

void TfrmKSNERPSMSMain::setAktifVeriTabaniId(int id)
{
    // When a frame refuses to close, nothing changes: the previous database stays active and
    // conSMS stays open.
    if (!FrameleriKapat())
        return;
    FAktifVeriTabaniId = id;
    // Cleared before connecting, so a failed attempt leaves no database shown as active.
    dxbrgroupVeriTabaniSec->setEnabled(false);
    showActiveDatabase(nullptr);
    // An id of 0 or below, such as -1, only clears the active database; conSMS is not closed.
    if (id <= 0)
        return;

    std::optional<QString> failure;
    ConnectionParams params;
    {
        const WaitCursor wait;
        // An error reading the registry is no connection failure: it goes to the general error handler.
        qryVeriTabani->close();
        qryVeriTabani->setParam(u"id"_s, id);
        qryVeriTabani->open();
        // The provider comes from the program connection and the home folder from the settings
        // file's folder.
        params.provider = FProvider;
        params.homeFolder = QFileInfo(FSettingsPath).absolutePath();
        // An id with no registry row still tries a connection, with the server, login and database
        // fields left empty.
        if (qryVeriTabani->rowCount() > 0) {
            params.server = qryVeriTabani->value(u"sunucu"_s).toString();
            params.user = qryVeriTabani->value(u"kullanici_adi"_s).toString();
            params.password = qryVeriTabani->value(u"parola"_s).toString();
            params.database = qryVeriTabani->value(u"veritabani"_s).toString();
        }
        conSMS->close();
        try {
            conSMS->open(params);
        } catch (const DatabaseError &error) {
            failure = error.message();
        }
    }
    // Only a successful open enables the database-bound buttons and shows the database in the
    // title and status bar.
    if (!failure) {
        dxbrgroupVeriTabaniSec->setEnabled(true);
        showActiveDatabase(&params);
        return;
    }
    // An SQLite database is a file: its path says where the program looked.
    const QString where = params.provider == Provider::Sqlite
                              ? QDir::toNativeSeparators(params.sqliteFilePath())
                              : QString(params.server + u':' + params.database);
    FDialogs.information(where + u" bağlantısı yapılamadı: " + *failure);
    // Calling again with -1 resets the id to -1; no frames are left to close, so it only resets
    // the title and label.
    setAktifVeriTabaniId(-1);
}

// Frames are unique per class name, compared without case: a second request selects the existing
// tab and ignores the caption and factory.
PFrameInfo TfrmKSNERPSMSMain::FrameAc(const QString &className, const QString &caption,
                                      const FrameFactory &create)
{
    for (const std::unique_ptr<TFrameInfo> &info : FFrameList) {
        if (info->ClassName.compare(className, Qt::CaseInsensitive) == 0) {
            pcMain->setCurrentWidget(info->TabSheet.get());
            return info.get();
        }
    }

    auto info = std::make_unique<TFrameInfo>();
    info->ClassName = className;
    // The sheet is owned by its TFrameInfo, so erasing the entry from FFrameList deletes the sheet
    // and with it the tab.
    info->TabSheet = std::make_unique<QWidget>();
    info->TabSheet->setObjectName(u"ts"_s + className);
    pcMain->addTab(info->TabSheet.get(), caption);
    auto *layout = new QVBoxLayout(info->TabSheet.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // When the frame's constructor throws, `info` frees the new tab on the way out.
    info->Frame = create(FContext, info->TabSheet.get());
    layout->addWidget(info->Frame);
    pcMain->setCurrentWidget(info->TabSheet.get());
    FFrameList.push_back(std::move(info));
    // Shows the tab control, which is hidden while no page is open.
    pagesChanged();
    return FFrameList.back().get();
}

bool TfrmKSNERPSMSMain::FrameleriKapat()
{
    while (!FFrameList.empty()) {
        // Frames close in opening order; the first one that refuses ends the loop and keeps itself
        // and every later frame open.
        TFrameInfo &first = *FFrameList.front();
        // The operator sees the frame that asks about its changes.
        pcMain->setCurrentWidget(first.TabSheet.get());
        if (!first.Frame->close())
            break;
        FFrameList.erase(FFrameList.begin());
    }
    // Runs even when a frame refused, since the frames closed before it changed the tab count.
    pagesChanged();
    return FFrameList.empty();
}

void TfrmKSNERPSMSMain::pcMainCanClose(int index)
{
    QWidget *sheet = pcMain->widget(index);
    const auto found = std::find_if(FFrameList.begin(), FFrameList.end(),
                                    [sheet](const auto &info) { return info->TabSheet.get() == sheet; });
    // A frame keeps its tab by refusing the close.
    if (found == FFrameList.end() || !(*found)->Frame->close())
        return;
    // Erasing deletes the sheet, which takes its tab out of pcMain.
    FFrameList.erase(found);
    pagesChanged();
}

void TfrmKSNERPSMSMain::pagesChanged()
{
    // An empty page control would only show a bare tab bar.
    pcMain->setVisible(pcMain->count() > 0);
}

void TfrmKSNERPSMSMain::fillPageMenu()
{
    QMenu *menu = btnSayfaListesi->menu();
    menu->clear();
    for (int i = 0; i < pcMain->count(); ++i) {
        QAction *page = menu->addAction(pcMain->tabText(i));
        page->setCheckable(true);
        // The check mark shows the page that is current when the menu opens.
        page->setChecked(i == pcMain->currentIndex());
        QWidget *sheet = pcMain->widget(i);
        // The lambda keeps the sheet rather than the index and checks it is still a page, since
        // tabs may move or close while the menu exists.
        connect(page, &QAction::triggered, this, [this, sheet] {
            if (pcMain->indexOf(sheet) >= 0)
                pcMain->setCurrentWidget(sheet);
        });
    }
}

TSMSAyarlari TfrmKSNERPSMSMain::SMSAyarlariGetir()
{
    // Reads the account through conSMS, so it needs an active database; every caller is a button
    // enabled only with one.
    TSMSAyarlari ayarlar = readGatewayAccount(*conSMS);
    // The main window's record carries no version.
    ayarlar.Version.clear();
    return ayarlar;
}

// Commands. Each frame command opens its frame class in a tab: FrameAc<TfrX>(tab caption).

void TfrmKSNERPSMSMain::btnExcelClick()
{
    // The account is passed as a function, so conSMS is read only when the import asks for it.
    ImportPipeline::importFromExcel(FContext, this, *mdtImport, *mdtHariciSMS,
                                    [this] { return SMSAyarlariGetir(); });
}

void TfrmKSNERPSMSMain::btnODBCClick()
{
    ImportPipeline::importFromOdbc(FContext, this, *mdtImport, *mdtHariciSMS,
                                   [this] { return SMSAyarlariGetir(); });
}

void TfrmKSNERPSMSMain::btnMusterilereMesajGonderClick()
{
    FrameAc<TfrMusteri>(u"Müşterilere SMS Gönder"_s);
}

void TfrmKSNERPSMSMain::btnSablonListesiClick()
{
    // Opens the template list outside the tab control; its button works without an active
    // database.
    TfrmSMSSablon::Goster(this);
}

void TfrmKSNERPSMSMain::btnSMSListeleriClick()
{
    FrameAc<TfrMesajListesi>(u"SMS Listeleri"_s);
}

void TfrmKSNERPSMSMain::btnOzetRaporClick()
{
    FrameAc<TfrOzetRapor>(u"Özet Rapor"_s);
}

void TfrmKSNERPSMSMain::btnDetayRaporClick()
{
    FrameAc<TfrDetayRapor>(u"Detay Rapor"_s);
}

void TfrmKSNERPSMSMain::btnVeriTabaniSecClick()
{
    // Sec gives no id when the choice is cancelled, and the active database is then kept.
    if (const std::optional<int> id = TfrmVeriTabaniSec::Sec(context(), this))
        setAktifVeriTabaniId(*id);
}

void TfrmKSNERPSMSMain::btnYetkiliKullaniciClick()
{
    FrameAc<TfrYetkiliKullanici>(u"Yetkili Kullanıcı Tanımları"_s);
}

void TfrmKSNERPSMSMain::btnPerakendeSatisClick()
{
    FrameAc<TfrPerakende>(u"Perakende Satış Ciro"_s);
}

void TfrmKSNERPSMSMain::btnOzelGunlerClick()
{
    FrameAc<TfrOzelGunler>(u"Özel Günler"_s);
}

void TfrmKSNERPSMSMain::btnTaksitHatirlatmaClick()
{
    FrameAc<TfrTaksit>(u"Taksit Hatırlatma"_s);
}

void TfrmKSNERPSMSMain::btnAlisVerisClick()
{
    FrameAc<TfrAlisVeris>(u"Alışveriş Sonrası"_s);
}

void TfrmKSNERPSMSMain::btnGecikmisOdemeClick()
{
    FrameAc<TfrGecikmisOdeme>(u"Gecikmiş Ödemeler"_s);
}

void TfrmKSNERPSMSMain::btnOnOdemeliSiparisClick()
{
    FrameAc<TfrOnOdemeliSiparis>(u"Ön Ödemeli Sipariş Onay"_s);
}

void TfrmKSNERPSMSMain::btnVeriTabaniClick()
{
    // The registry list works on the program database, so its button is enabled without an active
    // database.
    FrameAc<TfrVeriTabaniListesi>(u"Veri Tabanı Listesi"_s);
}

void TfrmKSNERPSMSMain::btnSMSAyariClick()
{
    FrameAc<TfrSMSAyarlari>(u"SMS Ayarları"_s);
}

void TfrmKSNERPSMSMain::btnRetListesiClick()
{
    FrameAc<TfrRetListesi>(u"Ret Listesi"_s);
}
