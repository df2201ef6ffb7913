#pragma once

#include "gateway/SMSAyarlari.h"
#include "shell/FrameContext.h"

#include <functional>

class JobControl;
class MemTable;
class QWidget;

// The external recipient import, run by the main window's commands over its two in-memory tables.
namespace ImportPipeline {

using AccountSettings = std::function<TSMSAyarlari()>;
// Fills a table with a source's columns and rows, on a thread of its own: it reports rows as progress and
// stops when asked.
using TableLoad = std::function<void(MemTable &table, JobControl &control)>;

// Runs `load` in the background while a progress window with "İptal" shows `caption`; once it is done,
// the loaded columns and rows replace `mdtImport`. Returns false, with `mdtImport` unchanged, when the
// operator cancelled; throws what ended the load.
bool loadImportTable(QWidget *owner, const QString &caption, MemTable &mdtImport, const TableLoad &load);

// A workbook sheet picked by the operator goes into `mdtImport`, then on as mapAndShowRecipients.
// A sheet that cannot be read is reported and changes nothing.
void importFromExcel(const FrameContext &context, QWidget *owner, MemTable &mdtImport, MemTable &mdtHariciSMS,
                     const AccountSettings &accountSettings);

// A table of an ODBC data source picked by the operator goes into `mdtImport`, then on as
// mapAndShowRecipients. A table that cannot be read ends the command with the error; nothing changes then.
void importFromOdbc(const FrameContext &context, QWidget *owner, MemTable &mdtImport, MemTable &mdtHariciSMS,
                    const AccountSettings &accountSettings);

// The operator pairs the columns of `mdtImport` with the recipient columns; once confirmed, the mapped
// rows replace `mdtHariciSMS` and the external list opens over it.
void mapAndShowRecipients(const FrameContext &context, QWidget *owner, const MemTable &mdtImport,
                          MemTable &mdtHariciSMS, const AccountSettings &accountSettings);

} // namespace ImportPipeline
