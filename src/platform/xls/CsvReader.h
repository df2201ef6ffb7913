#pragma once

#include "Workbook.h"

#include <QStringDecoder>
#include <memory>
#include <optional>

class QIODevice;

// A CSV text as a workbook of one sheet whose cells are all text, read as it is parsed. UTF-16 after its
// byte order mark, tab-separated (Excel's "Unicode Text"); UTF-8 (with a byte order mark, or when most of its
// non-ASCII bytes are UTF-8; stray bytes are replaced and reported) or windows-1254 (reported); the separator
// (";", "," or tab) is the one the header line uses most; a quote opens a quoted field only at the start of a
// field, and quoted fields may hold separators, doubled quotes and line breaks. A quote that never closes is
// refused with its line.
class CsvReader final : public WorkbookReader
{
public:
    // The file at `path`; its bytes are read when a sheet is. Throws FileError.
    static std::unique_ptr<CsvReader> file(const QString &path, const QString &sheetName);
    static std::unique_ptr<CsvReader> bytes(QByteArray content, const QString &sheetName);
    // The encoding a text starting with `head` declares by a UTF-16 byte order mark; none without one.
    static std::optional<QStringDecoder::Encoding> utf16Encoding(QByteArrayView head);

    QStringList sheetNames() const override { return {FSheetName}; }
    void streamSheet(int index, SheetSink &sink) override;

private:
    CsvReader(const QString &path, QByteArray content, const QString &sheetName);
    std::unique_ptr<QIODevice> device() const;

    QString FPath; // empty: the text is FContent
    QByteArray FContent;
    QString FSheetName;
};
