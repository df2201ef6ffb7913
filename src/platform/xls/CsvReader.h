#pragma once

#include "Workbook.h"

#include <memory>

class QIODevice;

// A CSV text as a workbook of one sheet whose cells are all text, read as it is parsed. UTF-8 (with or
// without a byte order mark) or, when it is not valid UTF-8, windows-1254; the separator (";", "," or tab)
// is the one the header line uses most; quoted fields may hold separators, doubled quotes and line breaks.
class CsvReader final : public WorkbookReader
{
public:
    // The file at `path`; its bytes are read when a sheet is. Throws FileError.
    static std::unique_ptr<CsvReader> file(const QString &path, const QString &sheetName);
    static std::unique_ptr<CsvReader> bytes(const QByteArray &content, const QString &sheetName);

    QStringList sheetNames() const override { return {FSheetName}; }
    void streamSheet(int index, SheetSink &sink) override;

private:
    CsvReader(const QString &path, const QByteArray &content, const QString &sheetName);
    std::unique_ptr<QIODevice> device() const;

    QString FPath; // empty: the text is FContent
    QByteArray FContent;
    QString FSheetName;
};
