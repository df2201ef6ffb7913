#pragma once

#include "Workbook.h"

// Reads the Workbook stream of an Excel 97-2003 (BIFF8) file: sheet names at once, a sheet's cells on
// demand. Cached formula results count as the cell's value; numbers under a date format become dates.
class XlsReader final : public WorkbookReader
{
public:
    // `stream` is the Workbook stream taken out of its compound file. Throws FileError.
    explicit XlsReader(QByteArray stream);
    ~XlsReader() override;

    QStringList sheetNames() const override;
    SheetCells readSheet(int index) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
