#include "GridExport.h"

#include "DataSetModel.h"
#include "platform/xls/XlsWriter.h"

void exportGridToXls(const QString &path, const DataSetModel &model, const QList<int> &columns,
                     const QList<int> &rows)
{
    QStringList captions;
    for (const int column : columns)
        captions << model.headerData(column, Qt::Horizontal).toString();
    XlsWriter xls;
    qsizetype next = 0;
    xls.addTable({}, captions, [&](QVariantList &values) {
        if (next == rows.size())
            return false;
        const int row = rows.at(next++);
        for (const int column : columns)
            values << model.value(row, column);
        return true;
    });
    xls.save(path);
}
