/*
 * Builds the tab that holds a tree of stored queries, edits the parameters of the focused query,
 * runs it and shows the result. Each stored row holds an XML document: SorguGoster builds one
 * TfrParametre per parameter from it when the focus changes, and SorguSQLGetir or SorguXMLGetir
 * read those editors back, by the object name Param<i>, into the SQL to run or the document to
 * save. A run goes to FQueryJob in the background with its details in FRun, and runEnded moves the
 * result into qrySorgu and the grid. Export uses FExportJob the same way. Saving adds a row under
 * FSonSorguId, the query whose result is shown.
 */
#include "MusteriFrame.h"

#include "OzelSorgu.h"
#include "ParametreFrame.h"
#include "QueryPlaceholders.h"
#include "QuerySchedule.h"
#include "ResultMessages.h"
#include "SorguKaydetForm.h"
#include "StoredQuery.h"
#include "compose/TopluSMSGonderForm.h"
#include "gateway/SMSConstV2.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataTreeList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ProgressStrip.h"
#include "platform/ui/XlsFileName.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// Separates the parts of message texts; two in a row leave a blank line.
const QString CrLf = QStringLiteral("\r\n");
// The plain caption, set back before each new result is loaded.
const QString ResultCaption = QStringLiteral("Sorgu Sonucu");

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QIcon &icon)
{
    return named(new QPushButton(icon, text, parent), name);
}

QGroupBox *groupBox(QWidget *parent, const QString &name, const QString &title)
{
    return named(new QGroupBox(title, parent), name);
}

// Painting of a window stays off while a guard lives, so rebuilt controls appear at once.
class PaintingSuspended
{
public:
    // Remembers whether painting was on, so a nested guard leaves it off until the outermost one
    // ends.
    explicit PaintingSuspended(QWidget *window) : FWindow(window), FWasEnabled(window->updatesEnabled())
    {
        FWindow->setUpdatesEnabled(false);
    }
    ~PaintingSuspended() { FWindow->setUpdatesEnabled(FWasEnabled); }
    // A copy would restore the window's state a second time.
    PaintingSuspended(const PaintingSuspended &) = delete;
    PaintingSuspended &operator=(const PaintingSuspended &) = delete;

private:
    QWidget *FWindow;
    bool FWasEnabled;
};

} // namespace

TfrMusteri::TfrMusteri(const FrameContext &context, QWidget *parent)
    : QWidget(parent), qrySorguListesi(new QueryDataSet(context.conSMS, this)),
      qrySorgu(new QueryDataSet(context.conSMS, this)),
      gbSorguListesi(groupBox(this, QStringLiteral("gbSorguListesi"), QStringLiteral("Sorgu Listesi"))),
      btnEkle(button(gbSorguListesi, QStringLiteral("btnEkle"), QStringLiteral("&Ekle..."),
                     QIcon::fromTheme(QStringLiteral("list-add")))),
      btnSil(button(gbSorguListesi, QStringLiteral("btnSil"), QStringLiteral("&Sil"),
                    QIcon::fromTheme(QStringLiteral("list-remove")))),
      btnKaydet(button(gbSorguListesi, QStringLiteral("btnKaydet"), QStringLiteral("&Kaydet..."),
                       QIcon::fromTheme(QStringLiteral("document-save")))),
      tvSorguListesi(new DataTreeList(QStringLiteral("tvSorguListesi"), gbSorguListesi)),
      lblSonrakiCalisma(named(new QLabel(gbSorguListesi), QStringLiteral("lblSonrakiCalisma"))),
      gbParametre(groupBox(this, QStringLiteral("gbParametre"), QStringLiteral("Sorgu Parametreleri"))),
      btnSorgula(button(gbParametre, QStringLiteral("btnSorgula"), QStringLiteral("&Sorgula"),
                        QIcon::fromTheme(QStringLiteral("system-search")))),
      gbSorguSonucu(groupBox(this, QStringLiteral("gbSorguSonucu"), ResultCaption)),
      tvSorgu(new DataGrid(context.dialogs, QStringLiteral("tvSorgu"), gbSorguSonucu)),
      btnExcel(button(gbSorguSonucu, QStringLiteral("btnExcel"), QStringLiteral("&Excel..."),
                      Icons::icon(QStringLiteral("x-office-spreadsheet")))),
      btnMusteriSMS(button(gbSorguSonucu, QStringLiteral("btnMusteriSMS"), QStringLiteral("&Gönder..."),
                           Icons::icon(QStringLiteral("mail-send")))),
      FContext(context), FQueryJob(new BackgroundJob(context.conSMS.params(), {}, this)),
      FExportJob(new BackgroundJob(this))
{
    // The two progress strips each follow one job, inside the result box.
    pnlQueryProgress = named(new ProgressStrip(*FQueryJob, QStringLiteral("Sorgu çalışıyor..."),
                                               QStringLiteral("satır okundu"), gbSorguSonucu),
                             QStringLiteral("pnlQueryProgress"));
    pnlExportProgress = named(new ProgressStrip(*FExportJob, QStringLiteral("Excel dosyası yazılıyor..."),
                                                QStringLiteral("satır"), gbSorguSonucu),
                              QStringLiteral("pnlExportProgress"));
    // Layout comes first, because it places the strips and buttons created above.
    setUpLayout();

    qrySorguListesi->setObjectName(QStringLiteral("qrySorguListesi"));
    qrySorguListesi->setSql(QStringLiteral("SELECT * FROM tbKSNSorguListesi"));
    // Changes go to the same table, keyed by id, so the append, post and remove calls below change
    // it.
    qrySorguListesi->setUpdateTable(QStringLiteral("tbKSNSorguListesi"), QStringLiteral("id"));
    qrySorgu->setObjectName(QStringLiteral("qrySorgu"));

    // The tree is built from id and parent_id, so a saved query appears under the query whose
    // result it saved.
    tvSorguListesi->setDataSet(qrySorguListesi, QStringLiteral("id"), QStringLiteral("parent_id"),
                               QStringLiteral("adi"), QStringLiteral("Sorgu Adı"));
    tvSorgu->setDataSet(qrySorgu);
    tvSorgu->setFooterVisible(true);

    connect(btnSorgula, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrMusteri::btnSorgulaClick));
    connect(btnKaydet, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrMusteri::btnKaydetClick));
    connect(btnEkle, &QPushButton::clicked, this, guarded(FContext.dialogs, this, &TfrMusteri::btnEkleClick));
    connect(btnSil, &QPushButton::clicked, this, guarded(FContext.dialogs, this, &TfrMusteri::btnSilClick));
    connect(btnExcel, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrMusteri::btnExcelClick));
    connect(btnMusteriSMS, &QPushButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrMusteri::btnMusteriSMSClick));
    // runEnded receives an error text that is empty on success; exportEnded asks its job instead.
    connect(FQueryJob, &BackgroundJob::finished, this, &TfrMusteri::runEnded);
    connect(FExportJob, &BackgroundJob::finished, this, &TfrMusteri::exportEnded);

    qrySorguListesi->open();
    // The operator starts at the top of the tree, not at the oldest query.
    if (const int first = tvSorguListesi->firstRow(); first >= 0)
        qrySorguListesi->setCurrentRow(first);
    // Connected only after the first row is chosen, so that choice does not rebuild the editors;
    // the queued call below builds them once.
    attachFocusHandler();
    showNextRun();
    // Shown from the event loop: a query that cannot be shown is then reported by the general error
    // handler with the tab open, so that the operator can still delete it.
    QMetaObject::invokeMethod(
        this, [this] { SorguGoster(); }, Qt::QueuedConnection);
}

void TfrMusteri::setUpLayout()
{
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btnEkle);
    listButtons->addWidget(btnSil);
    listButtons->addWidget(btnKaydet);
    listButtons->addStretch();
    auto *listLayout = new QVBoxLayout(gbSorguListesi);
    listLayout->addLayout(listButtons);
    listLayout->addWidget(tvSorguListesi);
    listLayout->addWidget(lblSonrakiCalisma);

    // Kept, because SorguGoster inserts the editors into it above the run button row, which stays
    // last.
    FParameterLayout = new QVBoxLayout(gbParametre);
    FParameterLayout->setSpacing(0);
    auto *runRow = new QHBoxLayout;
    runRow->addStretch();
    runRow->addWidget(btnSorgula);
    FParameterLayout->addLayout(runRow);

    auto *resultButtons = new QHBoxLayout;
    resultButtons->addStretch();
    resultButtons->addWidget(btnExcel);
    resultButtons->addWidget(btnMusteriSMS);
    auto *resultLayout = new QVBoxLayout(gbSorguSonucu);
    resultLayout->addWidget(pnlQueryProgress);
    resultLayout->addWidget(tvSorgu);
    resultLayout->addWidget(pnlExportProgress);
    resultLayout->addLayout(resultButtons);

    auto *details = groupBox(this, QStringLiteral("gbSorguDetaylari"), QStringLiteral("Sorgu Detayları"));
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->addWidget(gbParametre);
    // The result box takes all the extra height; the parameters keep their natural size.
    detailsLayout->addWidget(gbSorguSonucu, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(gbSorguListesi);
    splitter->addWidget(details);
    splitter->setStretchFactor(1, 1);
    // Starts with the list at 260 pixels and the details at 740; the details pane takes any extra
    // width.
    splitter->setSizes({260, 740});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
}

void TfrMusteri::attachFocusHandler()
{
    // The connection is kept so btnKaydetClick can cut it; a negative row means nothing is
    // focused, which leaves the old editors but still refreshes the label.
    FFocusHandler = connect(tvSorguListesi, &DataTreeList::focusedRowChanged, this, [this](int row) {
        if (row >= 0)
            SorguGoster();
        showNextRun();
    });
}

void TfrMusteri::showNextRun()
{
    // On an empty list every field reads as a null QVariant, so the period is 0 and the label is
    // cleared.
    const auto value = [this](const QString &field) {
        return qrySorguListesi->rowCount() > 0 ? qrySorguListesi->value(field) : QVariant();
    };
    const int period = value(QStringLiteral("period")).toInt();
    const QTime saat = value(QStringLiteral("saat")).toDateTime().time();
    // Shown only for automatic queries with a positive period, a valid time and a period_birim of
    // 1; any other unit gets an empty label.
    const bool automatic = value(QStringLiteral("otomatik_calistir")).toBool() && period > 0 &&
                           saat.isValid() && value(QStringLiteral("period_birim")).toInt() == 1;
    lblSonrakiCalisma->setText(automatic
                                   ? nextRunText(value(QStringLiteral("son_gonderme_tarihi")).toDateTime(),
                                                 period, saat, QDateTime::currentDateTime())
                                   : QString());
}

void TfrMusteri::setSonSorguId(int value)
{
    FSonSorguId = value;
    // Saving is enabled here, once a result has been loaded.
    btnKaydet->setEnabled(true);
}

TXMLOzelSorguType TfrMusteri::currentDocument() const
{
    // Parsed afresh from the focused row on every call.
    return OzelSorguOku(qrySorguListesi->value(QStringLiteral("xml")).toString());
}

TfrParametre *TfrMusteri::parameterFrame(int index) const
{
    // Finds the editor by its object name among direct children only; null when no editor has that
    // index.
    return gbParametre->findChild<TfrParametre *>(u"Param" + QString::number(index),
                                                  Qt::FindDirectChildrenOnly);
}

void TfrMusteri::SorguGoster()
{
    const PaintingSuspended painting(window());
    const QList<TfrParametre *> frames =
        gbParametre->findChildren<TfrParametre *>(Qt::FindDirectChildrenOnly);
    // The old editors are deleted, the last one first, before the list is checked, so an empty
    // list leaves none.
    qDeleteAll(frames.crbegin(), frames.crend());
    if (qrySorguListesi->rowCount() == 0)
        return;

    const TXMLOzelSorguType document = currentDocument();
    const int count = document.Parametre().Count();
    for (int i = 0; i < count; ++i) {
        TXMLParametreType parametre = document.Parametre().Items(i);
        const ParameterKind kind =
            parameterKind(parametre.VeriTipi(), parametre.LookupSQL(), parametre.MultiSelect());
        auto *frame = new TfrParametre(FContext.conSMS, gbParametre, parametre.VeriTipi(), kind.lookup,
                                       kind.multiSelect);
        frame->setObjectName(u"Param" + QString::number(i));
        frame->lblAciklama->setText(parametre.Aciklama());
        // Inserting at i keeps the document's order and leaves the run button row after the
        // editors.
        FParameterLayout->insertWidget(i, frame);
        frame->setLookupSQL(parametre.LookupSQL());
        frame->setLookupKey(parametre.LookupKey());
        frame->setLookupDisplay(parametre.LookupDisplay());
        frame->setValue(parametre.Value());
        // Called last, once every setting above is in place.
        frame->Prepare();
    }
    // The editors line up after the longest label, which is shown whole.
    const QList<TfrParametre *> shown = gbParametre->findChildren<TfrParametre *>(Qt::FindDirectChildrenOnly);
    int labelWidth = 0;
    for (const TfrParametre *frame : shown) {
        const QLabel *label = frame->lblAciklama;
        // E.g. labels wanting 90 and 140 pixels both get 140, so every editor starts at the same
        // place.
        labelWidth = std::max({labelWidth, label->minimumWidth(), label->sizeHint().width()});
    }
    for (TfrParametre *frame : shown)
        frame->lblAciklama->setFixedWidth(labelWidth);
}

bool TfrMusteri::parametersValid(const TXMLOzelSorguType &document)
{
    const int count = document.Parametre().Count();
    for (int i = 0; i < count; ++i) {
        const TfrParametre *frame = parameterFrame(i);
        // A missing editor counts as invalid too, so the callers below can take parameterFrame(i)
        // as non-null once this returns true.
        if (!frame || !frame->IsValid()) {
            // Parameters are numbered from 1 for the operator.
            FContext.dialogs.information(
                QString::number(i + 1) +
                u" numaralı parametre geçerli değil. Lütfen kontrol ediniz ve tekrar deneyiniz!");
            return false;
        }
        const QString refusal =
            controlCharacterRefusal(frame->SqlValue(), parameterLabel(document.Parametre().Items(i)));
        // An empty text from controlCharacterRefusal means the value is accepted; any other text
        // says why it is not.
        if (!refusal.isEmpty()) {
            FContext.dialogs.information(refusal + u". Lütfen kontrol ediniz ve tekrar deneyiniz!");
            return false;
        }
    }
    return true;
}

std::optional<QString> TfrMusteri::SorguSQLGetir()
{
    const TXMLOzelSorguType document = currentDocument();
    // std::nullopt means a parameter was refused and the operator has already been told.
    if (!parametersValid(document))
        return std::nullopt;
    QList<std::pair<QString, QString>> values;
    for (int i = 0; i < document.Parametre().Count(); ++i)
        values.append({document.Parametre().Items(i).Adi(), parameterFrame(i)->SqlValue()});
    // Each placeholder in the query text is replaced by the value at the same index, using the
    // block comments of the connection's dialect.
    return replaceQueryPlaceholders(document.Sorgu(), values, FContext.conSMS.dialect().blockComments());
}

std::optional<QString> TfrMusteri::SorguXMLGetir()
{
    const TXMLOzelSorguType document = currentDocument();
    if (!parametersValid(document))
        return std::nullopt;
    for (int i = 0; i < document.Parametre().Count(); ++i)
        document.Parametre().Items(i).setValue(parameterFrame(i)->EditValue());
    return document.XML();
}

void TfrMusteri::addResultColumns(const QList<DataField> &fields)
{
    QList<GridColumn> columns;
    QString firstVisible;
    for (const DataField &field : fields) {
        if (isPlaceholderColumn(field.name)) {
            // Placeholder columns are kept in the grid but hidden, and the operator cannot show
            // them.
            columns.append({field.name, {}, GridColumn::Hidden | GridColumn::NotCustomisable});
            continue;
        }
        columns.append({field.name, {}, {}});
        if (firstVisible.isEmpty())
            firstVisible = field.name;
    }
    tvSorgu->addColumns(columns);
    // The first visible column carries row counts in the footer, per group and in group rows,
    // formatted "0"; with no visible column there are no summaries.
    if (!firstVisible.isEmpty()) {
        const QString format = QStringLiteral("0");
        tvSorgu->addFooterSummary(firstVisible, GridSummary::Count, format);
        tvSorgu->addGroupSummary(firstVisible, GridSummary::Count, format);
        tvSorgu->addGroupRowSummary(firstVisible, GridSummary::Count, format);
    }
}

bool TfrMusteri::isQueryRunning() const
{
    return FQueryJob->isRunning();
}

bool TfrMusteri::isExporting() const
{
    return FExportJob->isRunning();
}

void TfrMusteri::showRunFailure(const QString &error)
{
    // The error text stands between blank lines, ahead of the closing request.
    FContext.dialogs.information(u"Sorgu çalıştırılırken bilinmeyen bir hata oluştu: " + CrLf + CrLf + error +
                                 CrLf + CrLf + u"Lütfen Arvi ile iletişime geçiniz!");
}

void TfrMusteri::btnSorgulaClick()
{
    // An empty list or a run already under way makes the click do nothing.
    if (qrySorguListesi->rowCount() == 0 || FQueryJob->isRunning())
        return;
    // The run is built whole before FRun changes, so a failure while building it leaves the frame
    // as it was.
    Run run;
    try {
        // The last result stays while the parameters are checked; an invalid one runs nothing.
        const std::optional<QString> sql = SorguSQLGetir();
        if (!sql)
            return;
        // The operator may look at other queries while this one runs.
        run = {qrySorguListesi->value(QStringLiteral("id")).toInt(),
               qrySorguListesi->value(QStringLiteral("adi")).toString(), *sql,
               qrySorguListesi->value(QStringLiteral("son_gorunum")).toByteArray(),
               std::make_shared<QueryResult>()};
    } catch (const std::exception &error) {
        showRunFailure(errorMessage(error));
        return;
    }
    FRun = run;
    // Off until runEnded, so only one run goes at a time.
    btnSorgula->setEnabled(false);
    // The job gets only a copy of the SQL and the shared result; it writes the rows into the
    // result, which runEnded reads through FRun.
    FQueryJob->start([sql = run.sql, result = run.result](Connection &connection, JobControl &control) {
        *result = readQuery(connection, sql, {}, &control);
    });
}

void TfrMusteri::runEnded(const QString &error)
{
    btnSorgula->setEnabled(true);
    // FRun is emptied on every path, whatever the outcome.
    const Run run = std::exchange(FRun, {});
    if (FQueryJob->wasCancelled()) {
        FContext.dialogs.information(QStringLiteral("Sorgu iptal edildi; önceki sonuç duruyor."));
        return;
    }
    if (!error.isEmpty()) {
        showRunFailure(error);
        return;
    }
    try {
        // The last result is let go on another thread: freeing a large one would hold up the window.
        DataCells last = qrySorgu->cells();
        qrySorgu->close();
        QThreadPool::globalInstance()->start([last = std::move(last)]() mutable { last = DataCells(); });
        // The new columns come before the new rows, so that the rows are laid out once, under them.
        tvSorgu->clearColumns();
        // The plain caption comes first, so if loading fails the box does not name a query whose
        // result it no longer shows.
        gbSorguSonucu->setTitle(ResultCaption);
        qrySorgu->setSql(run.sql);
        addResultColumns(run.result->fields);
        qrySorgu->open(std::move(*run.result));
        tvSorgu->fitColumnsToContents();
        // Recorded only once the new result has loaded.
        setSonSorguId(run.id);
        // The result stays while other queries are looked at: its caption says which query made it, and when.
        gbSorguSonucu->setTitle(ResultCaption + u" - " + run.name + u", " +
                                QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    } catch (const std::exception &e) {
        showRunFailure(errorMessage(e));
        return;
    }
    // The grid layout that was stored with the query when the run started is applied only after a
    // successful load.
    tvSorgu->restoreLayout(run.layout);
}

void TfrMusteri::btnKaydetClick()
{
    // The dialog works on the shown result, qrySorgu.
    TfrmSorguKaydet dialog(FContext.dialogs, this, *qrySorgu);
    if (FContext.dialogs.exec(dialog) != QDialog::Accepted)
        return;

    // The new row must not rebuild the parameter editors that hold the operator's values.
    disconnect(FFocusHandler);
    // The guard reconnects on every way out, including the early return and a rethrown failure.
    const auto reattach = qScopeGuard([this] { attachFocusHandler(); });
    const std::optional<QString> xml = SorguXMLGetir();
    if (!xml)
        return;
    // The layout and the current row are taken before append moves the list to the new row.
    const QByteArray layout = tvSorgu->saveLayout();
    const int row = qrySorguListesi->currentRow();

    qrySorguListesi->append();
    try {
        qrySorguListesi->setValue(QStringLiteral("xml"), *xml);
        // Links the new entry to the query that produced the shown result, which need not be the
        // focused one whose document supplied the XML.
        qrySorguListesi->setValue(QStringLiteral("parent_id"), FSonSorguId);
        qrySorguListesi->setValue(QStringLiteral("son_gorunum"), layout);
        dialog.writeEntry(*qrySorguListesi, QDateTime::currentDateTime());
        qrySorguListesi->post();
    } catch (...) {
        // Any failure drops the unposted row and passes the error on.
        qrySorguListesi->cancel();
        throw;
    }
    try {
        // Returns the list to the row that was current before the save.
        qrySorguListesi->setCurrentRow(row);
    } catch (const std::exception &) {
        // Staying on the new entry is harmless.
    }
}

void TfrMusteri::btnEkleClick()
{
    const QString fileName = FContext.dialogs.openFileName(QStringLiteral("Sorgu Ekle"), {});
    if (fileName.isEmpty())
        return;
    tvSorguListesi->beginUpdate();
    // Tree updates are held for the whole import and resumed by the guard on every way out.
    const auto resume = qScopeGuard([this] { tvSorguListesi->endUpdate(); });
    try {
        // The file's text is stored as written, and the parsed document gives the name; both are
        // read before append, so a file that fails to read or parse adds no row.
        const QString text = OzelSorguDosyaMetni(fileName);
        const TXMLOzelSorguType document = OzelSorguYukle(fileName);
        qrySorguListesi->append();
        qrySorguListesi->setValue(QStringLiteral("adi"), document.SorguAdi().trimmed());
        qrySorguListesi->setValue(QStringLiteral("xml"), text);
        qrySorguListesi->post();
    } catch (const std::exception &error) {
        // Cancels only when the failure came after append, while the row is still being inserted.
        if (qrySorguListesi->state() == DataSet::State::Insert)
            qrySorguListesi->cancel();
        FContext.dialogs.information(u"XML yüklerken bilinmeyen bir hata oluştu: " + CrLf + CrLf +
                                     errorMessage(error));
    }
}

void TfrMusteri::btnSilClick()
{
    // A focused row is required before the confirmation is asked.
    if (tvSorguListesi->focusedRow() < 0) {
        FContext.dialogs.information(QStringLiteral("Lütfen bir sorgu seçiniz ve tekrar deneyiniz!"));
        return;
    }
    if (!FContext.dialogs.question(QStringLiteral("Seçili sorguyu silmek istediğinizden emin misiniz?")))
        return;
    qrySorguListesi->remove();
}

void TfrMusteri::btnExcelClick()
{
    // Only one export runs at a time; the button is enabled again in exportEnded.
    if (FExportJob->isRunning())
        return;
    const QString fileName = askXlsFileName(FContext.dialogs, QStringLiteral("Excel Dosyası"));
    // An empty name means the file dialog was cancelled.
    if (fileName.isEmpty())
        return;
    btnExcel->setEnabled(false);
    tvSorgu->startExport(*FExportJob, fileName);
}

void TfrMusteri::exportEnded()
{
    btnExcel->setEnabled(true);
    // A cancelled export leaves no file behind, and nothing to say; an error goes to the general handler.
    if (!FExportJob->wasCancelled())
        FExportJob->rethrowFailure();
}

void TfrMusteri::btnMusteriSMSClick()
{
    // No open result, or a result with no rows, gets a notice instead of the form.
    if (!qrySorgu->isActive() || tvSorgu->recordCount() == 0) {
        FContext.dialogs.information(QStringLiteral("SMS gönderilecek kayıt bulunamadı!"));
        return;
    }
    // The form is given the result dataset and the grid.
    TfrmTopluSMSGonder form(FContext, this, *qrySorgu, tvSorgu);
    FContext.dialogs.exec(form);
}
