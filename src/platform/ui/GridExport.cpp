/*
 * Streams a GridExportData snapshot into an XlsWriter table. The writer pulls rows through the
 * callback: each call appends one row's values and returns true, and the callback returns false
 * once every entry of `rows` has been written. The workbook is saved only after the whole table is
 * built.
 */
#include "GridExport.h"

#include "platform/Error.h"
#include "platform/JobControl.h"
#include "platform/xls/XlsWriter.h"

void exportGridToXls(const QString &path, const GridExportData &data, JobControl *control)
{
    XlsWriter xls;
    const qint64 total = data.rows.size();
    qsizetype next = 0;
    xls.addTable({}, data.captions, [&](QVariantList &values) {
        // A cancel is checked before each row and throws from inside the callback, so save is
        // never reached.
        if (control && control->isCancelled())
            throw FileError(QStringLiteral("İşlem iptal edildi."));
        if (next == data.rows.size())
            return false;
        const int row = data.rows.at(next++);
        for (qsizetype i = 0; i < data.fields.size(); ++i) {
            const int field = data.fields.at(i);
            QVariant value = field < 0 ? QVariant() : data.cells.value(row, field);
            // Only string values pass through the column's shown-text function; numbers and dates
            // keep their own type.
            if (const auto shown = data.shownTexts.value(i); shown && value.typeId() == QMetaType::QString)
                value = shown(value.toString());
            values << value;
        }
        if (control)
            control->progress(next, total);
        return true;
    });
    xls.save(path);
}
