#pragma once

#include "Workbook.h"

// A CSV text as a workbook of one sheet whose cells are all text. UTF-8 (with or without a byte order
// mark) or, when it is not valid UTF-8, windows-1254; the separator (";", "," or tab) is the one the
// header line uses most; quoted fields may hold separators, doubled quotes and line breaks.
class CsvReader final : public WorkbookReader
{
public:
    CsvReader(const QByteArray &content, const QString &sheetName);

    QStringList sheetNames() const override { return {FSheetName}; }
    void streamSheet(int index, SheetSink &sink) override;

    static QString decode(const QByteArray &content);
    static QChar separatorOf(QStringView text);

private:
    QString FText;
    QString FSheetName;
};
