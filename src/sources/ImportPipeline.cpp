/*
 * Runs the external recipient import. A source is picked, and its rows are loaded into mdtImport
 * on a background job behind a progress window. The operator then maps its columns to the
 * recipient columns, the mapped rows fill mdtHariciSMS, and TfrmHariciSMS opens over it. Both
 * importFromExcel and importFromOdbc end in mapAndShowRecipients once their table is loaded; a
 * cancel at any dialog stops the command at that point.
 */
#include "ImportPipeline.h"

#include "ExcelImportForm.h"
#include "ExternalImport.h"
#include "HariciSMSForm.h"
#include "ODBCSecForm.h"
#include "SutunEsleForm.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/data/MemTable.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressDialog.h"
#include "platform/ui/WaitCursor.h"
#include "platform/xls/Workbook.h"

namespace ImportPipeline {

// The load fills a table of its own, and mdtImport is replaced only after runWithProgress returns
// true. A cancelled or failed load therefore leaves mdtImport as it was.
bool loadImportTable(QWidget *owner, const QString &caption, MemTable &mdtImport, const TableLoad &load)
{
    // Filled on the worker thread, where nothing else sees it; handed over once complete.
    auto loaded = std::make_shared<MemTable>();
    if (!runWithProgress(owner, caption, QStringLiteral("satır"),
                         [loaded, load](JobControl &control) { load(*loaded, control); }))
        return false;
    // The fields and then the cells of the loaded table replace those of mdtImport.
    mdtImport.setFields(loaded->fields());
    mdtImport.setCells(loaded->cells());
    return true;
}

void importFromExcel(const FrameContext &context, QWidget *owner, MemTable &mdtImport, MemTable &mdtHariciSMS,
                     const AccountSettings &accountSettings)
{
    {
        // The sheet dialog owns the workbook whose pointer the load captures. The load must
        // therefore finish inside this block, and it does, because loadImportTable returns only
        // when the job is done.
        TfrmExcelSayfaSec sheets(context.dialogs, owner);
        if (context.dialogs.exec(sheets) != QDialog::Accepted)
            return;
        try {
            WorkbookReader *workbook = sheets.workbook();
            const int sheet = sheets.selectedSheet();
            // The warnings are shared, because the lambda is copied into the job and its result
            // must outlive it.
            auto warnings = std::make_shared<QStringList>();
            if (!loadImportTable(owner, QStringLiteral("Excel dosyası okunuyor..."), mdtImport,
                                 [workbook, sheet, warnings](MemTable &table, JobControl &control) {
                                     *warnings = ExternalImport::loadSheet(table, *workbook, sheet, &control);
                                 }))
                return;
            if (!warnings->isEmpty())
                context.dialogs.information(warnings->join(u'\n'));
        } catch (const FileError &e) {
            context.dialogs.information(QStringLiteral("Excel dosyası okunamadı: ") + e.message());
            return;
        }
    }
    mapAndShowRecipients(context, owner, mdtImport, mdtHariciSMS, accountSettings);
}

void importFromOdbc(const FrameContext &context, QWidget *owner, MemTable &mdtImport, MemTable &mdtHariciSMS,
                    const AccountSettings &accountSettings)
{
    {
        // The dialog closes its connection when it goes, on every way out of this block.
        TfrmODBCSec source(context.dialogs, owner);
        if (context.dialogs.exec(source) != QDialog::Accepted)
            return;
        // odbc is captured by reference; this holds only while the source dialog lives, which is
        // until the end of this block.
        OdbcConnection &odbc = source.conODBC;
        const OdbcTable table = source.selectedTable().value();
        if (!loadImportTable(owner, QStringLiteral("Tablo okunuyor..."), mdtImport,
                             [&odbc, table](MemTable &loaded, JobControl &control) {
                                 if (std::optional<OdbcTableRows> rows = odbc.readTable(table, control))
                                     ExternalImport::loadTable(loaded, std::move(*rows));
                             }))
            return;
    }
    mapAndShowRecipients(context, owner, mdtImport, mdtHariciSMS, accountSettings);
}

void mapAndShowRecipients(const FrameContext &context, QWidget *owner, const MemTable &mdtImport,
                          MemTable &mdtHariciSMS, const AccountSettings &accountSettings)
{
    // Each recipient column is offered as a destination before the source fields of mdtImport are
    // loaded for pairing.
    TfrmSutunEsle mapping(context.dialogs, owner);
    for (const TSourceInfo &column : ExternalImport::recipientColumns())
        mapping.AddDest(column.FieldName, column.Description, column.Id);
    mapping.LoadSourceFields(mdtImport);
    if (context.dialogs.exec(mapping) != QDialog::Accepted)
        return;
    {
        // The wait cursor covers only the copy into mdtHariciSMS, not the list dialog that
        // follows.
        const WaitCursor wait;
        ExternalImport::fillRecipients(mdtImport, mapping.links(), mdtHariciSMS);
    }
    // The list dialog runs modally over mdtHariciSMS, and the command returns when it closes.
    TfrmHariciSMS list(context, mdtHariciSMS, accountSettings, owner);
    context.dialogs.exec(list);
}

} // namespace ImportPipeline
