#include "ExternalImport.h"

#include "platform/Error.h"
#include "platform/JobControl.h"
#include "platform/data/MemTable.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/xls/CellText.h"
#include "platform/xls/Workbook.h"

namespace ExternalImport {

QList<TSourceInfo> recipientColumns()
{
    return {{QStringLiteral("Adi"), QStringLiteral("Adı"), 0},
            {QStringLiteral("Soyadi"), QStringLiteral("Soyadı"), 1},
            {QStringLiteral("GSM"), QStringLiteral("GSM"), 2}};
}

void loadSheet(MemTable &mdtImport, SheetCells cells, JobControl *control)
{
    QList<DataField> fields;
    for (int column = 0; column < cells.columnCount; ++column) {
        DataField field(QStringLiteral("F%1").arg(column + 1), QMetaType::QString);
        field.displayLabel = cellText(cells.value(0, column)).toString().trimmed();
        fields.append(field);
    }
    QList<QVariant> values = std::move(cells.values);
    if (!values.isEmpty())
        values.remove(0, cells.columnCount); // the header row
    const qint64 total = values.size();
    for (qint64 i = 0; i < total; ++i) {
        values[i] = cellText(values.at(i));
        if (control && (i & 4095) == 0) {
            if (control->isCancelled())
                throw FileError(QStringLiteral("İşlem iptal edildi."));
            control->progress(i / qMax(1, cells.columnCount), total / qMax(1, cells.columnCount));
        }
    }
    mdtImport.setFields(std::move(fields));
    mdtImport.setValues(std::move(values));
}

void loadTable(MemTable &mdtImport, OdbcTableRows rows)
{
    mdtImport.setFields(std::move(rows.fields));
    mdtImport.setValues(std::move(rows.values));
}

void fillRecipients(const DataSet &source, const QList<TLinkInfo> &links, MemTable &mdtHariciSMS)
{
    struct Copy
    {
        int from;
        int to;
    };
    QList<Copy> copies;
    for (const TLinkInfo &link : links)
        copies.append({source.requireFieldIndex(link.SourceFieldName),
                       mdtHariciSMS.requireFieldIndex(link.DestFieldName)});
    const qsizetype width = mdtHariciSMS.fields().size();
    const int rows = source.rowCount();
    QList<QVariant> values(qsizetype(rows) * width);
    for (int row = 0; row < rows; ++row) {
        for (const Copy &copy : copies) {
            const QVariant value = source.value(row, copy.from);
            if (!value.isNull())
                values[qsizetype(row) * width + copy.to] = value.toString();
        }
    }
    mdtHariciSMS.setValues(std::move(values));
}

} // namespace ExternalImport
