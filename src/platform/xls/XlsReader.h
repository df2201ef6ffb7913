#pragma once

#include "GsfInput.h"
#include "Workbook.h"

// Reads the Workbook stream of an Excel 97-2003 (BIFF8) file record by record: sheet names at once, a
// sheet's cells on demand. Cached formula results count as the cell's value; numbers under a date format
// become dates.
class XlsReader final : public WorkbookReader
{
public:
    // `stream` is the Workbook stream of a compound file; the workbook's globals (sheets, formats, shared
    // strings) are read at once, with progress and cancel through `control` when given. Throws FileError.
    explicit XlsReader(GsfRef<GsfInput> stream, JobControl *control = nullptr);
    ~XlsReader() override;

    QStringList sheetNames() const override;
    void streamSheet(int index, SheetSink &sink) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
