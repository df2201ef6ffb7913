#pragma once

#include "ColumnMapping.h"

#include <QList>

class DataSet;
class JobControl;
class MemTable;
struct OdbcTableRows;
class WorkbookReader;

// The steps of the external recipient import that need no window.
namespace ExternalImport {

// The recipient columns offered to the mapping: field, caption, id.
QList<TSourceInfo> recipientColumns();

// Rebuilds `mdtImport` from sheet `sheet` of `workbook`, read straight into its text columns: the first
// row gives the column captions, every further row is one record. Fields are named by position ("F1",
// "F2", ...) so that equal, case-only different or empty headers stay separate columns; an empty header
// is shown as its field name. Every value becomes text as a person reads the cell. `mdtImport` changes only
// once the sheet is read whole: an error, or a cancel through `control`, leaves it as it was. With
// `control`, rows are reported as progress. Returns what the operator should know of the read.
QStringList loadSheet(MemTable &mdtImport, WorkbookReader &workbook, int sheet,
                      JobControl *control = nullptr);

// Rebuilds `mdtImport` from a table read whole: its columns become the fields, by their names.
void loadTable(MemTable &mdtImport, OdbcTableRows rows);

// Replaces the rows of `mdtHariciSMS` with one row per row of `source`: each link copies the text of its
// source field into its destination field; fields no link fills stay null.
void fillRecipients(const DataSet &source, const QList<TLinkInfo> &links, MemTable &mdtHariciSMS);

} // namespace ExternalImport
