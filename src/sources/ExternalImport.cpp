/*
 * Loads external recipient data into memory tables and copies the mapped columns into the
 * recipient table. ImportSink receives a sheet's cells from streamSheet and keeps row 0 as
 * captions. It buffers the cells of the newest record as UTF-8 bytes until a later row begins,
 * then writes them into its own DataCells. fill hands the fields and cells to the import table in
 * one step, so an abandoned read never touches it. fillRecipients builds one row-major list of
 * values and sets it all at once.
 */
#include "ExternalImport.h"

#include "platform/Error.h"
#include "platform/JobControl.h"
#include "platform/data/MemTable.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/xls/CellText.h"
#include "platform/xls/SheetSink.h"
#include "platform/xls/Workbook.h"

#include <vector>

namespace {

// Writes a sheet's cells as text into columns of its own, row by row, the first row kept as the captions;
// the import table gets them once the sheet is read. Readers give the cells row by row; a cell of a row
// already written goes into its place all the same.
class ImportSink final : public SheetSink
{
public:
    explicit ImportSink(JobControl *control) : FControl(control) {}

    void fill(MemTable &mdtImport)
    {
        // The last record is still pending when the sheet ends, so it is written first; a sheet
        // with only a header row yields no records.
        if (FPendingAny)
            writeRow();
        QList<DataField> fields;
        for (int column = 0; column < FCells.columnCount(); ++column) {
            DataField field(QStringLiteral("F%1").arg(column + 1), QMetaType::QString);
            field.displayLabel = FCaptions.at(column).trimmed();
            fields.append(field);
        }
        mdtImport.setFields(std::move(fields));
        mdtImport.setCells(std::move(FCells));
    }

protected:
    void takeText(int row, int column, QByteArrayView utf8) override
    {
        // The post-increment matches on the first cell and on every 4096th one after it; a thrown
        // FileError ends the read before fill runs.
        if (FControl && (FTaken++ & 4095) == 0) {
            if (FControl->isCancelled())
                throw FileError(QStringLiteral("İşlem iptal edildi."));
            FControl->progress(FCells.rowCount(), 0);
        }
        // A column beyond any seen before adds a text column, an empty caption and an empty
        // pending slot, so even a short header row leaves every column a caption.
        while (FCells.columnCount() <= column) {
            FCells.addColumn(QMetaType::QString);
            FCaptions.append(QString());
            FPending.push_back({-1, 0});
        }
        if (row == 0) {
            FCaptions[column] = QString::fromUtf8(utf8);
            return;
        }
        // Sheet row r is record r - 1; the pending row is the next record.
        if (row <= FCells.rowCount()) {
            FCells.setValue(row - 1, column, QString::fromUtf8(utf8));
            return;
        }
        // Rows the sheet skips become all-null records. With 1 record written, a cell of row 4
        // writes the pending record 1 and an empty record 2, then is held as record 3.
        while (FCells.rowCount() < row - 1)
            writeRow();
        // Each cell's bytes go into one shared buffer and the slot keeps their offset and length;
        // a second cell for the same slot replaces the first.
        FPending[size_t(column)] = {FPendingBytes.size(), utf8.size()};
        FPendingBytes.append(utf8);
        FPendingAny = true;
    }

    void takeValue(int row, int column, const QVariant &value, bool withSeconds) override
    {
        // Non-text values are turned into their shown text by cellText, then take the text path.
        takeText(row, column, cellText(value, withSeconds).toString().toUtf8());
    }

private:
    // Appends the pending row, null where it got no cell.
    void writeRow()
    {
        for (int column = 0; column < FCells.columnCount(); ++column) {
            PendingCell &cell = FPending[size_t(column)];
            if (cell.start < 0)
                FCells.append(column, QVariant(QMetaType(QMetaType::QString)));
            else
                FCells.appendText(column, QByteArrayView(FPendingBytes).sliced(cell.start, cell.size));
            cell = {-1, 0};
        }
        // Pending offsets start again at 0 for the next record.
        FPendingBytes.resize(0);
        FPendingAny = false;
    }

    struct PendingCell
    {
        qsizetype start; // in FPendingBytes; -1: no cell
        qsizetype size;
    };

    JobControl *FControl;
    qint64 FTaken = 0;
    DataCells FCells;
    QStringList FCaptions;
    std::vector<PendingCell> FPending; // one per column
    QByteArray FPendingBytes;
    bool FPendingAny = false;
};

} // namespace

namespace ExternalImport {

QList<TSourceInfo> recipientColumns()
{
    return {{QStringLiteral("Adi"), QStringLiteral("Adı"), 0},
            {QStringLiteral("Soyadi"), QStringLiteral("Soyadı"), 1},
            {QStringLiteral("GSM"), QStringLiteral("GSM"), 2}};
}

QStringList loadSheet(MemTable &mdtImport, WorkbookReader &workbook, int sheet, JobControl *control)
{
    ImportSink sink(control);
    workbook.streamSheet(sheet, sink);
    sink.fill(mdtImport);
    return sink.warnings();
}

void loadTable(MemTable &mdtImport, OdbcTableRows rows)
{
    mdtImport.setFields(std::move(rows.fields));
    mdtImport.setCells(std::move(rows.cells));
}

void fillRecipients(const DataSet &source, const QList<TLinkInfo> &links, MemTable &mdtHariciSMS)
{
    struct Copy
    {
        int from;
        int to;
    };
    QList<Copy> copies;
    // Field positions are looked up once per link, not once per cell.
    for (const TLinkInfo &link : links)
        copies.append({source.requireFieldIndex(link.SourceFieldName),
                       mdtHariciSMS.requireFieldIndex(link.DestFieldName)});
    const qsizetype width = mdtHariciSMS.fields().size();
    const int rows = source.rowCount();
    // The list is row-major: row r, field f is at r * width + f, so with width 3, row 2 and field
    // 1 it is at 7. Default QVariants stay null for unlinked fields.
    QList<QVariant> values(qsizetype(rows) * width);
    for (int row = 0; row < rows; ++row) {
        for (const Copy &copy : copies) {
            const QVariant value = source.value(row, copy.from);
            if (!value.isNull())
                values[qsizetype(row) * width + copy.to] = value.toString();
        }
    }
    mdtHariciSMS.setValues(values);
}

} // namespace ExternalImport
