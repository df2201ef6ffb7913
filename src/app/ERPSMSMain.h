#pragma once

#include "FrameInfo.h"
#include "gateway/SMSAyarlari.h"
#include "platform/data/ConnectionParams.h"
#include "settings/AyarlarXML.h"
#include "shell/FrameContext.h"

#include <QEvent>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CommandGroup;
class Connection;
class DataSet;
class Dialogs;
class LocalIniTranslator;
class QLabel;
class MemTable;
class QTabWidget;
class QToolButton;
class QueryDataSet;
class Ribbon;

// The main window: the two connections, the start-up, the active ERP database, the ribbon of commands and
// the page control in which every function of the panel runs as a frame in its own tab.
class TfrmKSNERPSMSMain : public QMainWindow
{
    Q_OBJECT
public:
    // Posted to the window by its constructor; its handler runs the start-up from the event loop, once the
    // window is on screen.
    static constexpr QEvent::Type WM_BASLAT = static_cast<QEvent::Type>(5156);

    // `settingsPath` names Settings.xml; its folder is where SQLite database files lie when the server is
    // left empty. Messages and modal dialogs go through `dialogs`.
    TfrmKSNERPSMSMain(Dialogs &dialogs, const QString &settingsPath, QWidget *parent = nullptr);
    ~TfrmKSNERPSMSMain() override;

    // Settings.xml beside the executable.
    static QString defaultSettingsPath();

    // Reached by the other forms through the main window.
    Connection *const conProgram;
    Connection *const conSMS;
    // The last imported sheet or table; its fields are rebuilt by every import.
    MemTable *const mdtImport;
    // The external recipient list: id, Adi, Soyadi, GSM.
    MemTable *const mdtHariciSMS;
    // What the external list's grid binds: grids take data sets directly, so this is mdtHariciSMS itself.
    DataSet *const dsHariciSMS;

    // The connections and dialogs handed to every frame and dialog this window creates.
    const FrameContext &context() const { return FContext; }

    // -1 while no ERP database is active. Setting it always closes every tab first (and changes nothing when
    // a frame refuses to close); an id above 0 then connects conSMS to that registry row and enables the ERP
    // commands, or tells why it could not.
    int AktifVeriTabaniId() const { return FAktifVeriTabaniId; }
    void setAktifVeriTabaniId(int id);

    // Makes a frame inside `tabSheet` (its parent); the frame fills the tab.
    using FrameFactory = std::function<QWidget *(const FrameContext &context, QWidget *tabSheet)>;

    // Shows the frame class in a tab captioned `caption`: the tab already open for that class (letter case
    // of the name ignored) is brought to the front as it is; otherwise a new tab with a new frame. An
    // exception from the frame's constructor leaves no tab behind and goes on to the caller.
    template <class TFrame> PFrameInfo FrameAc(const QString &caption)
    {
        return FrameAc(QString::fromLatin1(TFrame::staticMetaObject.className()), caption,
                       [](const FrameContext &context, QWidget *tabSheet) -> QWidget * {
                           return new TFrame(context, tabSheet);
                       });
    }
    PFrameInfo FrameAc(const QString &className, const QString &caption, const FrameFactory &create);
    // Closes every tab, freeing the frames, first opened first. A frame may refuse its close event (unsaved
    // changes the operator wants to keep): that tab and those after it stay, and the answer is false.
    bool FrameleriKapat();
    // One record per open tab, in the order they were opened.
    const std::vector<std::unique_ptr<TFrameInfo>> &FrameList() const { return FFrameList; }

    // The gateway account of the active ERP database: the first row of tbKSNSMSAyarlari, empty texts and
    // SMSTipi 0 when the table has none. Version is never filled. Throws DatabaseError.
    TSMSAyarlari SMSAyarlariGetir();

    // The start-up: settings file, program connection (through the connection dialog when needed),
    // Local.ini, no active ERP database. Closes the window when there is no settings file or the operator
    // gives up connecting.
    void WMBaslat();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildRibbon();
    void conProgramAfterConnect();
    void conSMSAfterConnect();
    // The connection dialog on conProgram, from `tried` and showing `failure`, why that failed (when not
    // empty); true when it left the connection open.
    bool connectThroughDialog(const ConnectionParams &tried, bool chooseProvider, const QString &failure);
    // Writes what conProgram connected with into Settings.xml: into `ayarlar`, the file as read, or into a
    // new document when it could not be read (the old file kept as Settings.xml.bak). The provider is
    // written only when the file named none that works. A failure is told and the start-up goes on.
    void saveConnectedSettings(std::optional<TXMLAyarlarType> ayarlar, bool providerKnown);
    void loadTranslation();
    // The caption and the status bar name the active ERP database and where it is; none for no database.
    void showActiveDatabase(const ConnectionParams *active);
    void pcMainCanClose(int index);
    void fillPageMenu();
    void pagesChanged();

    void btnExcelClick();
    void btnODBCClick();
    void btnMusterilereMesajGonderClick();
    void btnSablonListesiClick();
    void btnSMSListeleriClick();
    void btnOzetRaporClick();
    void btnDetayRaporClick();
    void btnVeriTabaniSecClick();
    void btnYetkiliKullaniciClick();
    void btnPerakendeSatisClick();
    void btnOzelGunlerClick();
    void btnTaksitHatirlatmaClick();
    void btnAlisVerisClick();
    void btnGecikmisOdemeClick();
    void btnOnOdemeliSiparisClick();
    void btnVeriTabaniClick();
    void btnSMSAyariClick();
    void btnRetListesiClick();

    Dialogs &FDialogs;
    const QString FSettingsPath;
    Provider FProvider = Provider::SqlServer;
    int FAktifVeriTabaniId = -1;
    FrameContext FContext;

    QueryDataSet *qryVeriTabani;
    LocalIniTranslator *cxLocalizer;
    Ribbon *rbnMain = nullptr;
    QTabWidget *pcMain = nullptr;
    QToolButton *btnSayfaListesi = nullptr;
    CommandGroup *dxbrgroupVeriTabaniSec = nullptr;
    QLabel *lblAktifVeriTabani = nullptr;

    QToolButton *btnExcel = nullptr;
    QToolButton *btnODBC = nullptr;
    QToolButton *btnMusterilereMesajGonder = nullptr;
    QToolButton *btnSablonListesi = nullptr;
    QToolButton *btnSMSListeleri = nullptr;
    QToolButton *btnOzetRapor = nullptr;
    QToolButton *btnDetayRapor = nullptr;
    QToolButton *btnVeriTabaniSec = nullptr;
    QToolButton *btnYetkiliKullanici = nullptr;
    QToolButton *btnPerakendeSatis = nullptr;
    QToolButton *btnOzelGunler = nullptr;
    QToolButton *btnTaksitHatirlatma = nullptr;
    QToolButton *btnAlisVeris = nullptr;
    QToolButton *btnGecikmisOdeme = nullptr;
    QToolButton *btnOnOdemeliSiparis = nullptr;
    QToolButton *btnVeriTabani = nullptr;
    QToolButton *btnSMSAyari = nullptr;
    QToolButton *btnRetListesi = nullptr;

    // Freed before the window's children, so every frame goes while the connections it uses still exist.
    std::vector<std::unique_ptr<TFrameInfo>> FFrameList;
};
